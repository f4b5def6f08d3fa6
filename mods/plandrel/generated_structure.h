// What a building generator writes through: a real voxel buffer, or a generated-structure record that stands
// in for one and can then be placed like a building read from a file.
//
//     GeneratedStructure tower = plandrel.create_fake_vm(5, 12, 5);
//     build_tower(tower);                      // calls set_node_at
//     place(tower.record());
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/map/voxel_buffer.h"
#include "mods/plandrel/replacements.h"
#include "mods/village_records/building_record.h"

namespace tessalune::plandrel {

class NodeSetter {
public:
    /// Without `param2`, 0.
    virtual void set_node_at(Pos pos, std::string_view name, std::optional<int> param2 = std::nullopt) = 0;

protected:
    ~NodeSetter() = default;
};

/// Positions are those of the buffer; names that are no node are left out.
class VoxelBufferSetter final : public NodeSetter {
public:
    VoxelBufferSetter(VoxelBuffer& buffer, const Content& content) : buffer_(buffer), content_(content) {}
    void set_node_at(Pos pos, std::string_view name, std::optional<int> param2 = std::nullopt) override;

private:
    VoxelBuffer& buffer_;
    const Content& content_;
};

/// Positions are grid positions from 0, not map positions; air is stored like any other node.
class GeneratedStructure final : public NodeSetter {
public:
    GeneratedStructure(int sizex, int sizey, int sizez, const GlobalReplacements& replacements);

    /// Does nothing outside the grid, or without a name.
    void set_node_at(Pos pos, std::string_view name, std::optional<int> param2 = std::nullopt) override;
    void fake_vm_set_node_at(Pos pos, std::string_view name, std::optional<int> param2 = std::nullopt) {
        set_node_at(pos, name, param2);
    }

    /// Shared with whoever places or caches it.
    const std::shared_ptr<village_records::BuildingRecord>& record() const { return record_; }

private:
    std::shared_ptr<village_records::BuildingRecord> record_;
    const GlobalReplacements& replacements_;
};

}  // namespace tessalune::plandrel
