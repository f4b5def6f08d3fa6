// One stay in a world. It joins the client's parts: messages go to the mirrors (game_messages.cpp), keys to
// the body and the hands (game.cpp), and all of it to the screen (game_view.cpp).
#pragma once

#include "client/audio/audio.h"
#include "client/game/client.h"
#include "client/game/eye.h"
#include "client/game/hands.h"
#include "client/game/inventory_mirror.h"
#include "client/game/screens.h"
#include "client/game/seen_objects.h"
#include "client/game/walker.h"
#include "client/ui/chat.h"
#include "client/ui/hud_view.h"

namespace tessalune::client {

/// What one frame took on the main thread, in seconds.
struct FrameCost {
    /// All but the time in OpenGL.
    double own = 0;
    double in_gl = 0;
};

class Game {
public:
    struct Surroundings {
        Window& window;
        Gui& gui;
        Connection& connection;
        const Content& content;
        Preferences& preferences;
        const ClientOptions& options;
        const Log& log;
    };

    explicit Game(Surroundings surroundings);
    Game(const Game&) = delete;

    void receive(const ServerMessage& message);
    /// Whether the player has a place and the land there has arrived.
    bool has_ground() const;
    /// Before the first frame.
    void begin();
    /// One frame, between the Gui's `begin` and `end`.
    void play(double seconds);
    /// After the Gui's `end`, when the picture is whole.
    void finish_frame();
    /// After the picture has been shown.
    void note_frame_cost(FrameCost cost);
    bool is_over() const { return screens_.wants_to_leave() || photo_is_taken_; }

private:
    // Messages.
    void take(const message::Welcome& welcome);
    void take(const message::Placed& placed);
    void take(const message::Vitals& vitals);
    void take(const message::HeldPrivileges& privileges);
    /// Reports the body first, because the server judges a deed by where the player is and what they hold.
    Sender sender();
    void report_movement();

    // Keys, body and hands.
    bool is_steering() const { return !screens_.any_open() && !chat_.is_open(); }
    void request_view_range();
    /// Tells whether the key has done something.
    bool press(Key key);
    void select_slot(int slot);
    void drop_wielded(bool whole_stack);
    void toggle_flying();
    void next_minimap();
    void steer();
    Walker::Events move_body(double seconds);
    void move_eye(double stepped_up, double seconds);
    void sound_steps(const Walker::Events& events, double seconds);
    void use_hands(double seconds);
    message::Aim find_aim() const;

    bool is_dead() const { return vitals_ && vitals_->hp == 0; }
    ItemStack wielded() const { return inventories_.stack({{.list = "main"}, wielded_slot_}); }
    ItemStack hand() const { return inventories_.stack({{.list = "hand"}, 0}); }
    /// The player's own object; a blank one until it has been described.
    SeenObject& self();

    // The picture.
    void pose_self();
    void draw_world(double seconds);
    Animation own_animation();
    void draw_hud();
    std::vector<NameTag> name_tags() const;
    std::string pointed_text();
    std::string debug_text() const;
    bool view_is_complete() const;
    void save_screenshot();
    void report_measured_frames() const;

    Surroundings with_;
    Land land_;
    Renderer renderer_;
    Audio audio_;
    SeenObjects objects_;
    InventoryMirror inventories_;
    Walker walker_;
    Eye eye_;
    Hands hands_;
    HudView hud_view_;
    Chat chat_;
    Screens screens_;

    // As the server has said.
    message::Welcome welcome_;
    std::optional<message::Vitals> vitals_;
    message::HeldPrivileges privileges_;
    message::ViewStatus view_;
    message::TimeOfDay time_;
    Hud hud_;
    SkyState sky_;
    EyeOffset eye_offset_;
    LocalAnimation local_animation_;
    SeenObject blank_self_;
    bool is_placed_ = false;

    Controls keys_, reported_keys_;
    bool buttons_are_free_ = false;
    message::Aim aim_;
    int wielded_slot_ = 0;
    Stride stride_;
    /// Seconds.
    double since_report_ = 0, since_landing_ = 0, mean_frame_ = 0;
    /// The last time, by the Gui's clock, that something was missing from the view.
    double incomplete_at_ = 0;
    /// Smoothed, for the debug line.
    FrameCost mean_cost_;
    /// When the view of a photo first became complete and settled.
    std::optional<double> settled_at_;
    /// Of the frames since then.
    std::vector<FrameCost> measured_;
    /// From 1, just after being hurt, down to 0.
    double pain_ = 0;

    int requested_range_ = 0;
    RenderOptions render_options_;
    std::size_t minimap_mode_ = 0;
    bool shows_hud_ = true, shows_debug_ = false;
    bool wants_screenshot_ = false, photo_is_taken_ = false;
};

/// What the map key goes through.
constexpr std::array<std::optional<MinimapView>, 4> minimap_modes = {
    std::nullopt, MinimapView{false, 128}, MinimapView{false, 256}, MinimapView{true, 64}};

inline bool allows(const Hud::Flags& flags, MinimapView view) {
    return flags.minimap && (!view.radar || flags.minimap_radar);
}

}  // namespace tessalune::client
