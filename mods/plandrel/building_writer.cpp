/*
 * Writes one building or road into a voxel buffer, clipped to the writable area, and collects
 * follow-up work in the job's extra_calls. generate_building picks the record, sets the plot
 * marker and spawners, translates the node names once and then walks the footprint column by
 * column with one shared Writing. Each cell's decision is either written together with its
 * follow-up work or, with scaffolding_only, turned into supports, dig indicators and a count of
 * missing nodes. Columns are climbed from bottom to top, and both the ground handling and the
 * indicators depend on that order.
 */
#include "mods/plandrel/building_writer.h"

#include "engine/core/log.h"
#include "engine/world/world.h"
#include "mods/plandrel/building_reader.h"

namespace tessalune::plandrel {
namespace {

using Class = TranslatedNode::Class;
using village_records::CellGrid;

constexpr std::string_view placeholder_chests[] = {"cottages:chest_private", "cottages:chest_work",
                                                   "cottages:chest_storage"};

// Gives back the array's own view and not the argument. The translation overwrites its working
// string right after a match, which would leave a view into that string dangling.
std::optional<std::string_view> placeholder_chest(std::string_view name) {
    for (const std::string_view chest : placeholder_chests) {
        if (name == chest) {
            return chest;
        }
    }
    return std::nullopt;
}

// A name outside chest_kinds gives an empty view; a match gives the table's element, which does
// not depend on the argument's lifetime.
std::string_view chest_kind(std::string_view name) {
    for (const std::string_view kind : chest_kinds) {
        if (name == kind) {
            return kind;
        }
    }
    return {};
}

/// The older ladder's wall mounting as the facing of realtest's ladder.
const std::map<int, int> realtest_ladder = {{2, 1}, {5, 2}, {3, 3}, {4, 0}};

/// A side of a plot: where its marker stands, the step to each bed's spawner, and the marker's yaw.
struct RoadSide {
    Pos marker;
    Pos step;
    int yaw;
};

// Each marker stands one node outside the footprint and one above plot.y, at one end of its side,
// and the step runs along that side. With o 0, x 10, y 5, z 20 and bsizez 8 the marker is at (9,
// 6, 27) and the beds follow towards lower z. Another o has no side, and then neither marker nor
// spawners are set. get_pos_in_front_of_house repeats these offsets, so the two must change
// together.
std::optional<RoadSide> road_side(const PlotSite& plot) {
    const int y = plot.y + 1;
    switch (plot.o) {
    case 0: return RoadSide{{plot.x - 1, y, plot.z + plot.bsizez - 1}, {0, 0, -1}, 90};
    case 1: return RoadSide{{plot.x + plot.bsizex - 1, y, plot.z + plot.bsizez}, {-1, 0, 0}, 0};
    case 2: return RoadSide{{plot.x + plot.bsizex, y, plot.z}, {0, 0, 1}, 270};
    case 3: return RoadSide{{plot.x, y, plot.z - 1}, {1, 0, 0}, 180};
    default: return std::nullopt;
    }
}

}  // namespace

/// One call of `generate_building`: what it has looked up, and where its columns stand.
struct BuildingWriter::Writing {
    // The first three members are references, so a Writing must not outlive the call that builds
    // it.
    const BuildingWriter& writer;
    const BuildingJob& job;
    const BuildingRecord& building;
    std::vector<TranslatedNode> translated;
    DecisionContext context;
    std::optional<ContentId> snow, dirt_with_snow;
    ContentId dirt_with_grass;
    std::optional<ContentId> support, support_setup, dig_here;
    /// Where this call's own scaffolding entries begin.
    std::size_t first_scaffolding;
    MissingNodes missing_nodes;

