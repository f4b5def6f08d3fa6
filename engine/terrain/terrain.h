// The map generators, and what packages tell them and ask of them. Every answer follows from the seed and
// the position alone, so none needs land to be made.
//
// "v7" has seas, lowlands, hills, mountains and rivers. "flat" is the same with its ground at 8. "v6" has
// gentle hills and knows no biomes: it builds ground and trees from the "mapgen_" aliases.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/event.h"
#include "engine/terrain/biome.h"
#include "engine/terrain/decoration.h"
#include "engine/terrain/ore.h"
#include "engine/world/chunk.h"

namespace tessalune {

class Terrain : public ChunkSource {
public:
    static constexpr int water_level = 1;
    /// The side of a chunk in blocks.
    static constexpr int chunksize = chunk_size / block_size;
    /// How far from the origin land is made.
    static constexpr int mapgen_limit = world_limit;

    /// `generator` is "v7", "v6" or "flat"; any other name throws Error.
    Terrain(const Content& content, Guard& guard, std::string generator, std::uint64_t seed);
    ~Terrain() override;

    const std::string& mg_name() const;
    std::uint64_t seed() const;

    // These throw Error for values that make no sense, and after `freeze`. An ore or a decoration whose
    // node never gets registered is not placed.
    void register_biome(Biome biome);
    void register_ore(Ore ore);
    void register_decoration(Decoration decoration);
    void clear_biomes();
    void clear_ores();
    void clear_decorations();

    /// In order of registration.
    const std::vector<Biome>& biomes() const;
    const std::vector<Ore>& ores() const;
    const std::vector<Decoration>& decorations() const;
    const Biome* find_biome(std::string_view name) const;

    /// Turns names into ids, once Content is frozen. Ends the time of registration.
    void freeze();

    // Each of these takes a few microseconds.

    /// Null with "v6", and where no registered biome has that height.
    const Biome* biome_at(Pos pos) const;
    /// From about 0 to about 100, and the same all the way up a column. High ground is colder. The dragons'
    /// nests and caverns tell cold land from warm by it, in the chunks' making on the workers: it and
    /// `humidity_at` read nothing that changes, as the making of land does not.
    double heat_at(Pos pos) const;
    double humidity_at(Pos pos) const;
    /// The y of a column's topmost ground, under water or not, before caves are cut.
    int ground_level(int x, int z) const;
    /// The same for many columns (only x and z count), in their order: far cheaper than one by one where
    /// they lie a few nodes apart.
    std::vector<int> ground_levels(std::span<const Pos> columns) const;

    /// The y at which a player would stand on dry, open ground there; nothing if the place is unfit.
    std::optional<int> spawn_level(int x, int z) const;

    /// A chunk has become part of the world, lit and with its ores and decorations.
    Event<void(const Chunk&)> on_generated;

    /// Asked on the game's thread as each chunk is ordered, in the order of registration: work for the
    /// workers to do in the chunk's own making (engine/world/chunk.h), or null. Throws Error after `freeze`.
    using WorkOrder = std::function<std::shared_ptr<ChunkWork>(const Area& chunk)>;
    void add_chunk_work(WorkOrder order);

    NewChunk make_chunk(const Area& area) const override;
    std::vector<std::shared_ptr<ChunkWork>> order_work(const Area& area) override;
    void chunk_added(const Chunk& chunk) override { on_generated.emit(chunk); }
    void chunk_added(const Chunk& chunk, StepLaps& laps) override { on_generated.emit_timed(laps, chunk); }

private:
    struct Parts;

    std::unique_ptr<Parts> parts_;
    std::vector<WorkOrder> work_orders_;
};

}  // namespace tessalune
