// The dragons: fire and ice dragons and jungle wyverns on the creature framework, with the registry that
// keeps every dragon under its id (registry.h), their bodies (dragon.h), and the admins' commands.
//
// The breath, the riding, the dragons' forms, the guide book, the eggs, the binder, the blocks, the forges
// and the nests are parts of their own, and so is the craft: bone, scales and steel, the tools forged from a
// dragon's steel and bound to it (craft.h). Where the bodies call on one of them they go through the slots
// below, which that part fills at load; an empty slot does nothing.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mods/ostervane/breath.h"
#include "mods/ostervane/craft.h"
#include "mods/ostervane/dragon.h"
#include "mods/ostervane/eggs.h"
#include "mods/ostervane/registry.h"
#include "mods/ostervane/riding.h"
#include "mods/pollimar/pollimar.h"

namespace tessalune::ostervane {

struct DragonColor {
    std::string_view name;
    /// Six lower-case hexadecimal digits, without "#".
    std::string_view hex;
};

/// In the order of the texture numbers.
constexpr std::array<DragonColor, 5> colors_fire = {{
    {"black", "393939"},
    {"bronze", "ff6d00"},
    {"green", "0abc00"},
    {"red", "b10000"},
    {"gold", "ffa300"},
}};
constexpr std::array<DragonColor, 5> colors_ice = {{
    {"light_blue", "9df8ff"},
    {"sapphire", "001fea"},
    {"slate", "4c646b"},
    {"white", "e4e4e4"},
    {"silver", "c5e4ed"},
}};

constexpr std::string_view fire_dragon = "ostervane:fire_dragon";
constexpr std::string_view ice_dragon = "ostervane:ice_dragon";
constexpr std::string_view jungle_wyvern = "ostervane:jungle_wyvern";

/// What the parts that build on the bodies lend them. Each may be empty.
struct Hooks {
    /// Seats the player on the creature, or takes them down.
    std::function<void(Draconic&mount, Player&player)> attach_player, detach_player;
    /// Asks the rider to take the player along.
    std::function<void(Draconic& mount, Player& player)> send_passenger_request;
    /// The status form.
    std::function<void(Draconic& self, Player& player)> show_formspec;
    /// Unlocks a chapter of the guide book that the player carries.
    std::function<void(Player& player, std::string_view chapter)> unlock_chapter;
};

class Ostervane : public Package {
public:
    explicit Ostervane(const Services& services);

    /// Adds a dragon of the kind and age; its drops, caps and textures are those of a fresh one until its
    /// next age step or activation. Empty without a position, or if none could be added.
    ObjectRef spawn_dragon(std::optional<Vec3> pos, std::string_view name, bool mapgen, int age);
    /// Six random digits, more if those are taken.
    std::string generate_id();
    /// The loaded dragon of the id, the oldest if there are several; null if none.
    Dragon* get_dragon_by_id(std::string_view id) const;
    /// The creature of this package that the player points at within 40 nodes, if no node is in the way.
    Draconic* get_pointed_mob(const Player& player) const;

    /// Writes the five stored tables.
    void save_storage();
    /// Reads them, as the load phase does. A table whose text cannot be read starts empty, and the text is
    /// kept under a key of its own.
    void read_storage();

    pollimar::Pollimar& framework;
    Hooks hooks;

    /// Set it to have the stored tables written at the next step.
    bool force_storage_save = false;
    Registry registry;
    /// Player name to "pov" or "vert_method".
    std::map<std::string, std::string, std::less<>> aux_key_setting;
    /// Players whom the dragons leave alone.
    std::set<std::string, std::less<>> attack_blacklist;
    /// Player name to the guide book's font scale.
    std::map<std::string, double, std::less<>> libri_font_size;

    /// Each loaded wyvern, and its owner when its record was made: empty for a wild one.
    std::map<ObjectRef, std::string> wyverns;

    struct NodeSoundTables {
        NodeSounds wood, stone, dirt;
    } sounds;
    /// What the breath places: a flame, and ice.
    struct GlobalNodes {
        std::string flame = "fire:basic_flame";
        std::string ice = "default:ice";
    } global_nodes;
    /// Every biome by heat, once start-up completes.
    std::vector<std::string> cold_biomes, warm_biomes;
    /// The biomes of the wyvern's spawn rule.
    std::vector<std::string> wyvern_biomes;
    /// Into which an ice egg freezes the water that it stands in, and in which it incubates.
    std::string egg_ice_node = "default:ice";

    /// The kinds' utility stacks, which their behaviours fill.
    std::vector<pollimar::UtilityEntry> dragon_behavior, wyvern_behavior;

    // The breath (breath.cpp).

