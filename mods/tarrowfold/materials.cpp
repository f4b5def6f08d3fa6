/*
 * Draws the building materials of a village as a list of pairs, old node to new node.
 * get_replacement_list starts from fixed pairs, hands the list and the random source to the
 * village type's function, and ends with the renames for every building; get_replacement_table
 * flattens a list into a map. The replacements_ methods rest on replace_materials, which draws
 * among registered candidates, and on the material groups, which change whole families of nodes.
 * The draws share one source, so their order and number decide what a seed yields. Where a node
 * has several pairs, the last one counts for the map.
 */
#include "mods/tarrowfold/materials.h"

#include <algorithm>

#include <fmt/core.h>

namespace tessalune::tarrowfold {
namespace {

using Names = Materials::Names;

// Names without a package, so that one list serves several prefixes: pine_wood gives
// stairs:stair_pine_wood as well as default:pine_wood.
const Names five_woods = {"wood", "junglewood", "pine_wood", "acacia_wood", "aspen_wood"};

// A name may be listed here without being registered anywhere, since replace_materials drops what
// it finds under none of its prefixes.
const Names stone_materials = {
    "cobble",
    "desert_cobble",
    "mossycobble",
    "stone",
    "stone_block",
    "stonebrick",
    "sandstone",
    "sandstone_block",
    "sandstonebrick",
    "desert_stone",
    "desert_stone_block",
    "desert_stonebrick",
    "desert_sandstone",
    "desert_sandstone_block",
    "desert_sandstone_brick",
    "silver_sandstone",
    "silver_sandstone_block",
    "silver_sandstone_brick",
    "stone_flat",
    "desert_stone_flat",
    "stone_bricks",
    "desert_stone_bricks",
};

// Repetition is how a choice gets its weight: a draw picks an index, so a name entered five times
// is five times as likely as one entered once.
Names repeated(const Names& names, int times) {
    Names all;
    for (int time = 0; time < times; ++time) {
        all.insert(all.end(), names.begin(), names.end());
    }
    return all;
}

// Order and duplicates are kept, as the order settles which index means which material and the
// duplicates carry the weights.
Names joined(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

/// What the body of a pruvo house may be made of.
const Names main_body_materials = {
    "default:wood",
    "default:junglewood",
    "default:pine_wood",
    "default:acacia_wood",
    "default:aspen_wood",
    "qv:pinewood",
    "qv:savannawood",
    "default:clay",
    "default:brick",
    "default:sandstone",
    "default:stonebrick",
    "default:desert_stonebrick",
    "default:sandstonebrick",
    "default:sandstone",
    "default:stone",
    "default:desert_stone",
    "default:coalblock",
    "default:steelblock",
    "default:goldblock",
    "default:bronzeblock",
    "default:copperblock",
    "wool:white",
    "default:stone_flat",
    "default:desert_stone_flat",
    "gloamery:adobe",
    "gloamery:basalt",
    "gloamery:basalt_cobble",
    "gloamery:chalk",
    "gloamery:gneiss",
    "gloamery:gneiss_cobble",
    "gloamery:marble",
    "gloamery:marble_tile",
    "gloamery:mud",
    "gloamery:ors",
    "gloamery:ors_cobble",
    "gloamery:schist",
    "gloamery:serpentine",
    "gloamery:shale",
    "gloamery:silt",
    "gloamery:slate",
    "mapgen:mese_stone",
    "mapgen:soap_stone",
    "default:wood",
    "default:silver_sandstone",
    "default:silver_sandstone_block",
    "default:silver_sandstone_brick",
    "default:desert_sandstone_block",
    "default:desert_sandstone_brick",
};

/// The floors and walls of medieval villages.
const Names medieval_materials = joined({
    repeated({"cottages:loam"}, 5),
    repeated({"default:clay"}, 5),
    {"default:wood", "default:junglewood", "default:pine_wood", "default:acacia_wood", "default:aspen_wood",
     "default:sandstone", "default:desert_stone", "default:brick", "default:cobble", "default:stonebrick",
     "default:desert_stonebrick", "default:sandstonebrick", "default:stone"},
    repeated({"qv:savannawood"}, 4),
    repeated({"qv:pinewood"}, 4),
    {"default:stone_flat",
     "default:desert_stone_flat",
     "gloamery:adobe",
     "gloamery:basalt",
     "gloamery:basalt_cobble",
     "gloamery:chalk",
     "gloamery:gneiss",
     "gloamery:gneiss_cobble",
     "gloamery:marble",
     "gloamery:marble_tile",
     "gloamery:mud",
     "gloamery:ors",
     "gloamery:ors_cobble",
     "gloamery:reinforced_chalk",
     "gloamery:reinforced_wood",
     "gloamery:reinforced_wood_left",
     "gloamery:reinforced_wood_right",
     "gloamery:schist",
     "gloamery:serpentine",
     "gloamery:shale",
     "gloamery:silt",
     "gloamery:slate",
     "gloamery:slate_cobble",
     "gloamery:slate_tile",
     "gloamery:stone_brick",
     "default:silver_sandstone",
     "default:silver_sandstone_block",
     "default:silver_sandstone_brick",
     "default:desert_sandstone_block",
     "default:desert_sandstone_brick",
     "mapgen:mese_stone",
     "mapgen:soap_stone"},
});

const Names glass_panes = {"glazelet:pane",        "default:glass",           "default:obsidian_glass",
                           "default:fence_wood",   "gloamery:medieval_glass", "gloamery:iron_bars",
                           "gloamery:iron_grille", "gloamery:wood_bars",      "gloamery:wood_frame",
                           "gloamery:wood_grille"};

// The order must match the sources that stair_choice builds: stair, slab, full block.
// replace_materials also compares against this list to recognise a stair choice in a realtest
// world.
const Names stair_prefixes = {"stairs:stair_", "stairs:slab_", "default:"};
// Connector first and flat second, because callers pair them with a stair and a slab in that
// order.
const Names roof_prefixes = {"cottages:roof_connector_", "cottages:roof_flat_"};

// Full node names, to which replace_materials adds _stair and _slab. Stone, sandstone and the two
// kinds of stone_bricks stand twice and so weigh double.
const Names realtest_stair_materials = {
    "default:stone",
    "default:stone_flat",
    "default:stone_bricks",
    "default:desert_stone_flat",
    "default:desert_stone_bricks",
    "default:stone_macadam",
    "default:stone",
    "default:desert_stone",
    "default:sandstone",
    "default:sandstone",
    "default:stone_bricks",
    "default:desert_stone_bricks",
};

bool contains(const Names& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Both halves must match; a pair that sends the old node somewhere else does not count.
bool has_pair(const ReplacementList& list, std::string_view old_name, std::string_view new_name) {
    return std::ranges::any_of(
        list, [&](const auto& pair) { return pair.first == old_name && pair.second == new_name; });
}

}  // namespace

// The initialisers set the weights. Wood takes 25 of the 47 entries for wooden stairs; for brick
// stairs, brick takes 5 of 36, and clay and loam 2 each. Names that turn out not to be registered
// drop out at the draw, which shifts these shares. The body then writes the shared renames and
// fills extra_woods_ and realtest_stairs_, which replace_materials reads.
Materials::Materials(const Configuration& config, MaterialWorld world, MaterialGroups& groups)
    : stonebrick_stair_replacements(stone_materials),
      wood_stair_replacements(joined({repeated(five_woods, 5), stone_materials})),
      brick_stair_replacements(joined({five_woods, stone_materials, repeated({"brick"}, 5),
                                       repeated({"clay"}, 2), repeated({"loam"}, 2)})),
      config_(config),
      world_(std::move(world)),
      groups_(groups) {
    // Load step: the renames that every building gets.
    if (!world_.is_registered("default:river_water_source")) {
        // The flowing form goes along with the source, which alone is tested.
        groups_.add_global_replacement("default:river_water_source", "default:water_source");
        groups_.add_global_replacement("default:river_water_flowing", "default:water_flowing");
    }
    // Wet and dry soil get the same target, so the difference between them does not survive in a
    // village.
    groups_.add_global_replacement("farming:soil_wet", "tarrowfold:soil");
    groups_.add_global_replacement("farming:soil", "tarrowfold:soil");
    groups_.add_global_replacement("farming:desert_sand_soil_wet", "tarrowfold:desert_sand_soil");
    groups_.add_global_replacement("farming:desert_sand_soil", "tarrowfold:desert_sand_soil");
    if (!world_.is_installed("cottages")) {
        groups_.add_global_replacement("cottages:bed_head", "beds:fancy_bed_top");
        groups_.add_global_replacement("cottages:bed_foot", "beds:fancy_bed_bottom");
    }

    // The woods of outside packages, where they are installed.
    const auto add_woods = [this](std::string_view package, const Names& kinds, std::string_view before,
                                  std::string_view after) {
        // The two affixes enclose the kind: oak with "forest:" and "_wood" gives forest:oak_wood.
        // What is added lands in extra_woods_ in the order of the calls below, and that order is
        // part of what a seed yields.
        for (const std::string& kind : kinds) {
            const std::string name = fmt::format("{}{}{}", before, kind, after);
            if (package == "ethereal" && kind == "mushroom") {
                // Three entries, under a name that does not follow the pattern of the other kinds;
                // this and the frost wood, with two entries, are added without asking whether they
                // are registered.
                extra_woods_.insert(extra_woods_.end(), 3, "ethereal:mushroom_pore");
            } else if (package == "ethereal" && kind == "frost") {
                extra_woods_.insert(extra_woods_.end(), 2, "ethereal:frost_wood");
            } else if (world_.is_registered(name)) {
                extra_woods_.push_back(name);
            }
        }
    };
    if (world_.moretrees_treelist) {
        for (const std::vector<std::string>& tree : *world_.moretrees_treelist) {
            // Only the first entry of a tree's row is used, as the part of the node name before
            // _planks.
            if (!tree.empty()) {
                add_woods("moretrees", {tree.front()}, "moretrees:", "_planks");
            }
        }
    }
    if (world_.is_installed("ethereal")) {
        const Names ethereal_trees = {"acacia",   "willow", "redwood", "frost",
                                      "mushroom", "yellow", "palm",    "banana"};
        add_woods("ethereal", ethereal_trees, "ethereal:", "_wood");
    }
    if (world_.is_installed("forest")) {
        const Names forest_trees = {"beech",    "birch",     "cherry", "fir",  "ginkgo",
                                    "lavender", "mirabelle", "oak",    "plum", "willow"};
        add_woods("forest", forest_trees, "forest:", "_wood");
    }
    // Having a package called trees is not enough, as the realtest planks further down use the
    // same prefix; the mangrove node tells the two apart.
    if (world_.is_installed("trees") && world_.is_registered("trees:wood_mangrove")) {
        const Names tinytrees_trees = {"mangrove", "palm", "conifer"};
        add_woods("trees", tinytrees_trees, "trees:wood_", "");
    }
    if (world_.is_realtest) {
        const Names realtest_trees = {"ash", "aspen", "birch", "maple", "chestnut", "pine", "spruce"};
        add_woods("trees", realtest_trees, "trees:", "_planks");
        // Stays empty in other worlds, where replace_materials does not look at it.
        realtest_stairs_ = realtest_stair_materials;
    }
}

// Draws one candidate that is registered under at least one prefix and appends a pair for each
// source, the prefix at the same place put before the chosen name. Gives the chosen name as it
// stands in the candidates, `old_material` when the draw changes nothing, or nothing when there
// was no choice. It only appends and never rewrites an earlier pair. `prefixes` must not be empty.
std::optional<std::string> Materials::replace_materials(ReplacementList& list, Random& source,
                                                        const Names& sources, const Names& prefixes,
                                                        const Names& candidates,
                                                        std::string_view old_material) const {
    const Names* choices = &candidates;
    const Names* used_prefixes = &prefixes;
    static const Names no_prefix = {""};
    const bool is_realtest_stair = world_.is_realtest && prefixes == stair_prefixes;
    if (is_realtest_stair) {
        // The candidates passed in are ignored in this case, which is why callers for realtest
        // worlds can pass an empty list.
        choices = &realtest_stairs_;
        used_prefixes = &no_prefix;
    } else if (world_.is_realtest && prefixes == Names{"stairs:stair_"}) {
        // Leaves before the draw, so the source does not advance here.
        return std::nullopt;
    }

    Names known;
    for (const std::string& candidate : *choices) {
        for (const std::string& prefix : *used_prefixes) {
            if (world_.is_registered(prefix + candidate)) {
                // Entered once for each prefix it is registered under, so a material that has
                // stair, slab and block is three times as likely as one that has only the block.
                known.push_back(candidate);
            }
        }
    }
    // The test is for the full name, so the outside woods join the lists of body, floor and wall
    // materials, but not lists of bare names such as the stair candidates.
    if (contains(*choices, "default:wood")) {
        known.insert(known.end(), extra_woods_.begin(), extra_woods_.end());
    }
    if (known.empty()) {
        return std::nullopt;
    }
    // The draw counts from 1 to the size, both included, hence the step down to an index. With
    // nothing known the method has already returned, so the range is never empty.
    const std::string chosen = known[source.integer(1, static_cast<int>(known.size())) - 1];

    if (is_realtest_stair) {
        // Needs three sources in the order stair, slab, block; at() throws if there are fewer.
        // With default:stone chosen, the first three pairs lead to default:stone_stair,
        // default:stone_slab and default:stone.
        list.emplace_back(sources.at(0), chosen + "_stair");
        list.emplace_back(sources.at(1), chosen + "_slab");
        list.emplace_back(sources.at(2), chosen);
        list.emplace_back(sources.at(0) + "upside_down", chosen + "_stair_upside_down");
        list.emplace_back(sources.at(1) + "upside_down", chosen + "_slab_upside_down");
        return chosen;
    }
    // The old material may be given in the candidates' form or with the first prefix in front:
    // stone and default:stone both match a draw of stone when that prefix is default:. The draw
    // has been made by now, so later draws are not affected.
    if (chosen == old_material || old_material == prefixes.front() + chosen) {
        return std::string(old_material);
    }
    // Stops at the shorter list. With stairs:stair_cobble and stairs:slab_cobble as sources, the
    // roof prefixes and reet chosen, the pairs lead to cottages:roof_connector_reet and
    // cottages:roof_flat_reet. A new name need not be registered under every prefix;
    // get_content_id_replaced goes back to the old node where it is not.
    for (std::size_t place = 0; place < prefixes.size() && place < sources.size(); ++place) {
        list.emplace_back(sources[place], prefixes[place] + chosen);
    }
    return chosen;
}

// Changes stair, slab and full block of `material` together, so that they still match after the
// draw.
std::optional<std::string> Materials::stair_choice(ReplacementList& list, Random& source,
                                                   std::string_view material, const Names& candidates,
                                                   std::string_view old_material) const {
    const Names sources = {fmt::format("stairs:stair_{}", material), fmt::format("stairs:slab_{}", material),
                           fmt::format("default:{}", material)};
    return replace_materials(list, source, sources, stair_prefixes, candidates, old_material);
}

// Draws nothing from the source when the group has no material, so the later draws depend on which
// materials are registered.
std::optional<std::string> Materials::get_group_replacement(std::string_view group, Random& source) const {
    const std::vector<std::string>& found = groups_.found(group);
    if (found.empty()) {
        return std::nullopt;
    }
    return found[source.integer(1, static_cast<int>(found.size())) - 1];
}

void Materials::wood_step(ReplacementList& list, Random& source) const {
    if (const std::optional<std::string> wood = get_group_replacement("wood", source)) {
        // Without an old material the group's placeholder counts, which BaseMaterialGroups sets to
        // default:wood. Its replace_material rewrites pairs already in the list for that family,
        // unlike the draws by replace_materials, so it matters which steps come before this one.
        groups_.replace_material(list, "wood", std::nullopt, *wood);
    }
}

void Materials::roof_step(ReplacementList& list, Random& source) const {
    if (const std::optional<std::string> roof = get_group_replacement("roof", source)) {
        groups_.replace_material(list, "roof", "cottages:roof_connector_straw", *roof);
    }
}

void Materials::add_bell_stand_in(ReplacementList& list) const {
    if (!world_.is_installed("bell")) {
        list.emplace_back("bell:bell", "default:goldblock");
    }
}

ReplacementList Materials::replacements_velm(Random& source, ReplacementList list) const {
    // A draw of stonebrick itself leaves the list as it was.
    stair_choice(list, source, "stonebrick", stonebrick_stair_replacements, "stonebrick");
    // Drawn whether or not the glass exists, so that the draws after it stay the same.
    if (source.integer(1, 3) == 1 && world_.is_registered("default:obsidian_glass")) {
        list.emplace_back("default:glass", "default:obsidian_glass");
    }
    wood_step(list, source);
    return list;
}

ReplacementList Materials::replacements_pruvo(Random& source, ReplacementList list) const {
    // Names that stand twice in the list, default:wood and default:sandstone, weigh double. The
    // wood step that follows may rewrite the pair made here, as both deal with default:wood.
    replace_materials(list, source, {"default:wood"}, {""}, main_body_materials, "default:wood");
    wood_step(list, source);
    stair_choice(list, source, "stonebrick", stonebrick_stair_replacements, "stonebrick");
    // The hood over the doors.
    replace_materials(list, source, {"stairs:stair_wood"}, {"stairs:stair_"}, wood_stair_replacements,
                      "wood");
    // Brick, clay and loam are repeated in these candidates, so the result leans towards them
    // among the names that are registered.
    stair_choice(list, source, "brick", brick_stair_replacements, "brick");
    return list;
}

ReplacementList Materials::replacements_medieval(Random& source, ReplacementList list) const {
    add_bell_stand_in(list);
    for (const std::string_view gone :
         {"default:glass", "junglegrass:medium", "junglegrass:short", "poisonivy:seedling"}) {
        // This empties the building's own default:glass, but not walls for which glass is drawn
        // below: placement looks a node up in the list once and does not look up the result again.
        list.emplace_back(gone, "air");
    }
    // The draw decides whether panes are changed at all; which pane it becomes takes a second
    // draw, made only in that case.
    if (source.integer(1, 2) == 2) {
        replace_materials(list, source, {"cottages:glass_pane"}, {""}, glass_panes, "cottages:glass_pane");
    }

    // The result is kept because the slabs below have to go with the floor.
    const std::optional<std::string> floor =
        replace_materials(list, source, {"default:sandstone"}, {""}, medieval_materials, "default:sandstone");
    if (world_.is_realtest) {
        // Holds only if the next call finds no registered stair material; otherwise that call
        // appends a later pair for the same slab, and one for the sandstone block too.
        list.emplace_back("stairs:slab_sandstone", "default:stone_slab");
        stair_choice(list, source, "sandstone", {}, "sandstone");
    } else if (floor && *floor != "default:sandstone") {
        // Floors of loam, clay or these two woods get wooden slabs. For the three stones named in
        // the next test no pair is added, so the sandstone slab stays.
        if (contains({"cottages:loam", "default:clay", "qv:savannawood", "qv:pinewood"}, *floor)) {
            list.emplace_back("stairs:slab_sandstone", "stairs:slab_wood");
        } else if (!contains({"default:sandstonebrick", "default:desert_stone", "default:desert_stonebrick"},
                             *floor)) {
            // The slab's name comes from the part after the package: default:brick gives
            // stairs:slab_brick. It is used only if such a slab is registered.
            const std::size_t colon = floor->find(':');
            const std::string slab =
                "stairs:slab_" + (colon == std::string::npos ? *floor : floor->substr(colon + 1));
            if (world_.is_registered(slab)) {
                list.emplace_back("stairs:slab_sandstone", slab);
            }
        }
    }

    // Walls may be of glass; the floor may not.
    Names walls = medieval_materials;
    // Added to a copy, since the shared list also serves the floor. It is a single entry beside
    // five each for loam and clay.
    walls.emplace_back("default:glass");
    wood_step(list, source);
    // Clay and loam are drawn separately, so the two wall materials of a building can end up
    // different.
    replace_materials(list, source, {"default:clay"}, {""}, walls, "default:clay");
    replace_materials(list, source, {"cottages:loam"}, {""}, walls, "cottages:loam");

    // The result is a bare name such as mossycobble, or cobble for no change, and the slab names
    // below are built from it.
    std::optional<std::string> cobble = replace_materials(list, source, {"default:cobble"}, {"default:"},
                                                          stonebrick_stair_replacements, "cobble");
    if (world_.is_realtest) {
        stair_choice(list, source, "cobble", {}, "cobble");
        if (cobble) {
            list.emplace_back("moreblocks:slab_cobble", "default:" + *cobble + "_slab");
        }
    } else if (!cobble || (*cobble != "mossycobble" && *cobble != "cobble")) {
        // Sandstone steps in when nothing was drawn or the drawn stone has no slab. With
        // desert_stone drawn and stairs:slab_desert_stone registered, both cobble slabs turn into
        // that slab.
        if (!cobble || !world_.is_registered("stairs:slab_" + *cobble)) {
            cobble = "sandstone";
        }
        list.emplace_back("stairs:slab_cobble", "stairs:slab_" + *cobble);
        list.emplace_back("moreblocks:slab_cobble", "stairs:slab_" + *cobble);
    } else {
        // For plain and mossy cobble the slab of the stairs package stays as it is; only the
        // moreblocks slab needs a pair.
        list.emplace_back("moreblocks:slab_cobble", "stairs:slab_" + *cobble);
    }
    roof_step(list, source);
    return list;
}

ReplacementList Materials::replacements_lumberjack(Random& source, ReplacementList list) const {
    add_bell_stand_in(list);
    wood_step(list, source);
    roof_step(list, source);
    return list;
}

ReplacementList Materials::replacements_logcabin(Random& source, ReplacementList list) const {
    wood_step(list, source);
    roof_step(list, source);
    // Wood stands three times and so weighs more than the other roofs. This draw is separate from
    // the roof step above, which deals with the straw roof.
    const std::optional<std::string> roof =
        replace_materials(list, source, {"stairs:stair_cobble", "stairs:slab_cobble"}, roof_prefixes,
                          {"straw", "wood", "wood", "wood", "reet", "slate", "red", "brown", "black"}, "");
    if (roof) {
        // Jungle wood stairs and wooden roofs follow the roof drawn for the cobble stairs, so that
        // all these parts of the roof match.
        list.emplace_back("stairs:stair_junglewood", "cottages:roof_connector_" + *roof);
        list.emplace_back("stairs:slab_junglewood", "cottages:roof_flat_" + *roof);
        list.emplace_back("cottages:roof_connector_wood", "cottages:roof_connector_" + *roof);
        list.emplace_back("cottages:roof_flat_wood", "cottages:roof_flat_" + *roof);
    } else if (world_.is_realtest) {
        list.emplace_back("stairs:stair_junglewood", "trees:aspen_planks_stair");
        list.emplace_back("stairs:slab_junglewood", "trees:aspen_planks_slab");
    }
    // The floor.
    if (const std::optional<std::string> wood = get_group_replacement("wood", source);
        wood && *wood != "default:junglewood") {
        // Drawn apart from the wood step, so the floor may differ from the rest of the wood. A
        // draw of jungle wood needs no pair.
        list.emplace_back("default:junglewood", *wood);
    }
    return list;
}

ReplacementList Materials::replacements_chateau(Random& source, ReplacementList list) const {
    if (world_.is_installed("cottages")) {
        roof_step(list, source);
    } else {
        // Without the cottages, roofs are built from stone stairs: with cobble drawn, the straw
        // roof and its connector become stairs:stair_cobble and the flat roof stairs:slab_cobble.
        // The stair prefix is there twice because two of the three sources turn into stairs.
        replace_materials(
            list, source,
            {"cottages:roof_straw", "cottages:roof_connector_straw", "cottages:roof_flat_straw"},
            {"stairs:stair_", "stairs:stair_", "stairs:slab_"},
            {"cobble", "stonebrick", "desert_cobble", "desert_stonebrick", "stone"}, "");
        list.emplace_back("cottages:glass_pane", "default:glass");
    }
    wood_step(list, source);
    if (world_.is_realtest) {
        // No candidates are needed, since a realtest world uses its own list of stair materials.
        stair_choice(list, source, "junglewood", {}, "wood");
    }
    stair_choice(list, source, "cobble", stonebrick_stair_replacements, "cobble");
    return list;
}

ReplacementList Materials::replacements_tent(Random& source, ReplacementList list) const {
    list.emplace_back("glasspanes:wool_pane", "cottages:wool_tent");
    list.emplace_back("default:gravel", "default:sand");
    wood_step(list, source);
    return list;
}

ReplacementList Materials::replacements_grasshut(Random& source, ReplacementList list) const {
    list.emplace_back("moreblocks:fence_jungle_wood", "default:fence");
    // One value in four gives roofs of the cottages in place of the reed ones; the other three go
    // the opposite way and bring reed in for straw and for cobble slabs.
    if (source.integer(1, 4) == 1) {
        list.emplace_back("dryplants:reed_roof", "cottages:roof_straw");
        list.emplace_back("dryplants:reed_slab", "cottages:roof_flat_straw");
        list.emplace_back("dryplants:wetreed_roof", "cottages:roof_reet");
        list.emplace_back("dryplants:wetreed_slab", "cottages:roof_flat_reet");
    } else {
        list.emplace_back("cottages:straw", "dryplants:wetreed");
        list.emplace_back("stairs:slab_cobble", "dryplants:reed_slab");
    }
    if (!world_.is_installed("cavestuff")) {
        list.emplace_back("cavestuff:desert_pebble_2", "default:slab_desert_stone");
    }
    list.emplace_back("default:desert_sand", "default:dirt_with_grass");
    wood_step(list, source);
    return list;
}

ReplacementList Materials::replacements_claytrader(Random& source, ReplacementList list) const {
    stair_choice(list, source, "brick", brick_stair_replacements, "brick");
    replace_materials(list, source, {"default:stone"}, {"default:"}, stonebrick_stair_replacements, "stone");
    // Straw has 5 of the 15 entries, reet 3, slate and wood 2 each, and the three colours 1 each.
    const Names roofs = joined({repeated({"straw"}, 5),
                                repeated({"reet"}, 3),
                                repeated({"slate"}, 2),
                                repeated({"wood"}, 2),
                                {"red", "brown", "black"}});
    // Stairs and slabs of stone serve as the roof here, so they are drawn apart from the stone
    // block above and need not match it.
    replace_materials(list, source, {"stairs:stair_stone", "stairs:slab_stone"}, roof_prefixes, roofs, "");
    // The pits.
    replace_materials(list, source, {"default:stone_with_coal"}, {"default:"}, {"sand", "sandstone", "clay"},
                      "");
    wood_step(list, source);
    if (world_.is_realtest) {
        list.emplace_back("default:clay", "default:dirt_with_clay");
        stair_choice(list, source, "cobble", {}, "sandstone");
    }
    return list;
}

ReplacementList Materials::replacements_charachoal(Random& source, ReplacementList list) const {
    wood_step(list, source);
    if (world_.is_realtest) {
        // Slab and stair of loam both become the full loam block.
        list.emplace_back("stairs:slab_loam", "cottages:loam");
        list.emplace_back("stairs:stair_loam", "cottages:loam");
    }
    return list;
}

ReplacementList Materials::replacements_tower(Random& source, ReplacementList list) const {
    wood_step(list, source);
    stair_choice(list, source, "cobble", stonebrick_stair_replacements, "stonebrick");
    return list;
}

// Puts the list together in three layers: fixed pairs for the kind of world, then the choices of
// the village type, then the renames. The same type, seed and set of registered nodes are needed
// to get the same list again.
ReplacementList Materials::get_replacement_list(
    std::string_view village_type, Random& source,
    const std::map<std::string, VillageType, std::less<>>& types) const {
    // The fixed pairs come first, so that the village type can overrule them by appending.
    ReplacementList list = {{"default:dirt", "default:dirt_with_grass"}};
    if (world_.is_realtest) {
        for (int stage = 1; stage <= 8; ++stage) {
            // Eight stages are folded into four: 1 and 2 give 1, 3 and 4 give 2, and 7 and 8 give
            // 4.
            const int grown = (stage + 1) / 2;
            list.emplace_back(fmt::format("farming:wheat_{}", stage), fmt::format("farming:spelt_{}", grown));
            list.emplace_back(fmt::format("farming:cotton_{}", stage), fmt::format("farming:flax_{}", grown));
        }
        for (int grass = 1; grass <= 5; ++grass) {
            list.emplace_back(fmt::format("default:grass_{}", grass), "air");
        }
        list.emplace_back("default:apple", "air");
        list.emplace_back("default:cobble", "default:stone_macadam");
        list.emplace_back("default:obsidian_glass", "default:glass");
    } else {
        // Doors of an older form.
        list.emplace_back("doors:door_wood_t_1", "doors:hidden");
        list.emplace_back("doors:door_wood_b_1", "doors:door_wood_a");
        list.emplace_back("doors:door_wood_t_2", "doors:hidden");
        list.emplace_back("doors:door_wood_b_2", "doors:door_wood_b");
    }
    if (const auto type = types.find(village_type);
        type != types.end() && type->second.replacement_function) {
        // The list is moved in and replaced by what comes back, so the function has to return the
        // whole list and not just its additions. A type that is unknown or has no function keeps
        // the fixed pairs alone.
        list = type->second.replacement_function(village_type, &source, std::move(list));
    }
    // Has to come last: a rename is added only for a node without a pair, and it leads on through
    // pairs that the village type has made.
    return groups_.apply_global_replacements(std::move(list));
}

// Changes the caller's list as well as building the map, so list and map agree on torches and
// lava.
ReplacementMap Materials::get_replacement_table(ReplacementList& list) const {
    const auto append_once = [&list](std::string_view old_name, std::string_view new_name) {
        // Keeps the list from growing when the same one is passed in again.
        if (!has_pair(list, old_name, new_name)) {
            list.emplace_back(old_name, new_name);
        }
    };
    if (!config_.USE_DEFAULT_3D_TORCHES) {
        append_once("default:torch", "tarrowfold:torch");
    }
    if (!config_.use_normal_unsafe_lava) {
        append_once("default:lava_source", "tarrowfold:lava_source_tamed");
        append_once("default:lava_flowing", "tarrowfold:lava_flowing_tamed");
    }
    ReplacementMap table;
    for (const auto& [old_name, new_name] : list) {
        // Assignment lets the last pair for a node win, as the search from the back in
        // get_content_id_replaced does.
        table[old_name] = new_name;
    }
    return table;
}

}  // namespace tessalune::tarrowfold
