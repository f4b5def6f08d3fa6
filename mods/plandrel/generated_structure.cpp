/*
 * Gives building generators two targets behind one call: a voxel buffer that is written directly,
 * and an in-memory building record whose cell grid, name list, callback lists and bed list are
 * filled together.
 */
#include "mods/plandrel/generated_structure.h"

#include "mods/plandrel/building_reader.h"

namespace tessalune::plandrel {

void VoxelBufferSetter::set_node_at(Pos pos, std::string_view name, std::optional<int> param2) {
    if (const NodeDef* node = content_.find_node(name)) {
        buffer_.set(pos, node->id, param2.value_or(0));
    }
}

GeneratedStructure::GeneratedStructure(int sizex, int sizey, int sizez,
                                       const GlobalReplacements& replacements)
    : record_(std::make_shared<village_records::BuildingRecord>()), replacements_(replacements) {
    village_records::BuildingRecord& record = *record_;
    record.size = {sizex, sizey, sizez};
    // The grid takes its dimensions from the record, so the size has to be set first.
    record.scm_data_cache = village_records::CellGrid(record.size);
    record.scm = "Procedurally generated structure";
    record.orients = {0};
    record.yoff = 1;
    record.is_fake_vm = true;
}

void GeneratedStructure::set_node_at(Pos pos, std::string_view name, std::optional<int> param2) {
    village_records::BuildingRecord& record = *record_;
    if (name.empty() || !record.scm_data_cache.contains(pos)) {
        return;
    }
    const std::size_t known = record.nodenames.size();
    const std::uint16_t index = record.name_index(name);
    // The list grows only for a new name, so callbacks are looked up and listed once per name,
    // however many cells use it.
    if (record.nodenames.size() > known) {
        if (const NodeDef* node = replacements_.node_defined(name)) {
            if (node->on_construct) {
                record.on_constr.emplace_back(name);
            }
            if (node->after_place_node) {
                record.after_place_list.emplace_back(name);
            }
        }
    }
    // Only the low eight bits are kept: 260 becomes 4.
    const auto value = static_cast<std::uint8_t>(param2.value_or(0));
    if (bed_node_names.contains(name)) {
        record.bed_list.push_back({.pos = pos, .param2 = value, .name = index});
    }
    record.scm_data_cache.set(pos, {.name = index, .param2 = value});
}

}  // namespace tessalune::plandrel