    /// One call of a fire or an ice dragon's breath toward the target; a caller calls it at every step for
    /// as long as the dragon breathes.
    void fire_breath(Draconic& self, Vec3 target);
    void ice_breath(Draconic& self, Vec3 target);
    /// Whether the dragon's next breath call sends a pulse, the only call that uses its target: a caller
    /// whose target takes work to find can find it for those calls alone.
    static bool breath_pulses_next(const Dragon& self);
    /// Where the breath leaves the head, and its direction. Nothing for a creature that is gone.
    std::optional<HeadPos> get_head_pos(const Draconic& self, Vec3 target) const;
    /// Sets the object on fire, or encases it in ice, unless it had one of either lately.
    void burn_object(const ObjectRef& object);
    void freeze_object(const ObjectRef& object);
    /// Whole seconds before each object can burn or freeze again.
    std::map<ObjectRef, int> effect_cooldown;
    /// What fire and ice turn a node into, by its name.
    std::map<std::string, std::string, std::less<>> scorched_conversions, frozen_conversions;

    // What the dragons hunt and how they move (behaviors.cpp, actions.cpp).

    /// Entity names by the kind that hunts them.
    std::vector<std::string> fire_dragon_targets, ice_dragon_targets, wyvern_targets;
    /// Renewed every ten seconds.
    bool is_night = false;
    /// A player near, or else one of the listed kinds; none if nothing qualifies.
    ObjectRef find_target(Draconic& self, const std::vector<std::string>* list);
    /// A slam breaks the land that the creature bumped into, in the direction of what it struck.
    void slam_terrain(Draconic& self, Vec3 dir);
    /// The list that a dragon of the kind hunts from; null for one that has none.
    const std::vector<std::string>* targets_of(std::string_view kind) const;

    // Riding (riding.cpp).

    void attach_player(Draconic& mount, Player& player);
    void attach_passenger(Draconic& mount, Player& player);
    void detach_player(Draconic& mount, Player& player);
    void send_passenger_request(Draconic& mount, Player& player);
    /// What the rider's crosshair meets, up to 64 nodes along their look, passing over the mount and what it
    /// carries; the point 64 nodes out if nothing. A ridden dragon breathes at it.
    Vec3 rider_aim(const Draconic& mount, const Player& rider) const;
    /// Where a player who gets down stands: clear of the mount's body, beside it on the ground (the rider on
    /// its left, the passenger on its right, then behind and in front); in the air beside it when there is no
    /// ground; nothing when every spot is taken.
    std::optional<Vec3> room_beside(const Draconic& mount, const Player& player, bool right_first) const;
    /// The mount's rider while they are still seated on it; nothing once they have left or been taken off.
    Player* seated_rider(const Draconic& mount) const;
    /// By player name: each seated player, from seating to unseating.
    std::map<std::string, MountedPlayer, std::less<>> mounted_player_data;
    /// By rider: who asked to ride along, on which dragon.
    struct PassengerRequest {
        ObjectRef requester, dragon;
    };
    std::map<std::string, PassengerRequest, std::less<>> requesting_passenger;

    // The forms (forms.cpp).

    void show_formspec(Draconic& self, Player& player);
    /// By player name: the creature whose status form they opened last.
    std::map<std::string, ObjectRef, std::less<>> form_objref;
    const DragonKind* find_kind(std::string_view name) const;

    // The craft (materials.cpp, steel_tools.cpp, forges.cpp, binder.cpp, libri.cpp).

    /// Whether the inventory's list "main" holds a guide book; nothing without an inventory.
    std::optional<bool> contains_libri(const Inventory* inventory) const;
    /// The first guide book in "main" and its slot, counted from 0.
    std::optional<std::pair<ItemStack, int>> get_libri(const Inventory& inventory) const;
    /// Adds the chapter to the first book in "main", unless it has it; true if it was added.
    bool add_page(Inventory& inventory, std::string_view chapter);
    /// The guide book's page, drawn for the player from the book's metadata; pages count from 1.
    std::optional<Form> libri_page(int page, const Player& player, const Metadata& book) const;

    /// Whether the structure around the forge there is whole.
    bool get_forge_structure(Pos pos) const;
    /// Removes its core and shell, leaving the open places alone.
    void remove_forge_structure(Pos pos);
    /// What the fire forge melts, and how many make a batch.
    std::string steel_ingot = "default:steel_ingot";
    int steel_stack_size = 99;

    /// A bound tool's step of power after each use: its times and damage follow its dragon's distance,
    /// and it shatters once the dragon is gone. Tells whether the stack changed.
    bool draconic_step(ItemStack& stack, Actor& user, const PointedThing& pointed);
    /// Stores the dragon in the wielded binder; false if the holder cannot hold it, nothing if it has no id.
    std::optional<bool> capture(Player& player, ItemStack& binder, Dragon& dragon);

    /// `dragon_terrain_destruction`: whether dragons break what they fly into.
    const bool terrain_destruction = settings.flag("dragon_terrain_destruction", true);
    const bool creative_mode = settings.flag("creative_mode", false);

private:
    friend class Dragon;

