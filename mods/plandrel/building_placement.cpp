/*
 * Puts a building into the world and leaves the notes that players need to finish it. A request is
 * checked against the building's turned size; then the writer fills a buffer of map blocks, which
 * is written back in one go. The writer also collects follow-up work in `extra_calls`, which is
 * carried out after that write, since it concerns positions whose nodes must already stand.
 * Scaffolding entries become metadata on single positions, and the totals and the list of
 * materials go to the project's plot marker if the request names one.
 */
#include "mods/plandrel/building_placement.h"

#include "engine/core/translation.h"
#include "engine/world/world.h"

namespace tessalune::plandrel {
namespace {}  // namespace

// The four exact texts decide; with no text, or with another such as "45", `brotate` counts.
int quarter_turns(const std::optional<std::string>& rotate, int brotate) {
    if (!rotate || *rotate == "0") {
        return 0;
    }
    if (*rotate == "90") {
        return 1;
    }
    if (*rotate == "180") {
        return 2;
    }
    if (*rotate == "270") {
        return 3;
    }
    // The remainder of a negative number is negative in C++, so 4 is added: -1 gives 3, and 5
    // gives 1.
    return ((brotate % 4) + 4) % 4;
}

namespace {

// Widens an area to block borders on every side. With a block size of 16, a minimum of 20 goes
// down to 16 and a maximum of 20 up to 31; rounding towards the floor takes -1 to the block from
// -16 to -1.
Area whole_blocks(const Area& area) {
    const auto down = [](int coordinate) { return floor_div(coordinate, block_size) * block_size; };
    const auto up = [&](int coordinate) { return down(coordinate) + block_size - 1; };
    return {{down(area.min.x), down(area.min.y), down(area.min.z)},
            {up(area.max.x), up(area.max.y), up(area.max.z)}};
}

Value what_where_value(const std::vector<ExtraCalls::WhatWhere>& what_where) {
    Value::List list;
    for (const ExtraCalls::WhatWhere& what : what_where) {
        // Whoever reads the stored text back depends on this order: y, id, param2.
        list.push_back(Value::list({what.y, what.id, what.param2}));
    }
    return Value::list(std::move(list));
}

}  // namespace

std::string position_text(Pos pos) {
    return fmt::format("({},{},{})", pos.x, pos.y, pos.z);
}

BuildingPlacement::BuildingPlacement(const Content& content, World& world, BuildingReader& reader,
                                     const BuildingWriter& writer, const VillagePlacement& village,
                                     const NodeMetaFiles& node_meta, const SaveRestore& files,
                                     const GlobalReplacements& replacements, const Supplies& supplies,
                                     TableOf table_of)
    : content_(content),
      world_(world),
      reader_(reader),
      writer_(writer),
      village_(village),
      node_meta_(node_meta),
      files_(files),
      replacements_(replacements),
      supplies_(supplies),
      table_of_(std::move(table_of)) {}

// Gives nothing on success and a message for the player on failure. Each failure returns before
// the first write to the world, so a refused request leaves the land as it was.
std::optional<std::string> BuildingPlacement::place_building_from_file_or_cache(
    PlacementRequest request) const {
    if (request.building_name.empty()) {
        return "No file name given. Cannot find the schematic.";
    }
    // A record supplied with the request spares the file read; the name is still required, as it
    // also leads to the `.meta` file.
    std::shared_ptr<const BuildingRecord> read = request.binfo;
    if (!read) {
        read = reader_.analyze_file(request.building_name);
        if (!read) {
            return "Failed to import schematic. Only .vxm and .we are supported!";
        }
    }
    // The start position is the building's lowest layer, whatever the record says of its burial.
    BuildingRecord building = *read;
    // These fields are set on a copy, because the record may be shared with the cache and the
    // forms.
    building.yoff = 0;
    building.scm = request.building_name;
    building.axis = request.axis;

    PlotSite& start = request.start_pos;
    // The turn has to be settled before the size check below, which depends on whether it is odd.
    // The site's own `brotate` is the fallback.
    start.brotate = quarter_turns(request.rotate, start.brotate);
    const Area box = Area::between({start.x, start.y, start.z}, request.end_pos);
    start.bsizex = box.size().x;
    start.bsizez = box.size().z;
    start.mirror = request.mirror;
    start.no_plotmarker = request.no_plotmarker;
    // The writer reads cells beyond the grid as air: a box of another size would cut the building off or
    // lay air over the land.
    const bool sideways = start.brotate % 2 == 1;
    // A building of 5 by 7 needs a box of 5 by 7 for turns 0 and 2, and of 7 by 5 for turns 1 and
    // 3. Height is not compared.
    if (start.bsizex != (sideways ? building.sizez() : building.sizex()) ||
        start.bsizez != (sideways ? building.sizex() : building.sizez())) {
        return "Size information about this building differs. Cannot place building.";
    }

    const PlacementResult result = place_building_using_voxelmanip(
        start, building, request.replacement_list, request.keep_ground, request.scaffolding_only);
    // Old metadata goes first: cleared any later, it would take with it what the construct calls,
    // the door setup and the restore below have written.
    for (const Pos pos : result.extra_calls.clear_meta) {
        world_.meta(pos).clear();
    }
    village_.call_on_construct(result.extra_calls.on_constr);
    village_.call_door_setup(result.extra_calls.door_b);
    if (!request.scaffolding_only) {
        const Pos lower = {start.x, start.y, start.z};
        // Metadata within the record wins, and the `.meta` file beside the building is looked for
        // only without it. A scaffolding-only run restores neither.
        if (building.metadata) {
            node_meta_.restore_meta(std::nullopt, &*building.metadata, lower, request.end_pos, start.brotate,
                                    start.mirror, request.axis);
        } else if (const std::string meta = request.building_name + ".meta"; files_.file_exists(meta)) {
            node_meta_.restore_meta(meta, nullptr, lower, request.end_pos, start.brotate, start.mirror,
                                    request.axis);
        }
    }

    int nodes_to_dig = 0;
    for (const ExtraCalls::Scaffolding& entry : result.extra_calls.scaffolding) {
        // An entry without a list stands for one node wanted at that position. One with a list
        // marks a column to dig, and its depth adds to the total: marks of 3 and 2 give 5.
        if (entry.what_where.empty()) {
            setup_scaffolding(entry.pos, entry.node_wanted, entry.param2_wanted);
        } else {
            mark_dig_entry(entry, request.plotmarker_pos);
            nodes_to_dig += entry.dig_down;
        }
    }
    if (request.plotmarker_pos) {
        NodeMeta& project = world_.meta(*request.plotmarker_pos);
        project.set_int("nodes_to_dig", nodes_to_dig);
        // `list_needs` also fills the marker's inventory. With no missing nodes it still runs,
        // empties the slots and returns 0.
        project.set_int("nodes_to_place",
                        list_needs(*request.plotmarker_pos, result.missing_nodes.value_or(MissingNodes{})));
    }
    return std::nullopt;
}

// A negative `yoff` lowers the box's floor: with y 10 and `yoff` -2 it starts at 8. A positive one
// leaves the floor at `pos.y` and raises only the top.
PlacementResult BuildingPlacement::place_building_using_voxelmanip(
    const PlotSite& pos, const BuildingRecord& binfo,
    const village_records::ReplacementList& replacement_list, bool keep_ground, bool scaffolding_only) const {
    // A layer above the building, for the marks of what is to be dug.
    const Area box = {{pos.x, pos.y + std::min(binfo.yoff, 0), pos.z},
                      {pos.x + pos.bsizex, pos.y + binfo.yoff + binfo.ysize() + 1, pos.z + pos.bsizez}};
    const Area writable = whole_blocks(box);
    // The area must be loaded before it is read, and both calls take the same whole blocks.
    world_.load_area(writable);
    VoxelBuffer buffer = world_.read_buffer(writable);

    // `table_of_` takes a pointer to a list that isn't const, so it gets a copy and the caller's
    // list stays unchanged.
    village_records::ReplacementList list = replacement_list;
    const ReplacementTable replacements = table_of_(&list);
    ContentIdTable cid = writer_.get_cid_table(&replacements);
    PlacementResult result{.replacements = replacements.list};
    result.missing_nodes = writer_.generate_building({
        .pos = pos,
        .writable = writable,
        .buffer = buffer,
        .replacements = replacements,
        .cid = cid,
        .extra_calls = result.extra_calls,
        .binfo_extra = &binfo,
        .road_node = cid.c_gravel,
        .keep_ground = keep_ground,
        .scaffolding_only = scaffolding_only,
    });
    // The generated nodes reach the world here, so callers must leave work on node metadata until
    // this method has returned.
    world_.write_buffer(buffer);
    return result;
}

void BuildingPlacement::setup_scaffolding(Pos pos, ContentId node_wanted, std::uint8_t param2_wanted) const {
    // An id beyond the known nodes counts as "air". The reference may then bind to a temporary,
    // which lives as long as `name` does.
    const std::string& name = node_wanted < content_.id_count() ? content_.node(node_wanted).name : "air";
    std::string description = "- ? -";
    if (const NodeDef* node = replacements_.node_defined(name)) {
        const std::string* drop = node->drop ? node->drop->single_name() : nullptr;
        // The text shown prefers the dropped item, since that is what a player would hold. Names
        // in `direct_instead_of_drop` skip this; without a usable item description the node's own
        // is taken, and failing that "- ? -" stays.
        const ItemDef* item =
            drop && !supplies_.direct_instead_of_drop.contains(name) ? content_.find_item(*drop) : nullptr;
        if (item && !item->description.empty()) {
            description = plain_text(item->description);
        } else if (!node->description.empty()) {
            description = plain_text(node->description);
        }
    }
    NodeMeta& meta = world_.meta(pos);
    meta.set_string("node_wanted", name);
    meta.set_int("param2_wanted", param2_wanted);
    meta.set_string("infotext", "Needed: " + description);
}

void BuildingPlacement::mark_dig_entry(const ExtraCalls::Scaffolding& entry,
                                       std::optional<Pos> plotmarker_pos) const {
    NodeMeta& meta = world_.meta(entry.pos);
    // A depth of 3 reads "Dig 3 blocks down here."; a depth of 1 gets the text without a number.
    meta.set_string("infotext", entry.dig_down > 1 ? fmt::format("Dig {} blocks down here.", entry.dig_down)
                                                   : std::string("Dig the block below."));
    meta.set_int("dig_down", entry.dig_down);
    // The wanted nodes of the whole column are kept in one string on the mark, so that they are
    // still known once the digging is done.
    meta.set_string("node_wanted_down_there", serialize(what_where_value(entry.what_where)));
    if (plotmarker_pos) {
        meta.set_string("chest_pos", position_text(*plotmarker_pos));
    }
}

int BuildingPlacement::list_needs(Pos project, const MissingNodes& missing) const {
    // Keyed by item, so nodes that ask for the same item share a stack: 12 of one and 30 of
    // another give 42. The map's order also makes the slots follow the item names.
    std::map<std::string, int> materials;
    for (const auto& [id, count] : missing) {
        if (id >= content_.id_count()) {
            continue;
        }
        const std::string& name = content_.node(id).name;
        // One bed item sets both halves.
        if (name.starts_with("beds:") && name.ends_with("_top")) {
            continue;
        }
        // An empty name means there is nothing for the player to bring, so the node is left out of
        // list and total.
        if (std::string item = supplies_.get_what_player_can_provide(name); !item.empty()) {
            materials[item] += count;
        }
    }
    Inventory& inventory = world_.meta(project).inventory;
    inventory.set_size("needed", needed_slots);
    int slot = 0;
    int listed = 0;
    for (const auto& [item, count] : materials) {
        // Items beyond the last slot are neither shown nor counted, so the returned total matches
        // the stacks in the inventory.
        if (slot == needed_slots) {
            break;
        }
        inventory.set_stack("needed", slot++, ItemStack(item, count));
        listed += count;
    }
    // The remaining slots are emptied, or stacks from an earlier listing would still show as
    // needed.
    for (; slot < needed_slots; ++slot) {
        inventory.set_stack("needed", slot, ItemStack());
    }
    return listed;
}

}  // namespace tessalune::plandrel
