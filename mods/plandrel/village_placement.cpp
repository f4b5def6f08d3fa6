/*
 * Writes a village's plots and field tracks into a voxel buffer, then applies what has to wait
 * until that buffer is in the world. place_buildings settles the village's replacements first,
 * fills the content id table from them and runs the plots through the building writer, gathering
 * construction positions, doors and texts in one ExtraCalls. The caller writes the buffer back and
 * hands those lists to call_on_construct, call_door_setup and set_meta, which work on the world
 * itself. clear_area stands apart, since it loads, changes and writes back its own box.
 */
#include "mods/plandrel/village_placement.h"

#include <algorithm>
#include <set>

#include "engine/world/world.h"

namespace tessalune::plandrel {
namespace {

using village_records::ReplacementList;
using village_records::VillageRecord;

/// The chests, signs and torches that a village's materials may change.
void use_village_materials(ContentIdTable& cid, const BuildingWriter& writer,
                           const ReplacementTable& replacements) {
    // Both lookups go through the village's replacements, and cid is overwritten in place, so a
    // table reused for another village takes that village's ids on the next call.
    const auto id = [&](std::string_view name) { return writer.registered_content_id(name, &replacements); };
    const auto written = [&](std::string_view name) {
        return writer.get_content_id_replaced(name, &replacements);
    };
    cid.c_chest = id("default:chest");
    cid.c_bookshelf = id("default:bookshelf");
    cid.c_chest_locked = id("default:chest_locked");
    cid.c_chest_shelf = id("cottages:shelf");
    cid.c_chest_ash = id("trees:chest_ash");
    cid.c_chest_aspen = id("trees:chest_aspen");
    cid.c_chest_birch = id("trees:chest_birch");
    cid.c_chest_maple = id("trees:chest_maple");
    cid.c_chest_chestnut = id("trees:chest_chestnut");
    cid.c_chest_pine = id("trees:chest_pine");
    cid.c_chest_spruce = id("trees:chest_spruce");
    cid.c_sign = id("default:sign_wall");
    cid.c_torch = written("default:torch");
    cid.c_torch_ceiling = written("default:torch_ceiling");
    cid.c_torch_wall = written("default:torch_wall");
}

}  // namespace

ReplacementList VillageHost::get_replacement_list(std::string_view, Random&) const {
    return {};
}

// Neither the village type nor the random source matters here: the table comes from the list
// alone, and a null list counts as an empty one.
ReplacementTable VillageHost::get_replacement_table(std::string_view, Random*,
                                                    const ReplacementList* list) const {
    return ReplacementTable::from_list(list ? *list : ReplacementList{});
}

// The answer here is null for every type, so a caller has to test it before use.
village_records::VillageRecord* VillageHost::all_villages(std::string_view) const {
    return nullptr;
}

ReplacementList without_repeated_pairs(const ReplacementList& list) {
    std::set<std::pair<std::string, std::string>> later;
    ReplacementList kept;
    for (auto pair = list.rbegin(); pair != list.rend(); ++pair) {
        // Walking backwards makes the last of two equal pairs the one that is kept. Pairs count as
        // equal only if both halves match: a>b, a>c, a>b becomes a>c, a>b, so the order of the
        // pairs that decide the table is preserved.
        if (later.insert(*pair).second) {
            kept.push_back(*pair);
        }
    }
    std::ranges::reverse(kept);
    return kept;
}

VillagePlacement::VillagePlacement(const Content& content, World& world, const BuildingWriter& writer,
                                   const GlobalReplacements& replacements, const PlacementRules& rules)
    : content_(content), world_(world), writer_(writer), replacements_(replacements), rules_(rules) {}

std::optional<ExtraCalls> VillagePlacement::place_buildings(VillageRecord& village, const Area& writable,
                                                            VoxelBuffer& buffer, ContentIdTable& cid,
                                                            std::string_view village_id) const {
    // Without a host nothing has been touched yet, neither the village nor cid nor the buffer.
    const VillageHost* host = rules_.village;
    if (!host) {
        return std::nullopt;
    }
    village_records::VillagePlan& plan = village.to_add_data;
    const ReplacementTable replacements =
        host->get_replacement_table(village.village_type, nullptr, &plan.replacements.list());
    use_village_materials(cid, writer_, replacements);

    ExtraCalls calls;
    // The count must exceed the limit: a village with exactly that many buildings still has its
    // road plots skipped.
    const bool has_roads = village.anz_buildings > VillageHost::MINIMAL_BUILDUNGS_FOR_ROAD_PLACEMENT;
    for (std::size_t index = 0; index < plan.bpos.size(); ++index) {
        village_records::PlotEntry& plot = plan.bpos[index];
        if (plot.is_road() && !has_roads) {
            continue;
        }
        // The plot's own lists, so that a bed met again in a later chunk is not added twice.
        calls.beds = std::move(plot.beds);
        calls.workplaces = std::move(plot.workplaces);
        const PlotSite site = PlotSite::of(plot);
        // Building numbers start at 1, so the plot at index 0 is building 1; skipped road plots
        // still use up their number. A plot's own road material goes before the host's road node.
        writer_.generate_building({
            .pos = site,
            .writable = writable,
            .buffer = buffer,
            .replacements = replacements,
            .cid = cid,
            .extra_calls = calls,
            .building_nr_in_bpos = static_cast<int>(index) + 1,
            .village_id = std::string(village_id),
            .road_node = plot.road_material.value_or(host->road_node()),
            .keep_ground = true,
            .meta_later = true,
        });
        // The lists return to the plot before the next one borrows calls. Clearing afterwards
        // gives the moved-from vectors a known state, so the returned calls hold no beds or
        // workplaces.
        plot.beds = std::move(calls.beds);
        plot.workplaces = std::move(calls.workplaces);
        calls.beds.clear();
        calls.workplaces.clear();
    }
    // The table's list holds the generator's own pairs after the village's; each chunk would add them again.
    plan.replacements = without_repeated_pairs(replacements.list);
    return calls;
}

void VillagePlacement::place_dirt_roads(const VillageRecord& village, const Area& writable,
                                        VoxelBuffer& buffer, ContentId c_road_node) const {
    for (const village_records::DirtRoad& road : village.to_add_data.dirt_roads) {
        const PlotSite rect = {
            .x = road.x, .y = road.y, .z = road.z, .bsizex = road.bsizex, .bsizez = road.bsizez};
        BuildingWriter::place_road(writable, buffer, c_road_node, rect, air_id);
    }
}

void VillagePlacement::clear_area(Pos start_pos, Pos end_pos, int ground_level,
                                  const ReplacementList& replacements) const {
    const Area box = Area::between(start_pos, end_pos);
    if (box.empty()) {
        return;
    }
    // With a box from y 10 to 20 and a ground level of 25, the level becomes 10: layer 10 stays,
    // 11 to 20 turn to air, and no dirt is written because nothing lies below.
    if (ground_level < start_pos.y || ground_level > end_pos.y) {
        ground_level = start_pos.y;
    }
    const ReplacementTable table = ReplacementTable::from_list(replacements);
    const ContentId dirt = writer_.get_content_id_replaced("default:dirt", &table);
    // The area is loaded before it is read, since the whole box is written back below, the ground
    // layer included, with whatever the buffer held.
    world_.load_area(box);
    VoxelBuffer buffer = world_.read_buffer(box);
    for (const Pos pos : box) {
        if (pos.y > ground_level) {
            buffer[buffer.index(pos)].id = air_id;
        } else if (pos.y < ground_level) {
            buffer[buffer.index(pos)].id = dirt;
        }
    }
    world_.write_buffer(buffer, box);
}

void VillagePlacement::set_meta(const std::vector<std::pair<Pos, Metadata::Entries>>& meta) const {
    for (const auto& [pos, entries] : meta) {
        NodeMeta& node = world_.meta(pos);
        for (const auto& [key, text] : entries) {
            node.set_string(key, text);
        }
    }
}

void VillagePlacement::call_on_construct(const std::map<ContentId, std::vector<Pos>>& on_constr) const {
    for (const auto& [id, positions] : on_constr) {
        // The bound is tested before content_.node(id) is asked for a name.
        if (id >= content_.id_count()) {
            continue;
        }
        // The definition is looked up once per id, through the replacements, and a missing
        // definition or handler skips all positions of that id.
        const NodeDef* node = replacements_.node_defined(content_.node(id).name);
        if (!node || !node->on_construct) {
            continue;
        }
        for (const Pos pos : positions) {
            node->on_construct(pos);
        }
    }
}

void VillagePlacement::call_door_setup(const std::vector<PlacedNode>& door_b) const {
    const NodeDef* hidden = registered_node(content_, "doors:hidden");
    for (const PlacedNode& door : door_b) {
        NodeMeta& meta = world_.meta(door.pos);
        const int right = meta.get_int("right");
        // Any other value leaves the door as it was written, without a state or an upper node.
        if (right != 0 && right != 1) {
            continue;
        }
        // State 1 is a normally hinged door that stands open, 2 a closed one hinged on the right: both show
        // as the lower half "_b".
        meta.set_int("state", right == 0 ? 1 : 2);
        if (hidden) {
            // The upper node is turned a quarter back from the lower half: p2 0 gives 3, and p2 1
            // gives 0. Adding 3 instead of subtracting 1 keeps the remainder from going negative.
            world_.set_node(door.pos.offset(0, 1, 0), Node(*hidden, (door.p2 + 3) % 4));
        }
    }
}

}  // namespace tessalune::plandrel
