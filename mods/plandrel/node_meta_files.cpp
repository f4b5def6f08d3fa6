/*
 * Moves node metadata between three forms: the live metadata in the world, a vector of
 * MetadataEntry, and the Value tree that goes into a file. Saving runs read_meta, then
 * metadata_value, then save_data. Restoring runs deserialize, then metadata_entries, then a loop
 * that places the entries on the turned and mirrored box. Positions are offsets from the box's
 * lower corner throughout, so the same entries fit the building wherever it is put down.
 */
#include "mods/plandrel/node_meta_files.h"

#include <cmath>

#include "engine/world/schematic.h"
#include "engine/world/world.h"

namespace tessalune::plandrel {
namespace {

// Caps for one stored entry, applied in metadata_entries: fields per entry, slots per inventory
// list and lists per entry. What comes after a cap is dropped, and the entry itself is kept.
constexpr std::size_t max_fields = 1024;
constexpr std::size_t max_slots = 1024;
constexpr std::size_t max_lists = 64;

// Accepts a whole number from 0 to max_side: 7.0 gives 7, while 2.5 and -1 give nothing. The tests
// come before the cast because converting a NaN or a double outside int's range is undefined.
std::optional<int> offset(const Value& value) {
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number) || *number != std::floor(*number) || *number < 0 ||
        *number > village_records::CellGrid::max_side) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::string meta_path(std::string_view base_name) {
    return fmt::format("schems/{}.meta", base_name);
}

}  // namespace

// The keys x, y, z, fields and inventory written here are the ones metadata_entries looks up, so a
// renamed key has to change in both.
Value metadata_value(const std::vector<MetadataEntry>& entries) {
    Value::List list;
    for (const MetadataEntry& entry : entries) {
        Value::Map fields;
        for (const auto& [key, text] : entry.fields) {
            fields.emplace_back(key, text);
        }
        Value::Map inventory;
        for (const auto& [name, slots] : entry.inventory) {
            inventory.emplace_back(name, Value::list(Value::List(slots.begin(), slots.end())));
        }
        list.push_back(Value::map({{"x", entry.pos.x},
                                   {"y", entry.pos.y},
                                   {"z", entry.pos.z},
                                   {"fields", Value::map(std::move(fields))},
                                   {"inventory", Value::map(std::move(inventory))}}));
    }
    return Value::list(std::move(list));
}