    void check_global_nodes();
    void sort_biomes();
    void find_wyvern_biomes();
    void register_spawn_rules();
    void register_retired();
    void register_kinds();
    void register_commands();
    void assist_owners(Entity& punched, const Punch& punch);
    void forget_cleared();
    void register_blocks();
    void register_eggs();
    void register_materials();
    void register_steel_tools();
    void register_forges();
    void register_binder();
    void register_libri();
    /// What an ice or fire forge does with a breath, and at its tick.
    void forge_breath(Pos pos, const std::string& dragon_id, const ForgeKind& forge);
    bool forge_tick(Pos pos, const ForgeKind& forge);
    void melt_ingots(Pos pos, const std::string& dragon_id);
    void cool_crucible(Pos pos, const ForgeKind& forge);
    void update_forge_form(Pos pos, const ForgeKind& forge);
    void forge_particle(Pos pos, std::string_view texture, bool animated = false);
    bool dig_forge(Pos pos, Node node, Actor& digger, const ForgeKind& forge);
    void dragonbinder_use(ItemStack& stack, Player& player, const PointedThing& pointed);
    void dragonbinder_place(ItemStack& stack, Player& player, const PointedThing& pointed);
    /// A new copy of the dragon from the state, with the next copy number; empty if none came to be.
    ObjectRef add_copy(std::string_view kind, Vec3 pos, std::string_view id, std::string_view state);
    void bind_forged(ItemStack& crafted, Player& player, const std::vector<ItemStack>& old_grid);
    void show_libri(Player& player, int page);
    /// Draws again the page of the book that the player has open, if any.
    void redraw_open_libri(Player& player);
    bool on_libri_fields(Player& player, const std::string& form, const Fields& fields);
    /// Turns the egg node there into its creature if it lies on a whole nest, and tells whether it did.
    bool wake_egg(Pos pos, const EggKind& kind, std::string_view color);
    void find_egg_ice_node();
    void register_nests();
    void register_breath();
    /// Counts the effect cooldowns down by a second.
    void do_cooldown();
    void fill_conversions();
    void breathe(Dragon& self, Vec3 target, bool fire);
    void breath_pulse(Dragon& self, Vec3 head, Vec3 dir, bool fire);
    void damage_objects(Dragon& self, Vec3 center, double radius, bool fire);
    void scorch_nodes(Vec3 center, double radius);
    void freeze_nodes(Vec3 center, double radius);
    void do_forge(Vec3 pos, std::string_view forge, const std::string& dragon_id);
    void register_behaviors();
    void fill_target_lists();
    void register_movement_methods();
    void register_utilities();
    void fill_stacks();
    void register_riding();
    void register_forms();
    void seat(Draconic& mount, Player& player, bool passenger);
    void set_fake_player(Draconic& mount, Player& player, bool passenger, const ObjectProperties& body);
    void unset_fake_player(Player& player);
    void renew_bars(const Dragon& dragon, Player& rider);
    void show_visual(const Draconic& mount, Player& player, bool shown);
    bool on_form(Player& player, const std::string& form, const Fields& fields);

    std::map<std::string, DragonKind, std::less<>> kinds_;
    /// The ids of the dragons that the clear under way removed.
    std::vector<std::string> cleared_ids_;
    /// Keys whose stored text could not be read; they are not written while their table is empty.
    std::set<std::string, std::less<>> unreadable_;
    /// The flame node, once it has been named; until then the breath sets none.
    const NodeDef* flame_node_ = nullptr;
    pollimar::MobSpawnRule* ice_rule_ = nullptr;
    pollimar::MobSpawnRule* fire_rule_ = nullptr;
    pollimar::MobSpawnRule* wyvern_rule_ = nullptr;
};

/// Where a rider's eye offsets start, in tenths of a node from the creature's feet: its seat on the back. The
/// camera of an attached player starts from the feet of what carries them.
Vec3 seat_lift(const Draconic& mount);
/// Sets the rider's first-person eye offset from the seat, and reads it back so.
void set_eye(Player& rider, const Draconic& mount, Vec3 offset);
Vec3 eye_of(const Player& rider, const Draconic& mount);
/// Where the rider's window places the camera, and with it the crosshair: the eye moved by the first-person
/// eye offset, turned with the look.
Vec3 rider_camera(const Player& rider);
/// A stat's bar: its background, covered from below by the share of its foreground.
std::string stat_texture(std::string_view stat, double percentage);
/// "ostervane:fire_dragon" gives "Fire Dragon", and "light_blue" "Light Blue".
std::string display_name(std::string_view name);
/// The first line, then the colour's display name in grey: the description of a thing of one colour.
std::string colored_description(std::string_view first_line, std::string_view color);
/// One of the guide book's text scales, as the reader chose it or as it was stored; nothing for anything
/// else, since the scale goes into the markup of every page.
std::optional<double> libri_scale(const Value& chosen);

}  // namespace tessalune::ostervane
