// World's work in bulk.
#include <bit>
#include <cstring>
#include <map>
#include <unordered_set>

#include "engine/core/error.h"
#include "engine/world/world_parts.h"

namespace tessalune {

namespace {

/// Calls `row(first node, its voxel in the buffer, length)` for each run of the part along x.
template <class Row>
void for_each_row(const VoxelBuffer& buffer, const Area& part, Row&& row) {
    const int length = part.size().x;
    for (int z = part.min.z; z <= part.max.z; ++z) {
        for (int y = part.min.y; y <= part.max.y; ++y) {
            const Pos first{part.min.x, y, z};
            row(first, &buffer[buffer.index(first)], length);
        }
    }
}

/// The bits of the ids of a run of voxels together: nought where all are "ignore", and at least the highest.
/// Every voxel of a write passes through here, most of them "ignore", so it reads two at a time.
ContentId ids_in(const Voxel* voxels, int length) {
    static_assert(sizeof(Voxel) == 4 && std::endian::native == std::endian::little);
    std::uint64_t bits = 0;
    int x = 0;
    for (; x + 2 <= length; x += 2) {
        std::uint64_t pair;
        std::memcpy(&pair, voxels + x, sizeof pair);
        bits |= pair;
    }
    auto ids = static_cast<ContentId>((bits | bits >> 32) & 0xffff);
    for (; x < length; ++x) {
        ids |= voxels[x].id;
    }
    return ids;
}

bool has_nodes_in(const VoxelBuffer& buffer, const Area& part) {
    ContentId ids = 0;
    for_each_row(buffer, part, [&](Pos, const Voxel* voxels, int length) { ids |= ids_in(voxels, length); });
    return ids != ignore_id;
}

void check_ids(const VoxelBuffer& buffer, const Area& part, const Content& content) {
    ContentId ids = 0;
    for_each_row(buffer, part, [&](Pos, const Voxel* voxels, int length) { ids |= ids_in(voxels, length); });
    if (ids < content.id_count()) {
        return;
    }
    for_each_row(buffer, part, [&](Pos, const Voxel* voxels, int length) {
        for (int x = 0; x < length; ++x) {
            if (voxels[x].id >= content.id_count()) {
                throw Error("a voxel buffer holds the id {}, which is no node's", voxels[x].id);
            }
        }
    });
}

void keep_for_later(const VoxelBuffer& buffer, const Area& part, Block& draft) {
    for_each_row(buffer, part, [&](Pos first, const Voxel* voxels, int length) {
        for (int x = 0; x < length; ++x) {
            if (voxels[x].id != ignore_id) {
                draft.set(index_in_block(first.offset(x, 0, 0)), voxels[x]);
            }
        }
    });
}

}  // namespace

VoxelBuffer World::read_buffer(const Area& area) const {
    VoxelBuffer buffer(Area{});
    read_buffer(area, buffer);
    return buffer;
}

void World::read_buffer(const Area& area, VoxelBuffer& into) const {
    into.reshape(nodes_of(blocks_of(area)));
    for (const Pos pos : blocks_of(area)) {
        const Block* block = map_.find(pos);
        for (int row = 0; row < block_volume; row += block_size) {
            Voxel* target = &into[into.index(node_in_block(pos, row))];
            if (!block) {
                std::fill_n(target, block_size, Voxel{});
            } else {
                block->copy(row, block_size, target);
            }
        }
    }
}

void World::write_buffer(const VoxelBuffer& buffer) {
    write_buffer(buffer, buffer.area());
}

void World::write_buffer(const VoxelBuffer& buffer, const Area& area) {
    const Area written = area.intersection(buffer.area());
    if (written.empty()) {
        return;
    }
    check_ids(buffer, written, map_.content());
    // Loading may mend light, so it is all done before the first write.
    std::vector<Pos> loaded;
    for (const Pos block : blocks_of(written).intersection(world_blocks)) {
        const Area part = nodes_of(block).intersection(written);
        if (!has_nodes_in(buffer, part)) {
            continue;
        }
        if (parts_->supply.load_for_writing(block)) {
            loaded.push_back(block);
        } else {
            keep_for_later(buffer, part, parts_->store.chunks().edit(block).draft.written[block]);
        }
    }
    std::vector<VoxelWriter::Change> changes;
    for (const Pos block : loaded) {
        const Block& present = *map_.find(block);
        changes.clear();
        for_each_row(
            buffer, nodes_of(block).intersection(written), [&](Pos first, const Voxel* voxels, int length) {
                // Along a row of the buffer, the block's voxels lie side by side too. Most rows
                // come back as they were read, light and all.
                bool any = false;
                for (int x = 0; x < length; ++x) {
                    any |= voxels[x].id != ignore_id;
                }
                const int start = index_in_block(first);
                if (!any || (present.voxels() &&
                             std::equal(voxels, voxels + length, present.voxels()->begin() + start))) {
                    return;
                }
                for (int x = 0; x < length; ++x) {
                    const Voxel wanted = voxels[x];
                    if (wanted.id == ignore_id) {
                        continue;
                    }
                    const Voxel old_voxel = present.get(start + x);
                    if (wanted.id != old_voxel.id || wanted.param2 != old_voxel.param2) {
                        changes.push_back({start + x, wanted});
                    }
                }
            });
        parts_->writer.write(block, changes);
    }
    parts_->writer.mend_light_in_bulk();
}

std::vector<Pos> World::read_pending_overhangs(const Area& area, VoxelBuffer& into) {
    const Area part = area.intersection(into.area());
    std::vector<Pos> filled;
    // A chunk is read at its first block here that is not loaded, unless it is made. Made chunks, whose
    // blocks are mostly loaded, are told by their record, and a chunk read already needs no look at its other
    // blocks: the map is large, and each look at it a likely miss of the cache.
    std::vector<Pos> passed_over;
    std::vector<Pos> read;
    for (const Pos block : blocks_of(part).intersection(world_blocks)) {
        const Pos chunk = chunk_of_block(block).min;
        if (std::ranges::find(passed_over, chunk) != passed_over.end() ||
            std::ranges::find(read, chunk) != read.end()) {
            continue;
        }
        const ChunkRecord& record = parts_->store.chunks().at(block);
        if (record.made) {
            passed_over.push_back(chunk);
            continue;
        }
        if (map_.find(block)) {
            continue;
        }
        read.push_back(chunk);
        for (const Overhang& overhang : record.draft.overhangs) {
            if (part.contains(overhang.pos) && into.get(overhang.pos).id == ignore_id) {
                into.set(overhang.pos, overhang.id, overhang.param2);
                filled.push_back(overhang.pos);
            }
        }
    }
    return filled;
}

void World::drop_pending_overhangs(const std::vector<Pos>& positions) {
    std::map<Pos, std::unordered_set<Pos>> by_chunk;
    for (const Pos pos : positions) {
        if (world_blocks.contains(block_of(pos))) {
            by_chunk[chunk_around(pos).min].insert(pos);
        }
    }
    for (const auto& [corner, dropped] : by_chunk) {
        const Pos block = block_of(corner);
        if (parts_->store.chunks().at(block).made) {
            continue;
        }
        std::erase_if(
            parts_->store.chunks().edit(block).draft.overhangs,
            [&dropped = dropped](const Overhang& overhang) { return dropped.contains(overhang.pos); });
    }
}

void World::write_light(const VoxelBuffer& buffer, const Area& area) {
    const Area covered = area.intersection(buffer.area());
    for (const Pos block : blocks_of(covered)) {
        if (!parts_->store.load(block)) {
            continue;
        }
        Block* edited = nullptr;
        for (const Pos pos : nodes_of(block).intersection(covered)) {
            const Voxel wanted = buffer[buffer.index(pos)];
            if (wanted.id != ignore_id && wanted.light != map_.voxel(pos).light) {
                edited = edited ? edited : &parts_->store.edit_voxels(block);
                edited->edit()[index_in_block(pos)].light = wanted.light;
            }
        }
    }
}

}  // namespace tessalune
