/*
 * Works out which item a player hands over for a wanted node, from tables that load fills and from
 * what nodes drop. Lookups made before load know no crops or buckets and fall back to drops or to
 * the name itself. load also turns player_can_provide into a table by id, where two growth stages
 * can be compared.
 */
#include "mods/plandrel/building_supplies.h"

#include <fmt/format.h>

#include "mods/plandrel/replacements.h"

namespace tessalune::plandrel {

void Supplies::load(std::map<ContentId, std::string>& ids) {
    direct_instead_of_drop = {"default:stone", "default:desert_stone", "default:clay"};
    for (int stage = 1; stage <= 5; ++stage) {
        player_can_provide.emplace(fmt::format("default:grass_{}", stage), "default:grass_1");
    }
    for (int stage = 1; stage <= 8; ++stage) {
        player_can_provide.emplace(fmt::format("farming:wheat_{}", stage), "farming:seed_wheat");
        player_can_provide.emplace(fmt::format("farming:cotton_{}", stage), "farming:seed_cotton");
    }
    player_can_provide.emplace("default:water_source", "bucket:bucket_water");
    player_can_provide.emplace("default:river_water_source", "bucket:bucket_river_water");
    player_can_provide.emplace("default:lava_source", "bucket:bucket_lava");

    // All growth stages of one plant share a value, so that the writer takes one for another.
    for (const auto& [wanted, supplied] : player_can_provide) {
        const NodeDef* wanted_node = registered_node(content_, wanted);
        const NodeDef* supplied_node = registered_node(content_, supplied);
        if (wanted_node && supplied_node) {
            ids[wanted_node->id] = supplied;
            // The supplied node maps to itself, so that farming:seed_wheat, where it is a node,
            // matches farming:wheat_3 just as two stages match each other.
            ids[supplied_node->id] = supplied;
        }
    }
}

std::string Supplies::get_what_player_can_provide(std::string_view name) const {
    if (direct_instead_of_drop.contains(name)) {
        return std::string(name);
    }
    if (const auto entry = player_can_provide.find(name); entry != player_can_provide.end()) {
        return entry->second;
    }
    if (const NodeDef* node = replacements_.node_defined(name); node && node->drop) {
        if (const std::string* drop = node->drop->single_name(); drop && registered_item(content_, *drop)) {
            return *drop;
        }
        // A node without a drop is spelled in two ways: no entries at all, or one entry with one
        // empty item name. Other shapes without a registered single drop fall through to the
        // node's own name.
        const bool drops_nothing = node->drop->entries.empty() || (node->drop->entries.size() == 1 &&
                                                                   node->drop->entries[0].items.size() == 1 &&
                                                                   node->drop->entries[0].items[0].empty());
        if (drops_nothing) {
            return {};
        }
    }
    return std::string(name);
}

}  // namespace tessalune::plandrel