std::vector<MetadataEntry> metadata_entries(const Value& stored) {
    std::vector<MetadataEntry> entries;
    for (const Value& item : stored.items()) {
        if (entries.size() == NodeMetaFiles::max_entries) {
            break;
        }
        const auto x = offset(item["x"]);
        const auto y = offset(item["y"]);
        const auto z = offset(item["z"]);
        // One unusable coordinate drops this entry alone; reading goes on, and the dropped entry
        // does not count towards max_entries.
        if (!x || !y || !z) {
            continue;
        }
        MetadataEntry entry{.pos = {*x, *y, *z}};
        for (const auto& [key, text] : item["fields"].entries()) {
            if (entry.fields.size() == max_fields) {
                break;
            }
            if (const auto value = text.text()) {
                entry.fields[key] = *value;
            }
        }
        for (const auto& [name, slots] : item["inventory"].entries()) {
            if (entry.inventory.size() == max_lists) {
                break;
            }
            std::vector<std::string>& list = entry.inventory[name];
            for (const Value& slot : slots.items()) {
                if (list.size() == max_slots) {
                    break;
                }
                // A slot that is not text still takes a place, so the slots after it keep their
                // index.
                list.push_back(slot.text_or(""));
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

NodeMetaFiles::NodeMetaFiles(World& world, const Content& content, const SaveRestore& files, const Log& log)
    : world_(world), content_(content), files_(files), log_(log) {}

std::vector<MetadataEntry> NodeMetaFiles::read_meta(Pos first, Pos second) const {
    const Area box = sort_pos_get_size(first, second);
    std::vector<MetadataEntry> entries;
    for (const Pos pos : world_.find_nodes_with_meta(box)) {
        const NodeMeta* meta = world_.find_meta(pos);
        // With the lower corner at (10, 5, 20), a node at (12, 5, 23) is stored as (2, 0, 3).
        MetadataEntry entry{.pos = pos - box.min};
        if (meta) {
            for (const auto& [key, text] : meta->entries()) {
                entry.fields[key] = text;
            }
            for (const auto& [name, stacks] : meta->inventory.lists()) {
                std::vector<std::string>& list = entry.inventory[name];
                for (const ItemStack& stack : stacks) {
                    list.push_back(stack.to_string());
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void NodeMetaFiles::save_meta(Pos first, Pos second, std::string_view base_name) const {
    const std::vector<MetadataEntry> entries = read_meta(first, second);
    if (entries.empty()) {
        files_.remove(meta_path(base_name));
        return;
    }
    files_.save_data(meta_path(base_name), metadata_value(entries));
}

void NodeMetaFiles::clear_meta(Pos first, Pos second) const {
    for (const Pos pos : world_.find_nodes_with_meta(sort_pos_get_size(first, second))) {
        world_.meta(pos).clear();
    }
}

void NodeMetaFiles::restore_meta(std::optional<std::string_view> path,
                                 const std::vector<MetadataEntry>* entries, Pos start, Pos end, int rotation,
                                 bool mirror, int axis) const {
    std::vector<MetadataEntry> read;
    if (!entries && path) {
        std::optional<std::string> text;
        // A read that throws is logged and leaves the text absent, so it ends in the same early
        // return as data that cannot be parsed, before any node is touched.
        try {
            text = files_.read(*path);
        } catch (const std::exception& fault) {
            log_.warning("[plandrel] {}", fault.what());
        }
        const std::optional<Value> stored = text ? deserialize(*text) : std::nullopt;
        if (!stored) {
            return;
        }
        read = metadata_entries(*stored);
        entries = &read;
    }
    if (!entries) {
        return;
    }
    const Area box = sort_pos_get_size(start, end);
    // Brings any number of quarters into 0 to 3. The % operator keeps the sign, so a rotation of
    // -1 needs the added 4 to become 3.
    rotation = ((rotation % 4) + 4) % 4;
    // The building's own extents, before its turn.
    const Pos size = box.size();
    // The box is measured after the turn, so an odd turn swaps the sides back: a box 5 along x and
    // 9 along z at rotation 1 holds a building of 9 by 5.
    const int sizex = rotation % 2 == 0 ? size.x : size.z;
    const int sizez = rotation % 2 == 0 ? size.z : size.x;
    const bool mirror_x = mirror && (axis == 1 || axis == 3);
    const bool mirror_z = mirror && axis != 1;
    for (const MetadataEntry& entry : *entries) {
        // Mirroring uses the building's own axes, before the turn: with sizex 9, an x of 2 becomes
        // 9 - 1 - 2 = 6.
        int x = mirror_x ? sizex - 1 - entry.pos.x : entry.pos.x;
        int z = mirror_z ? sizez - 1 - entry.pos.z : entry.pos.z;
        Pos target{0, box.min.y + entry.pos.y, 0};
        // In a box from x 10, z 20 to x 14, z 28 at rotation 1, the offset x 2, z 1 lands on x 10
        // + 1 = 11, z 28 - 2 = 26.
        switch (rotation) {
        case 1: target.x = box.min.x + z, target.z = box.max.z - x; break;
        case 2: target.x = box.max.x - x, target.z = box.max.z - z; break;
        case 3: target.x = box.max.x - z, target.z = box.min.z + x; break;
        default: target.x = box.min.x + x, target.z = box.min.z + z; break;
        }
        // The entries may describe a building larger than this box; what falls outside is skipped
        // so that no neighbouring node is written.
        if (!box.contains(target)) {
            continue;
        }
        NodeMeta& meta = world_.meta(target);
        Metadata::Entries fields(entry.fields.begin(), entry.fields.end());
        meta.set_entries(std::move(fields));
        Inventory::Lists lists;
        for (const auto& [name, slots] : entry.inventory) {
            std::vector<ItemStack>& stacks = lists[name];
            for (const std::string& slot : slots) {
                stacks.emplace_back(slot);
            }
        }
        meta.inventory.set_lists(std::move(lists));
    }
}

bool NodeMetaFiles::create_schematic_with_meta(Pos first, Pos second, std::string_view base_name) const {
    const std::filesystem::path schems = files_.create_schems_directory();
    const std::string schematic = (schems / fmt::format("{}.vxm", base_name)).string();
    const auto file = files_.file_access(schematic);
    if (!file) {
        log_.error("[plandrel] {} lies outside the world's folder.", schematic);
        return false;
    }
    try {
        save_schematic(world_, sort_pos_get_size(first, second), *file);
    } catch (const std::exception& fault) {
        log_.error("[plandrel] {}", fault.what());
        return false;
    }
    // Reached only once the schematic has been written, so a failed save leaves an earlier ".meta"
    // file as it was.
    save_meta(first, second, base_name);
    return files_.file_exists(schematic);
}

}  // namespace tessalune::plandrel
