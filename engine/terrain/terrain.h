// The map generators, and what packages tell them and ask of them. Every answer follows from the seed and
// the position alone, so none needs land to be made.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/content/content.h"
#include "engine/core/event.h"
#include "engine/world/chunk.h"

namespace tessalune {

class Terrain : public ChunkSource {
public:
    static constexpr int water_level = 1;

    /// `generator` is "v7", "v6" or "flat"; any other name throws Error.
    Terrain(const Content& content, Guard& guard, std::string generator, std::uint64_t seed);
    ~Terrain() override;

    const std::string& mg_name() const;
    std::uint64_t seed() const;

    /// Turns names into ids, once Content is frozen. Ends the time of registration.
    void freeze();

    /// The y at which a player would stand on dry, open ground there; nothing if the place is unfit.
    std::optional<int> spawn_level(int x, int z) const;

    /// A chunk has become part of the world, lit and with its ores and decorations.
    Event<void(const Chunk&)> on_generated;

    NewChunk make_chunk(const Area& area) const override;
    void chunk_added(const Chunk& chunk) override { on_generated.emit(chunk); }
};

}  // namespace tessalune
