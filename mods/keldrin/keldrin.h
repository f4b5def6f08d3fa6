// The villagers' core package: the process engine that runs their programs, its registries, and the small
// services that everything of the villagers stands on.
#pragma once

#include <algorithm>

#include "engine/objects/object.h"
#include "engine/server/package.h"
#include "mods/keldrin/beds_and_seats.h"
#include "mods/keldrin/building_scan.h"
#include "mods/keldrin/dialogue.h"
#include "mods/keldrin/dialogue_forms.h"
#include "mods/keldrin/info.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/occupations.h"
#include "mods/keldrin/path_finder.h"
#include "mods/keldrin/places.h"
#include "mods/keldrin/prices.h"
#include "mods/keldrin/process_engine.h"
#include "mods/keldrin/program_helpers.h"
#include "mods/keldrin/relationships.h"
#include "mods/keldrin/social.h"
#include "mods/keldrin/spawner.h"
#include "mods/keldrin/trade.h"
#include "mods/mobs/mob_class.h"

namespace tessalune::keldrin {

constexpr std::string_view FEMALE = "female";
constexpr std::string_view MALE = "male";
/// Also the tags of names and textures.
namespace age {
constexpr std::string_view adult = "adult";
constexpr std::string_view child = "child";
}  // namespace age

// Frames of the character model.
constexpr int ANIMATION_STAND_START = 0;
constexpr int ANIMATION_STAND_END = 79;
constexpr int ANIMATION_SIT_START = 81;
constexpr int ANIMATION_SIT_END = 160;
constexpr int ANIMATION_LAY_START = 162;
constexpr int ANIMATION_LAY_END = 166;
constexpr int ANIMATION_WALK_START = 168;
constexpr int ANIMATION_WALK_END = 187;
constexpr int ANIMATION_MINE_START = 189;
constexpr int ANIMATION_MINE_END = 198;

enum class ActionState { none, executing, interrupted };

enum class Direction { north, east, south, west, north_east, north_west, south_east, south_west };

/// The villagers' own translator: "@1" to "@9" and "@(1)" become the arguments, "@@1" stays "@1"; a text
/// given without arguments is left as it is.
std::string translate(std::string_view text, const std::vector<std::string>& arguments = {});

/// The pieces between runs of the separator characters; no empty pieces.
std::vector<std::string> split(std::string_view text, std::string_view separators = " \t\n\r\f\v");
template <class List, class Item>
bool array_contains(const List& list, const Item& item) {
    return std::find(std::begin(list), std::end(list), item) != std::end(list);
}
template <class Map>
auto get_map_keys(const Map& map) {
    std::vector<typename Map::key_type> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}
template <class Map>
auto get_map_values(const Map& map) {
    std::vector<typename Map::mapped_type> values;
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(entry.second);
    return values;
}

/// True when every element of `second` is in `first`.
bool array_is_subset_of_array(const std::vector<std::string>& first, const std::vector<std::string>& second);

/// How a burst of particles flies.
struct Burst {
    double radius = 2;
    double min_size = 0.5;
    double max_size = 1;
    double gravity = -10;
    int glow = 0;
};

/// The child villagers' look is put back after their first seconds, then once a minute; one clock for all.
struct TextureCheck {
    double timer = 0;
    double interval = 2;
};

class Keldrin : public Package {
public:
    explicit Keldrin(const Services& services);

    /// A kind of villager (villager.h), through the mob framework. At load only.
    const mobs::MobDef& register_villager(const std::string& name, mobs::MobDef def);

    /// "NAME: message" to that one player.
    void chat(std::string_view npc_name, std::string_view player_name, std::string_view message) const;

    /// A quarter second of particles flying out of one point.
    void effect(Vec3 pos, int amount, std::string texture, const Burst& burst = {}) const;

    /// Sets the villager's trader status and rebuilds its offers; a casual trader's offers change every
    /// minute.
    void set_trading_status(VillagerRecord& self, std::string status);
    static constexpr std::string_view casual_offer_timer = "keldrin:trade:casual_offer_regeneration";

    /// True `percent` times in a hundred and one: a draw from 0 to 100 below it.
    bool chance(int percent);

    /// The one item that a villager keeps of a dug node: one entry, drawn at random, of the node's list of
    /// drops; the node itself where it drops a plain name or has no list.
    std::string drop_item_of(Node node);

    Engine engine;
    /// What a follower does once it has come up to its player, by the name that "keldrin:follow" is given as
    /// `on_reach`; the following ends there.
    using OnReach = std::function<void(VillagerRecord& self, Object& player)>;
    Registry<OnReach> on_reach;
    /// Replaced by the social life as it loads.
    SocialLife social;
    InfoRegistry info_registry{engine.log};
    Dialogues dialogue{social};
    Occupations occupations{engine.log, engine, info_registry, dialogue};
    TextureCheck texture_check;

    // The villagers' programs: their places, their way through houses, and what their instructions share.
    Places places;
    PathFinder path_finder;
    ProgramHelpers helpers;
    LayAndSitNodes lay_and_sit = LayAndSitNodes::defaults();

    // How villagers come into the world: what a building holds for them, and the spawner with its egg.
    BuildingScan building_scan{world, places, path_finder, engine.log};
    Spawner spawner{*this};

    // Their social life: what they say and ask, whom they like and marry, and what they buy and sell.
    /// What every villager form opens with.
    Form form_prefix;
    Prices prices{[this](std::string_view name) { return std::string(content.resolve(name)); }};
    Trade trade{*this};
    Relationships relationships{*this};
    Conversation conversation{*this};

private:
    /// Turning, walking, sitting, lying and doors (instructions.cpp).
    void register_instructions();
    /// "keldrin:use_bed" and "keldrin:use_sittable" (beds_and_seats.cpp).
    void register_bed_and_seat_programs();
    /// "keldrin:internal_property_change" (property_change.cpp).
    void register_property_change_program();
    /// The trade lines, the social life's answers in `social`, and the forms' listeners.
    void register_social_life();
    /// Digging, placing, crafting, inventories and trade (node_instructions.cpp).
    void register_node_instructions();
    /// "keldrin:walk_to_pos" (walk_to_pos.cpp).
    void register_walk_program();
    /// "keldrin:idle" and "keldrin:wander" (idle_and_wander.cpp).
    void register_idle_and_wander_programs();
    /// "keldrin:follow" (follow.cpp).
    void register_follow_program();
    /// "keldrin:node_query" (node_query.cpp).
    void register_node_query_program();
};

/// A player's name for a player, else the name its entity is registered under.
std::string get_entity_name(const Object& object);
/// Nothing for anything but a player.
std::optional<ItemStack> get_entity_wielded_item(const Object& object);

}  // namespace tessalune::keldrin
