// A connected player: body, belongings, and all that they are shown.
// A Player lasts until they leave. Keep their name or their `ref()`, never a reference.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/content/inventory.h"
#include "engine/forms/form.h"
#include "engine/objects/object.h"
#include "engine/scene/hud.h"
#include "engine/scene/movement.h"
#include "engine/scene/sky.h"

namespace tessalune {

class PlayerLink;
class Players;

constexpr int player_hp_max = 20;

/// Why a player's health changes.
struct HpReason {
    enum class Type { set_hp, punch, fall, node_damage, drown, respawn };

    Type type = Type::set_hp;
    ObjectRef puncher;
};

/// The form that a player has open, other than their inventory.
struct OpenForm {
    std::string name;
    std::string text;
    /// The node whose metadata holds the form, if one does.
    std::optional<Pos> node;
};

/// What a player's client says about itself.
struct ClientInfo {
    std::string language = "en";
    int form_version = form_language_version;
};

class Player : public Object {
public:
    Player(Players& players, const Content& content, std::string name, PlayerLink& link, ClientInfo client);

    bool is_player() const final { return true; }
    const std::string& player_name() const final { return name_; }
    Player* as_player() final { return this; }
    bool has_privilege(std::string_view privilege) const final { return privileges->contains(privilege); }
    const ClientInfo& client() const { return client_; }

    // Body. The velocity is the one that the player last reported.

    void set_position(Vec3 position) final;
    void add_velocity(Vec3 change) final;
    /// The body's eye, at its eye height: what the head is in, what drops fall from.
    Vec3 eye_position() const { return position().offset(0, properties->eye_height, 0); }
    /// Where the window's camera sits in first person and aims from: the eye moved by the first-person eye
    /// offset, which turns with the look. A rider's may lie well away from the body.
    Vec3 camera_position() const {
        return eye_position() + rotate_by_yaw(eye_offset->first_person / mesh_units_per_node, yaw());
    }
    Vec3 look_dir() const final { return look_to_dir(yaw(), pitch_); }
    /// Radians; positive is downwards.
    double look_pitch() const { return pitch_; }
    void set_look(double yaw, double pitch);
    Controls controls() const final { return controls_; }

    /// Damage is ignored while it is switched off for the world, or the player is `immortal`.
    void set_hp(int hp) final { set_hp(hp, {}); }
    void set_hp(int hp, const HpReason& reason);
    bool is_dead() const { return hp() == 0; }
    int breath() const { return breath_; }
    void set_breath(int breath) { breath_ = std::clamp(breath, 0, properties->breath_max); }
    void right_click(Actor& clicker) final;

    // Belongings.

    Inventory* find_inventory() final { return &inventory; }
    /// The selected slot of "main".
    int wield_index() const { return wield_index_; }
    ItemStack wielded_item() const final { return inventory.stack("main", wield_index_); }
    void set_wielded_item(ItemStack stack) final {
        inventory.set_stack("main", wield_index_, std::move(stack));
    }
    ItemStack hand_item() const { return inventory.stack("hand", 0); }

    /// The lists "main" (32), "craft" (9), "craftpreview" and "craftresult" (what has been crafted and not
    /// yet put down). A package may add "hand", whose first slot then stands in for the bare hand.
    Inventory inventory;
    Metadata meta;

    // What the player is shown.

    void send_chat(std::string_view line) final;

    /// If this pushes out a form of another name, that form's handlers are sent "quit", unless they are
    /// the ones who are showing this.
    void show_form(std::string name, const Form& form);
    /// Closes the form of that name, or with the empty name any, without telling its handlers.
    void close_form(std::string_view name = {});
    const Watched<std::optional<OpenForm>>& open_form() const { return open_form_; }

    HudId hud_add(HudElement element);
    void hud_remove(HudId id) { hud.edit().elements.erase(id); }

    /// Opens with the inventory key. Its input comes under the empty name.
    Watched<Form> inventory_form;
    /// Goes before every form that does not ask to be left alone.
    Watched<Form> form_prefix;
    Watched<Hud> hud;
    Watched<Sky> sky;
    Watched<Sun> sun;
    Watched<Moon> moon;
    Watched<Stars> stars;
    Watched<Clouds> clouds;
    Watched<Lighting> lighting;
    Watched<PhysicsOverride> physics_override;
    Watched<EyeOffset> eye_offset;
    Watched<LocalAnimation> local_animation;

    // For the engine.

    /// A copy of what Privileges has granted; change it there.
    Watched<std::set<std::string, std::less<>>> privileges;
    PlayerLink& link() const { return *link_; }
    /// Hands input to the handlers of the open form, or of the inventory form if the name is empty.
    /// Input for a form that is not open is dropped.
    void submit_form(std::string_view name, const Fields& fields);
    /// Closes the open form as if the player had.
    void dismiss_form();
    /// Shows the form in the node's metadata, and keeps it up to date from then on.
    void show_node_form(Pos pos);

private:
    friend class Players;
    friend class PlayerInput;

    bool receive(const Punch& punch) final;
    void on_detach(Object& former_parent) final;
    void open(OpenForm form);
    void deliver(const OpenForm& form, const Fields& fields);
    void refresh_node_form();
    void put_down_crafted();

    Players& players_;
    std::string name_;
    PlayerLink* link_;
    ClientInfo client_;
    double pitch_ = 0;
    Controls controls_;
    int breath_ = 0;
    int wield_index_ = 0;
    double last_punch_time_ = -long_ago;
    HudId last_hud_id_ = 0;
    Watched<std::optional<OpenForm>> open_form_;
    bool is_submitting_ = false;
};

}  // namespace tessalune
