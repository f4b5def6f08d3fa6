// Beds: a player lies down in one at night, and when everyone who is connected lies in a bed, the night is
// skipped. A bed used at night becomes its sleeper's respawn point, which is kept in the world file
// "beds_spawns".
//
// A bed is two nodes of one facing: the foot half, "NAME_bottom", which is what players hold and use, and the
// head half, "NAME_top", one node further along the facing's direction. They are placed, rotated and
// removed together.
#pragma once

#include <map>

#include "mods/common/callbacks.h"
#include "mods/common/respawn.h"
#include "mods/player_api/player_api.h"

namespace tessalune::beds {

/// The text of the form that lying players see, and the name under which it comes back.
constexpr std::string_view bed_form = "beds_form";

struct BedHalves {
    std::vector<Tile> bottom, top;
};

struct BedBoxes {
    std::vector<Box> bottom, top;
};

struct BedDef {
    std::string description;
    std::string inventory_image, wield_image;
    /// Six of each: top, bottom, right, left, back, front.
    BedHalves tiles;
    BedBoxes nodebox;
    /// Around the foot half, covering both.
    Box selectionbox;
    std::vector<RecipeRow> recipe;
    /// If absent, those of wood.
    std::optional<NodeSounds> sounds;
};

/// A player who lies in a bed.
struct Sleeper {
    /// From before lying down.
    PhysicsOverride physics_override;
};

class Beds : public Package, public RespawnPoints {
public:
    explicit Beds(const Services& services);

    /// Using the bed whose foot half is at `pos`: lying down at night, getting up again, or being told that
    /// it is day.
    void on_rightclick(Pos pos, Player& player);
    /// False while somebody lies in the bed whose foot half is at `pos`.
    bool can_dig(Pos pos) const;
    /// Stands up everybody who lies in a bed.
    void kick_players();
    /// Sets the time to the morning.
    void skip_night();

    // Respawn points.

    /// At load: reads "beds_spawns", or once the file of the older form, which it then moves aside.
    void read_spawns();
    void save_spawns() const;
    /// Makes where each lying player lies their respawn point, unless it is protected against them.
    void set_spawns();
    /// Drops the respawn points that round to the node.
    void remove_spawns_at(Pos pos);

    /// Registers the foot and head halves, `name` as an alias of the foot, and the recipe.
    void register_bed(const std::string& name, const BedDef& def);

    bool has_respawn_point(std::string_view player_name) const override;

    // All by player name.

    /// Exactly those who lie in a bed.
    std::map<std::string, Sleeper, std::less<>> player;
    /// The foot half of each lying player's bed.
    std::map<std::string, Pos, std::less<>> bed_position;
    /// Where each player stood when they last lay down, to which they return when they get up.
    std::map<std::string, Vec3, std::less<>> pos;
    std::map<std::string, Vec3, std::less<>> spawn;

    /// What every bed form starts with.
    const Form formspec;

private:
    // Sleeping.
    bool lay_down(Player& sleeper, Vec3 stand, Pos bed);
    void get_up(Player& sleeper);
    /// Whatever stood the player up: this package, or death, leaving or another seat.
    void on_released(Player& sleeper);
    void update_formspecs(bool finished);
    bool is_everyone_in_bed(std::size_t connected) const;
    bool is_most_in_bed(std::size_t lying) const;
    void skip_night_soon(bool forms_in_single_player);
    bool is_night_skip_enabled() const;
    void receive_fields(Player& sender, const Fields& fields);
    void register_handlers();

    // The nodes.
    void register_beds();
    void place_bed(const std::string& foot, const std::string& head, ItemStack& stack, Actor& placer,
                   const PointedThing& pointed);
    bool is_free_for(Pos pos, Actor& placer);
    void destroy_partner(Pos pos, bool is_foot, std::string_view partner);
    void stand_up_sleepers_of(Pos bed);
    Rotation rotate(Pos pos, Node node, Actor& user, int new_param2);

    // Respawn points.
    /// False if the text holds no table.
    bool read_older_spawns(const std::string& text);
    void read_spawn_lines(const std::string& text);

    player_api::PlayerApi& player_api_;
    const bool is_respawn_enabled_;
    /// Set while one half takes the other with it, so that the other's hook stands back.
    bool is_destroying_ = false;
};

/// The look yaw of a player lying in a bed of this facing: from the head end towards the foot.
double lying_yaw(int facing);
/// Where a player lies in the bed whose foot half is at `bed`.
Vec3 lying_position(Pos bed, int facing);

}  // namespace tessalune::beds