    void write_column(int x, int z);
    void remove_dig_indicators(Pos column, int bottom, int top);
    void scaffold(Pos pos, int index, CellDecision& decision);
    void dig_above(Pos pos, ContentId wanted, std::uint8_t wanted_param2);
    void add_deferred_work(Pos pos, const CellDecision& decision, bool snowy);
    // dig_here does not count as scaffolding. An indicator set earlier in the same column is
    // therefore an occupied spot for scaffold, which hands it to dig_above to extend its entry; if
    // it counted, support_setup would overwrite it.
    bool is_scaffolding(ContentId id) const {
        return ContentIdTable::is(support, id) || ContentIdTable::is(support_setup, id);
    }
    // Both ids need an entry, because two nodes that are absent from the table have nothing in
    // common. Two stages that share a value, such as a wanted wheat_3 and a grown wheat_7, count
    // as the same.
    bool same_plant(ContentId wanted, ContentId current) const {
        const auto& provide = writer.rules_.player_can_provide;
        const auto first = provide.find(wanted);
        const auto second = provide.find(current);
        return first != provide.end() && second != provide.end() && first->second == second->second;
    }
};

// A road gets no btype, so generate_building looks up no building for it and goes by the road
// flag. Members that are not named here keep their defaults.
PlotSite PlotSite::of(const village_records::PlotEntry& plot) {
    return {
        .x = plot.x,
        .y = plot.y,
        .z = plot.z,
        .bsizex = plot.bsizex,
        .bsizez = plot.bsizez,
        .brotate = plot.brotate,
        .mirror = plot.mirror,
        .btype = plot.is_road() ? std::nullopt : std::optional(plot.btype),
        .road = plot.is_road(),
        .o = plot.o,
        .fruit = plot.fruit,
    };
}

BuildingWriter::BuildingWriter(const Content& content, World& world, const GlobalReplacements& replacements,
                               const PlacementRules& rules, const Log& log)
    : content_(content), world_(world), replacements_(replacements), rules_(rules), log_(log) {}

// Resolves the name in a fixed order: the building's own table, one alias step, the fallback to
// the name as given, a second alias step and last the global replacements. Without a table the
// first step is skipped. The result is empty if the final name is not a registered node.
std::optional<ContentId> BuildingWriter::registered_content_id(std::string_view name,
                                                               const ReplacementTable* replacements) const {
    std::string result(name);
    if (replacements) {
        if (const auto found = replacements->table.find(result); found != replacements->table.end()) {
            result = found->second;
        }
    }
    const auto follow_alias = [&] {
        if (const auto alias = content_.aliases().find(result); alias != content_.aliases().end()) {
            result = alias->second;
        }
    };
    follow_alias();
    // A table can point to a node that is not registered. If default:dirt is replaced by such a
    // name, this goes back to default:dirt, so that the cell does not lose its node. The second
    // alias step then works on whichever name was kept.
    if (!registered_node(content_, result) && registered_node(content_, name)) {
        result = name;
    }
    follow_alias();
    const NodeDef* node = registered_node(content_, replacements_.apply(result));
    return node ? std::optional(node->id) : std::nullopt;
}

// Keeps two failures apart: no name gives ignore_id, while a name that resolves to nothing gives
// air_id. Code that has to know whether a node exists needs registered_content_id, as air_id can
// also be a regular result.
ContentId BuildingWriter::get_content_id_replaced(std::optional<std::string_view> name,
                                                  const ReplacementTable* replacements) const {
    if (!name) {
        return ignore_id;
    }
    return registered_content_id(*name, replacements).value_or(air_id);
}

ContentIdTable BuildingWriter::get_cid_table(const ReplacementTable* replacements) const {
    // A field made with id stays empty when its node is missing, while one made with written falls
    // back to air and so holds a plain id in either case.
    const auto id = [&](std::string_view name) { return registered_content_id(name, replacements); };
    const auto written = [&](std::string_view name) { return get_content_id_replaced(name, replacements); };
    // Without ethereal the two clay fields stay empty, even where bakedclay itself registers the
    // red and orange nodes.
    const bool ethereal = rules_.ethereal_installed;
    return {
        .c_dirt = id("default:dirt"),
        .c_dirt_with_grass = id("default:dirt_with_grass"),
        .c_snow = id("default:snow"),
        .c_dirt_with_snow = id("default:dirt_with_snow"),
        .c_water = id("default:water_source"),
        .c_plotmarker = id("tarrowfold:plotmarker"),
        .c_mob_spawner = id("tarrowfold:mob_spawner"),
        .c_chest = id("default:chest"),
        .c_bookshelf = id("default:bookshelf"),
        .c_chest_locked = id("default:chest_locked"),
        .c_chest_shelf = id("cottages:shelf"),
        .c_chest_ash = id("trees:chest_ash"),
        .c_chest_aspen = id("trees:chest_aspen"),
        .c_chest_birch = id("trees:chest_birch"),
        .c_chest_maple = id("trees:chest_maple"),
        .c_chest_chestnut = id("trees:chest_chestnut"),
        .c_chest_pine = id("trees:chest_pine"),
        .c_chest_spruce = id("trees:chest_spruce"),
        .c_sign = id("default:sign_wall"),
        .c_torch = written("default:torch"),
        .c_torch_ceiling = written("default:torch_ceiling"),
        .c_torch_wall = written("default:torch_wall"),
        .c_stone = id("default:stone"),
        .c_snowblock = id("default:snowblock"),
        .c_desert_sand = id("default:desert_sand"),
        .c_desert_stone = id("default:desert_stone"),
        .c_silver_sand = id("default:silver_sand"),
        .c_silver_sandstone = id("default:silver_sandstone"),
        .c_sand = id("default:sand"),
        .c_tree = id("default:tree"),
        .c_jtree = id("default:jungletree"),
        .c_ptree = id("default:pine_tree"),
        .c_atree = id("default:acacia_tree"),
        .c_asptree = id("default:aspen_tree"),
        .c_stone_with_coal = id("default:stone_with_coal"),
        .c_sandstone = id("default:sandstone"),
        .c_msnow = {id("moresnow:snow_top"), id("moresnow:snow_fence_top"), id("moresnow:snow_stair_top"),
                    id("moresnow:snow_slab_top"), id("moresnow:snow_panel_top"),
                    id("moresnow:snow_micro_top"), id("moresnow:snow_outer_stair_top"),
                    id("moresnow:snow_inner_stair_top"), id("moresnow:snow_ramp_top"),
                    id("moresnow:snow_ramp_outer_top"), id("moresnow:snow_ramp_inner_top")},
        .c_msnow_soil = id("moresnow:snow_soil"),
        .c_ethereal_clay_red = ethereal ? id("bakedclay:red") : std::nullopt,
        .c_ethereal_clay_orange = ethereal ? id("bakedclay:orange") : std::nullopt,
        .c_gravel = written("default:gravel"),
    };
}

void BuildingWriter::report(const std::string& message) const {
    if (rules_.village) {
        rules_.village->print(VillageHost::DEBUG_LEVEL_WARNING, message);
    } else {
        // The text is passed as an argument, since braces in a node or building name would
        // otherwise be read as format fields.
        log_.warning("{}", message);
    }
}

// The result runs parallel to nodenames, so the position of a name in the record is also its
// position here, and a name without a node is reported once per call however many cells use it.
// Two spellings are followed: listed is the record's name, and working is what mirroring and
// replacing have made of it.
std::vector<TranslatedNode> BuildingWriter::generate_building_translate_nodenames(
    const BuildingRecord& building, const ReplacementTable& replacements, const ContentIdTable& cid,
    bool mirror_x, bool mirror_z) const {
    std::vector<TranslatedNode> translated(building.nodenames.size());
    for (std::size_t index = 0; index < building.nodenames.size(); ++index) {
        const std::string& listed = building.nodenames[index];
        TranslatedNode& node = translated[index];
        std::string working = listed;
        // Mirroring comes first, so the replacement table is asked for the mirrored name, and an
        // entry for the unmirrored one does not apply to it.
        if (mirror_x || mirror_z) {
            if (const std::string* mirrored = rules_.mirrored_node.find(working)) {
                working = *mirrored;
            }
        }
        if (const auto replaced = replacements.table.find(working); replaced != replacements.table.end()) {
            working = replaced->second;
        }

        // A placeholder is recognised by either spelling and becomes default:chest, while
        // special_chest remembers which one it was. As the table has already been consulted, its
        // entry for default:chest is not applied here; the global replacements further down still
        // are.
        if (const auto chest = placeholder_chest(listed)) {
            node.special_chest = *chest;
            working = "default:chest";
        } else if (const auto replaced_chest = placeholder_chest(working)) {
            node.special_chest = *replaced_chest;
            working = "default:chest";
        } else if (listed == "default:chest" || working == "default:chest") {
            // The kind is looked up under default:chest even if the table has chosen another node.
            // A default:chest replaced by trees:chest_ash is written as the latter and keeps the
            // kind of the former.
            node.special_chest = chest_kind("default:chest");
        } else if (listed == "default:bookshelf" || working == "default:bookshelf") {
            node.special_chest = chest_kind("default:bookshelf");
        } else if (bed_node_names.contains(listed) || bed_node_names.contains(working)) {
            node.is_bed = true;
        } else if (listed == "tarrowfold:mob_workplace_marker" ||
                   working == "tarrowfold:mob_workplace_marker") {
            node.is_workplace_marker = true;
        }

        const NodeDef* def = replacements_.node_defined(working);
        if (!def) {
            // An ignored entry gets no content, class or rotation. The name qv:ignore takes this
            // path without a report.
            node.ignore = true;
            if (working != "qv:ignore") {
                report(fmt::format(
                    "ERROR: Did not find a suitable replacement for {} (suggested but inexistant: "
                    "{}). Building: {}.",
                    listed, working, building.scm));
            }
            continue;
        }
        working = replacements_.apply(working);
        node.new_node_name = working;
        node.new_content = def->id;
        node.construct = static_cast<bool>(def->on_construct);

        const ContentId id = def->id;
        // Both spellings have to be doors, so a door replaced by some other node is not queued as
        // one.
        const bool doors = listed.starts_with("doors:") && working.starts_with("doors:");
        // The first match decides, so the order counts. A door with a glasslike drawtype is
        // handled as a door, and one whose name ends in neither _a nor _b gets no class instead of
        // reaching rotation_cleared.
        if (ContentIdTable::is(cid.c_dirt_with_grass, id)) {
            node.node_class = Class::is_grass;
        } else if (ContentIdTable::is(cid.c_dirt, id)) {
            node.node_class = Class::is_dirt;
        } else if (rules_.is_sapling.contains(id)) {
            node.node_class = Class::is_tree;
        } else if (cid.is_chest(id)) {
            node.node_class = Class::is_chestlike;
        } else if (ContentIdTable::is(cid.c_sign, id)) {
            node.node_class = Class::is_sign;
        } else if (doors) {
            node.node_class = working.ends_with("_a")   ? Class::is_door_a
                              : working.ends_with("_b") ? Class::is_door_b
                                                        : Class::none;
        } else if (def->drawtype == DrawType::glasslike || def->drawtype == DrawType::glasslike_framed) {
            node.node_class = Class::rotation_cleared;
        } else if (working == "tarrowfold:torch" || working == "default:torch") {
            node.node_class = Class::is_torch;
        }

        // The listed name goes before the definition: stairs and doors are turned as facedir
        // whatever paramtype2 their replacement has. A realtest ladder also needs its param2
        // converted, for example 5 to 2.
        if (listed == "default:ladder" && rules_.is_realtest) {
            node.rotation_kind = RotationKind::facedir;
            node.param2_map = realtest_ladder;
        } else if (listed.starts_with("stairs:") || listed.starts_with("doors:")) {
            node.rotation_kind = RotationKind::facedir;
        } else if (def->paramtype2 == Param2::facedir) {
            node.rotation_kind = RotationKind::facedir;
        } else if (def->paramtype2 == Param2::wallmounted) {
            node.rotation_kind = RotationKind::wallmounted;
        }
    }
    return translated;
}

// When a buffer is given it is the one asked, so that nodes written there but not yet in the map
// are seen.
Voxel BuildingWriter::get_node_somehow(Pos pos, const VoxelBuffer* buffer) const {
    if (buffer) {
        return buffer->get(pos);
    }
    return world_.map().voxel(pos);
}

// Scans from top down to bottom for a node with air right above it. Snow goes one above the node
// found, so a floor at y 8 that takes snow gives y 9, while ice replaces the water at its own
// height. A surface that takes no snow does not end the scan, which goes on to the next node under
// air. An ignore node above is not air and so does not open a surface.
std::optional<SnowDrop> BuildingWriter::qv_drop_moresnow(int x, int z, int top, int bottom,
                                                         const VoxelBuffer& buffer,
                                                         const ContentIdTable& cid) const {
    const SnowShapes* moresnow = rules_.moresnow;
    if (!moresnow) {
        return std::nullopt;
    }
    const SnowShapes::Ids ids = moresnow->snow_ids();
    const auto at = [&](int y) { return get_node_somehow({x, y, z}, &buffer); };
    const auto is_nothing = [&](ContentId id) { return id == ids.c_ignore || id == ids.c_air; };
    Voxel above = at(top + 1);
    for (int y = top; y >= bottom; --y) {
        const Voxel below = at(y);
        if (above.id == ids.c_air && !is_nothing(below.id)) {
            if (ContentIdTable::is(cid.c_water_source, below.id) ||
                ContentIdTable::is(cid.c_river_water_source, below.id)) {
                return SnowDrop{y, cid.c_ice, 0};
            }
            if (below.id < content_.id_count()) {
                const NodeDef* def = replacements_.node_defined(content_.node(below.id).name);
                const std::string* drop = def && def->drop ? def->drop->single_name() : nullptr;
                // If the node defines a drop, the drop decides; if not, its own name does. Either
                // way the column already carries snow, and the scan ends without adding a second
                // layer.
                if (def && (def->drop ? drop && *drop == "default:snow" : def->name == "default:snow")) {
                    return std::nullopt;
                }
            }
            if (below.id == ids.c_snow) {
                return std::nullopt;
            }
            const SnowShapes::Suggestion suggestion = moresnow->suggest_snow_type(below.id, below.param2);
            // These two shapes need a base that would itself take plain snow. If the node
            // underneath is air, ignore or takes another shape, nothing is placed here and the
            // scan goes on downwards.
            if (suggestion.new_id == ids.c_snow_top || suggestion.new_id == ids.c_snow_fence) {
                const Voxel lower = at(y - 1);
                if (!is_nothing(lower.id) &&
                    moresnow->suggest_snow_type(lower.id, lower.param2).new_id == ids.c_snow) {
                    return SnowDrop{y + 1, suggestion.new_id, suggestion.param2};
                }
            } else if (suggestion.new_id != ids.c_ignore) {
                return SnowDrop{y + 1, suggestion.new_id, suggestion.param2};
            }
        }
        above = below;
    }
    return std::nullopt;
}

// The marker and each spawner are tested against the writable area separately, since the area's
// edge can fall between them. The cid table is taken by mutable reference because the spawner's id
// is stored in it.
void BuildingWriter::generate_building_plotmarker(
    const PlotSite& plot, const Area& writable, VoxelBuffer& buffer, ContentIdTable& cid,
    std::optional<int> plot_nr, const std::string& village_id, const std::string& scm,
    std::vector<std::pair<Pos, Metadata::Entries>>* meta_later) const {
    const std::optional<RoadSide> side = road_side(plot);
    // Into the map, or kept for it.
    const auto set_meta = [&](Pos pos, const Metadata::Entries& entries) {
        if (meta_later) {
            meta_later->emplace_back(pos, entries);
            return;
        }
        NodeMeta& meta = world_.meta(pos);
        for (const auto& [key, text] : entries) {
            meta.set_string(key, text);
        }
    };
    if (!side) {
        return;
    }
    const int number = plot_nr.value_or(0);
    if (writable.contains(side->marker) && cid.c_plotmarker) {
        const Pos above = side->marker.offset(0, 1, 0);
        // The snow has to be looked for before the marker overwrites it. It then returns as a thin
        // cover one node higher, which is why the marker must lie below the top writable layer.
        if (rules_.moresnow && ContentIdTable::is(cid.c_snow, buffer.get(side->marker).id) &&
            side->marker.y < writable.max.y) {
            const ContentId snow_top = rules_.moresnow->snow_ids().c_snow_top;
            if (snow_top != ignore_id) {
                buffer.set(above, snow_top);
            }
        }
        buffer.set(side->marker, *cid.c_plotmarker, plot.brotate);
        set_meta(side->marker, {{"village_id", village_id},
                                {"plot_nr", std::to_string(number)},
                                {"infotext", fmt::format("Plot No. {} with {}", number, scm)},
                                {"yaw", std::to_string(side->yaw)}});
    }

    const BuildingRecord* building =
        rules_.village && plot.btype ? rules_.village->building(*plot.btype) : nullptr;
    // This lookup takes no replacement table, so a building's own replacements do not change its
    // spawners.
    const std::optional<ContentId> spawner = registered_content_id("tarrowfold:mob_spawner");
    if (!building || building->bed_count() < 1 || !spawner) {
        return;
    }
    cid.c_mob_spawner = spawner;
    for (int bed = 1; bed <= building->bed_count(); ++bed) {
        // Beds count from 1, so the marker's own column gets no spawner. From a marker at (9, 6,
        // 27) with step (0, 0, -1), bed 2 gives (9, 4, 25), which is one below a plot.y of 5.
        const Pos pos = side->marker + side->step * bed + Pos{0, -2, 0};
        if (!writable.contains(pos)) {
            continue;
        }
        buffer.set(pos, *spawner, plot.brotate);
        set_meta(pos, {{"village_id", village_id},
                       {"plot_nr", std::to_string(number)},
                       {"bed_nr", std::to_string(bed)},
                       {"infotext", fmt::format("MOB SPAWNER for bed nr {} on plot nr {} in village {}", bed,
                                                number, village_id)}});
    }
}

// For the sides 0 to 3 and a bed counted from 1, this is the spot two nodes above that bed's
// spawner. Unlike road_side it also answers for another o, with the node above the plot's corner
// and yaw 0.
FrontPosition BuildingWriter::get_pos_in_front_of_house(const PlotSite& plot, int bed) {
    const int y = plot.y + 1;
    switch (plot.o) {
    case 0: return {{plot.x - 1, y, plot.z + plot.bsizez - 1 - bed}, 90};
    case 1: return {{plot.x + plot.bsizex - 1 - bed, y, plot.z + plot.bsizez}, 0};
    case 2: return {{plot.x + plot.bsizex, y, plot.z + bed}, 270};
    case 3: return {{plot.x + bed, y, plot.z - 1}, 180};
    default: return {{plot.x, y, plot.z}, 0};
    }
}

void BuildingWriter::place_road(const Area& writable, VoxelBuffer& buffer, ContentId road_node,
                                const PlotSite& rect, ContentId air) {
    // The road is turned if it is longer in x than in z and at least 3 long: 10 by 3 gives 1,
    // while 3 by 10 and 2 by 1 give 0.
    const int param2 = rect.bsizex > rect.bsizez && rect.bsizex > 2 ? 1 : 0;
    // Both layers that are cleared above the road must be writable too. A road at writable.max.y -
    // 1 is therefore left out as a whole and not laid without headroom.
    if (rect.y < writable.min.y || rect.y > writable.max.y - 2) {
        return;
    }
    const int x_last = std::min(rect.x + rect.bsizex - 1, writable.max.x);
    const int z_last = std::min(rect.z + rect.bsizez - 1, writable.max.z);
    for (int x = std::max(rect.x, writable.min.x); x <= x_last; ++x) {
        for (int z = std::max(rect.z, writable.min.z); z <= z_last; ++z) {
            buffer.set({x, rect.y, z}, road_node, param2);
            for (const int above : {1, 2}) {
                if (buffer.area().contains({x, rect.y + above, z})) {
                    // Only the id is changed here, and param2 keeps its old value.
                    buffer[buffer.index({x, rect.y + above, z})].id = air;
                }
            }
        }
    }
}

// A count comes back only in scaffolding mode and after the columns have been compared. An empty
// count thus means that no wanted node is missing in the writable part, while an empty optional
// means that there is no count, as after each early return.
std::optional<MissingNodes> BuildingWriter::generate_building(const BuildingJob& job) const {
    const PlotSite& plot = job.pos;
    // A record that comes with the job takes precedence over the village's record for the btype.
    const BuildingRecord* building = job.binfo_extra;
    if (!building && rules_.village && plot.btype) {
        building = rules_.village->building(*plot.btype);
    }
    if (plot.road) {
        if (building || rules_.village) {
            place_road(job.writable, job.buffer, job.road_node, plot, job.cid.c_air);
        }
        return std::nullopt;
    }
    if (!building || building->is_vxm) {
        return std::nullopt;
    }
    // This has to come before the overlap test, because marker and spawners stand outside the
    // footprint and the writable area can hold them without touching the building.
    if (!plot.no_plotmarker) {
        generate_building_plotmarker(plot, job.writable, job.buffer, job.cid, job.building_nr_in_bpos,
                                     job.village_id, building->scm,
                                     job.meta_later ? &job.extra_calls.meta : nullptr);
    }
    const Area& area = job.writable;
    // Only x and z are compared here; write_column skips the nodes that are too high or too low.
    if (plot.x + plot.bsizex - 1 < area.min.x || plot.x > area.max.x ||
        plot.z + plot.bsizez - 1 < area.min.z || plot.z > area.max.z) {
        return std::nullopt;
    }
    // A quarter turn swaps the sides, so each size may match either side of the plot: a building
    // of 7 by 9 fits a plot of 9 by 7.
    const auto fits = [&](int side) { return side == plot.bsizex || side == plot.bsizez; };
    // write_column reads the grid by coordinates, so a grid whose number of cells differs from the
    // record's size must not get that far.
    const bool no_grid = building->scm_data_cache.size() != building->size;
    if (plot.btype && (!fits(building->sizex()) || !fits(building->sizez()) || no_grid)) {
        report(rules_.village
                   ? "ERROR: This village was created using diffrent buildings than those known know. "
                     "Cannot place unknown building."
                   : "ERROR: Size information about this building differs. Cannot place building.");
        return std::nullopt;
    }
    if (no_grid) {
        return std::nullopt;
    }

    const ReplacementTable& replacements = job.replacements;
    ContentIdTable& cid = job.cid;
    // get_cid_table leaves these three fields unset, and the snow scan needs them to tell water
    // and to place ice. As cid refers to the job's table, they stay filled after the call.
    cid.c_water_source = registered_content_id("default:water_source", &replacements);
    cid.c_river_water_source = registered_content_id("default:river_water_source", &replacements);
    cid.c_ice = get_content_id_replaced("default:ice", &replacements);

    const bool mirror_x = plot.mirror && (building->axis == 1 || building->axis == 3);
    const bool mirror_z = plot.mirror && building->axis != 1;
    Writing writing{
        .writer = *this,
        .job = job,
        .building = *building,
        .translated = generate_building_translate_nodenames(*building, replacements, cid, mirror_x, mirror_z),
        .context =
            {
                .cid = cid,
                .rotation_table = rules_.rotation_table,
                .also_acceptable = rules_.also_acceptable,
                .brotate = plot.brotate,
                .mirror_x = mirror_x,
                .mirror_z = mirror_z,
                .keep_ground = job.keep_ground,
                .snow_top =
                    rules_.moresnow ? std::optional(rules_.moresnow->snow_ids().c_snow_top) : std::nullopt,
            },
        .snow = registered_content_id("default:snow", &replacements),
        .dirt_with_snow = registered_content_id("default:dirt_with_snow", &replacements),
        .dirt_with_grass = get_content_id_replaced("default:dirt_with_grass", &replacements),
        .support = registered_content_id("plandrel:support", &replacements),
        .support_setup = registered_content_id("plandrel:support_setup", &replacements),
        .dig_here = registered_content_id("plandrel:dig_here", &replacements),
        .first_scaffolding = job.extra_calls.scaffolding.size(),
        .missing_nodes = {},
    };
    // The three ids are members that are initialised after context, so they can be copied into it
    // only once the whole aggregate exists.
    writing.context.scaffolding = {writing.support, writing.support_setup, writing.dig_here};
    for (int x = 0; x < plot.bsizex; ++x) {
        for (int z = 0; z < plot.bsizez; ++z) {
            writing.write_column(x, z);
        }
    }
    if (job.scaffolding_only) {
        // A member of a local object is not moved implicitly on return, so without std::move the
        // count would be copied.
        return std::move(writing.missing_nodes);
    }
    return std::nullopt;
}

void BuildingWriter::Writing::write_column(int x, int z) {
    const PlotSite& plot = job.pos;
    const int sizex = building.sizex();
    const int sizez = building.sizez();
    int schematic_x = x;
    int schematic_z = z;
    // The inner arithmetic brings a negative brotate into 0 to 3, since -1 % 4 is -1 in C++ and
    // becomes 3 here. With brotate 1 on a plot of 9 by 7, column (8, 2) reads schematic column (4,
    // 8) of a building of 7 by 9.
    switch (((plot.brotate % 4) + 4) % 4) {
    case 1: schematic_x = plot.bsizez - 1 - z, schematic_z = x; break;
    case 2: schematic_x = plot.bsizex - 1 - x, schematic_z = plot.bsizez - 1 - z; break;
    case 3: schematic_x = z, schematic_z = plot.bsizex - 1 - x; break;
    default: break;
    }
    // Mirroring works on schematic coordinates with the schematic's own sizes, so it has to follow
    // the rotation.
    if (context.mirror_x) {
        schematic_x = sizex - 1 - schematic_x;
    }
    if (context.mirror_z) {
        schematic_z = sizez - 1 - schematic_z;
    }

    const Area& area = job.writable;
    VoxelBuffer& buffer = job.buffer;
    const Pos column = {plot.x + x, 0, plot.z + z};
    const int bottom = plot.y + building.yoff;
    const int top = bottom + building.ysize() - 1;
    bool snowy = false;
    // Cells below the ground layer are decided with this default, as the loop has not yet reached
    // the real ground. If yoff is above 0 the building has no ground layer, so the default stays
    // and no snow is dropped.
    context.ground = dirt_with_grass;
    if (job.scaffolding_only) {
        // Indicators of an earlier update must go before the cells are compared, because they
        // would otherwise count as nodes in the way.
        remove_dig_indicators(column, bottom, top);
    }

    const CellGrid& grid = building.scm_data_cache;
    for (int y = 0; y < building.ysize(); ++y) {
        const Pos pos = column.offset(0, bottom + y, 0);
        if (!area.contains(pos) || !buffer.area().contains(pos)) {
            continue;
        }
        const int index = buffer.index(pos);
        const Voxel current = buffer[index];
        // This is the layer at plot.y; with a yoff of -2 it is y 2. The node here and the one
        // above are read before their own cells are decided, so they still show whether the ground
        // was snowy.
        if (building.yoff + y == 0) {
            const Pos above = pos.offset(0, 1, 0);
            snowy = ContentIdTable::is(dirt_with_snow, current.id) ||
                    (buffer.area().contains(above) && ContentIdTable::is(snow, buffer.get(above).id));
            context.ground = current.id;
        }
        const auto cell = grid.get({schematic_x, y, schematic_z});
        CellDecision decision =
            generate_building_what_to_place_here_and_how(cell, current, translated, context);
        if (job.scaffolding_only) {
            scaffold(pos, index, decision);
        }
        buffer[index].id = decision.content;
        buffer[index].param2 = decision.param2;
        if (!job.scaffolding_only) {
            add_deferred_work(pos, decision, snowy);
        }
    }

    if (!snowy || column.x < area.min.x || column.x > area.max.x || column.z < area.min.z ||
        column.z > area.max.z) {
        return;
    }
    // The scan reads one node above its start, so it starts at least one below the writable top.
    // It ends one below the lowest layer, so that snow can also land in that layer on the ground
    // beneath.
    const int snow_top = std::min(top + 1, area.max.y - 1);
    const int snow_bottom = std::max(bottom, area.min.y);
    const auto drop = writer.qv_drop_moresnow(column.x, column.z, snow_top, snow_bottom - 1, buffer, job.cid);
    const Pos landing = {column.x, drop ? drop->y : 0, column.z};
    if (drop && area.contains(landing) && buffer.area().contains(landing)) {
        const ContentId there = buffer.get(landing).id;
        // Snow lands in air, but ice takes the place of the water itself, so c_water has to be
        // accepted as well. Whatever else stands there is kept.
        if (there == job.cid.c_air || ContentIdTable::is(job.cid.c_water, there)) {
            buffer.set(landing, drop->id, drop->param2);
        }
    }
}

// Works within the building's height and the writable area, and lists each cleared spot so that
// its metadata can go too. An indicator above the building stays until dig_above comes upon it.
void BuildingWriter::Writing::remove_dig_indicators(Pos column, int bottom, int top) {
    if (!dig_here) {
        return;
    }
    for (int y = std::max(bottom, job.writable.min.y); y <= std::min(top, job.writable.max.y); ++y) {
        const Pos pos = column.offset(0, y, 0);
        if (job.buffer.area().contains(pos) && job.buffer.get(pos).id == *dig_here) {
            job.buffer.set(pos, job.cid.c_air);
            job.extra_calls.clear_meta.push_back(pos);
        }
    }
}

// Compares one cell with the plan and changes as little as possible. With stone wanted, dirt in
// its place leads to an indicator above it, and air leads to a support; both count one missing
// stone. Another stage of the wanted plant is left alone and not counted.
void BuildingWriter::Writing::scaffold(Pos pos, int index, CellDecision& decision) {
    const ContentId wanted = decision.content;
    const std::uint8_t wanted_param2 = decision.param2;
    const Voxel current = job.buffer[index];
    const ContentId air = job.cid.c_air;
    const bool plant = same_plant(wanted, current.id);
    // Leaving the present node is the starting point, and the branches below override it. The
    // wanted values must be saved before this line, as it overwrites them.
    decision = {current.id, current.param2, nullptr};
    if (wanted != current.id && current.id != air && !is_scaffolding(current.id) && !plant) {
        dig_above(pos, wanted, wanted_param2);
    } else if (wanted != air && wanted != ignore_id && (current.id == air || is_scaffolding(current.id))) {
        // An entry for a spot to fill has no what_where, and dig_above uses that to tell it from
        // an indicator's entry.
        job.extra_calls.scaffolding.push_back(
            {.pos = pos, .node_wanted = wanted, .param2_wanted = wanted_param2});
        decision = {support_setup.value_or(air), 0, nullptr};
    } else if (wanted == air && is_scaffolding(current.id)) {
        job.extra_calls.clear_meta.push_back(pos);
        decision = {air, 0, nullptr};
    }
    if (wanted != current.id && wanted != air && wanted != ignore_id && !plant) {
        ++missing_nodes[wanted];
    }
}

// Looks upwards from a wrong node for the first spot that is air, scaffolding or an indicator, and
// marks it. With wrong nodes at y 10 and 11 and air at 12, the first call puts an indicator at 12
// with dig_down 2, and the second adds its node to the same entry. If there is no such spot up to
// the writable top, nothing is listed.
void BuildingWriter::Writing::dig_above(Pos pos, ContentId wanted, std::uint8_t wanted_param2) {
    VoxelBuffer& buffer = job.buffer;
    const ExtraCalls::WhatWhere what = {pos.y, wanted, wanted_param2};
    for (int y = pos.y; y <= job.writable.max.y; ++y) {
        const Pos free = {pos.x, y, pos.z};
        if (!buffer.area().contains(free)) {
            return;
        }
        const ContentId there = buffer.get(free).id;
        const bool indicator = ContentIdTable::is(dig_here, there);
        if (there != job.cid.c_air && !indicator && !is_scaffolding(there)) {
            continue;
        }
        auto& entries = job.extra_calls.scaffolding;
        bool listed = false;
        if (indicator) {
            // Entries before first_scaffolding were there before this call and can name the same
            // position, so they must not be extended.
            for (std::size_t entry = first_scaffolding; entry < entries.size(); ++entry) {
                if (entries[entry].pos == free && !entries[entry].what_where.empty()) {
                    entries[entry].what_where.push_back(what);
                    listed = true;
                }
            }
        }
        // An indicator left from an earlier update gets an entry of this one.
        if (!listed) {
            // The column is climbed, so the first node to need an indicator is the lowest one, and
            // dig_down need not grow when more nodes are added.
            entries.push_back({.pos = free, .dig_down = y - pos.y, .what_where = {what}});
        }
        // Without a registered dig_here the spot becomes air, and each wrong node gets an entry of
        // its own.
        buffer.set(free, dig_here.value_or(job.cid.c_air));
        return;
    }
}

// Sorts a written node into the lists of extra_calls. A decision without a translated node leaves
// no work.
void BuildingWriter::Writing::add_deferred_work(Pos pos, const CellDecision& decision, bool snowy) {
    const TranslatedNode* node = decision.node;
    if (!node) {
        return;
    }
    ExtraCalls& calls = job.extra_calls;
    // This is independent of the class, so a chest with an on_construct is listed both here and
    // among the chests.
    if (node->construct) {
        calls.on_constr[decision.content].push_back(pos);
    }
    const int plot_nr = job.building_nr_in_bpos.value_or(0);
    const PlacedNode placed = {pos, decision.content, decision.param2};
    const auto is_here = [&](const auto& known) { return known.pos == pos; };
    switch (node->node_class) {
    case Class::is_tree:
        calls.trees.push_back({pos, node->new_content.value_or(decision.content), snowy});
        return;
    case Class::is_chestlike:
        calls.chests.push_back({pos, decision.content, plot_nr, node->special_chest});
        return;
    case Class::is_sign: calls.signs.push_back({pos, decision.content, plot_nr}); return;
    case Class::is_door_a: calls.door_a.push_back(placed); return;
    case Class::is_door_b: calls.door_b.push_back(placed); return;
    default: break;
    }
    // Reached only by nodes whose class has not returned above. Beds and workplaces are listed
    // once per position, so writing the same building again with the same extra_calls does not
    // double them.
    if (node->is_bed && std::ranges::none_of(calls.beds, is_here)) {
        calls.beds.push_back({.pos = pos, .p2 = decision.param2, .typ = decision.content});
    } else if (node->is_workplace_marker && std::ranges::none_of(calls.workplaces, is_here)) {
        calls.workplaces.push_back({.pos = pos, .typ = decision.content, .p2 = decision.param2});
    }
}

}  // namespace tessalune::plandrel
