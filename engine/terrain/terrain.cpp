/*
 * Gathers biomes, ores and decorations during start-up, turns them into placing rules once, and
 * from then on builds chunks out of them. `freeze` is the turning point: chunks can be made only
 * after it, and registration throws from then on. The state sits in `Parts`, which `make_chunk`
 * and the const queries only read. Heights and climate come from the surveyor, which is ready from
 * construction, so they can be asked for before `freeze`.
 */
#include "engine/terrain/terrain.h"

#include "engine/core/error.h"
#include "engine/terrain/caves.h"
#include "engine/terrain/classic.h"
#include "engine/terrain/deposit.h"
#include "engine/terrain/dungeons.h"
#include "engine/terrain/ground.h"
#include "engine/terrain/planter.h"

namespace tessalune {
namespace {

constexpr int highest_spawn = 40;
/// How far around a new player the ground must be nearly level and free of trees.
constexpr int spawn_clearing = 2;

// The check of the generator's name. `Parts` calls it while it is being built, so a wrong name
// makes the constructor of Terrain throw.
Landscape landscape_of(std::string_view generator) {
    if (generator == "v7") {
        return Landscape::varied;
    }
    if (generator == "v6") {
        return Landscape::gentle;
    }
    if (generator == "flat") {
        return Landscape::flat;
    }
    throw Error("there is no map generator \"{}\"; choose v7, v6 or flat", generator);
}

}  // namespace

struct Terrain::Parts {
    // The parameter `generator` has been moved from by the time the surveyor is made, hence
    // `this->generator`. Fields are initialised in the order of their declaration, so `generator`
    // must stay declared above `surveyor`.
    Parts(const Content& content, std::string generator, std::uint64_t seed)
        : content(content),
          generator(std::move(generator)),
          seed(seed),
          surveyor(landscape_of(this->generator), seed),
          caves(seed) {}

    bool is_classic() const { return generator == "v6"; }
    void require_open() const;
    const BiomeMap& frozen_biomes() const;
    void add_planter(const Decoration& decoration, const std::optional<Schematic>& shape);
    void work_rock(Site& site) const;
    void decorate(Site& site) const;

    const Content& content;
    std::string generator;
    std::uint64_t seed;
    Surveyor surveyor;
    Caves caves;

    std::vector<Biome> biomes;
    std::vector<Ore> ores;
    std::vector<Decoration> decorations;

    // Made by `freeze`.
    std::optional<BiomeMap> biome_map;
    std::vector<Deposit> deposits;
    std::vector<Planter> planters;
    /// The greatest reach of any planter.
    int widest_reach = 0;
    ContentId temple_wall = ignore_id;
};

// The biome map doubles as the mark of being frozen, which also makes a second `freeze` throw.
void Terrain::Parts::require_open() const {
    if (biome_map) {
        throw Error("biomes, ores and decorations can only be changed during start-up");
    }
}

const BiomeMap& Terrain::Parts::frozen_biomes() const {
    if (!biome_map) {
        throw Error("the terrain is not known until start-up is complete");
    }
    return *biome_map;
}

// The biome map must be made before the first call. Each planter gets the count of those before it
// as its number, starting at 0, and `widest_reach` grows along for `spawn_level` to size its
// search.
void Terrain::Parts::add_planter(const Decoration& decoration, const std::optional<Schematic>& shape) {
    std::optional<Stamp> stamp;
    if (shape) {
        stamp.emplace(*shape, content);
    }
    const Planter& added =
        planters.emplace_back(decoration, std::move(stamp), content, *biome_map, seed, planters.size());
    widest_reach = std::max(widest_reach, added.reach());
}

void Terrain::Parts::work_rock(Site& site) const {
    if (site.underground().empty()) {
        return;
    }
    caves.carve(site);
    caves.add_pools(site);
    // The index counts deposits, not registered ores: if `freeze` skipped the second of three
    // ores, the third draws its random numbers under index 1.
    for (std::size_t index = 0; index < deposits.size(); ++index) {
        deposits[index].place(site, site.random(Site::Step::ores, index));
    }
    build_dungeon(site, temple_wall);
}

// Tells the planters which regions have ground within this chunk's own height; one such column is
// enough. In a chunk from y -32 to 47, ground at 47 marks its region and ground at 48 does not.
void Terrain::Parts::decorate(Site& site) const {
    RegionSet present = biome_map->select({});
    std::ranges::fill(present, false);
    for (std::size_t index = 0; index < site.surface.size(); ++index) {
        const int ground = site.survey.columns[index].ground;
        present[site.surface[index]->index] |= ground >= site.area().min.y && ground <= site.area().max.y;
    }
    for (std::size_t index = 0; index < planters.size(); ++index) {
        planters[index].place(site, present, site.random(Site::Step::decorations, index));
    }
}

Terrain::Terrain(const Content& content, Guard& guard, std::string generator, std::uint64_t seed)
    : on_generated(guard), parts_(std::make_unique<Parts>(content, std::move(generator), seed)) {}

// Defaulted here because the unique_ptr can delete `Parts` only where that type is complete.
Terrain::~Terrain() = default;

const std::string& Terrain::mg_name() const {
    return parts_->generator;
}

std::uint64_t Terrain::seed() const {
    return parts_->seed;
}

void Terrain::register_biome(Biome biome) {
    parts_->require_open();
    if (biome.name.empty() || find_biome(biome.name)) {
        throw Error("a biome needs a name of its own, and \"{}\" is none", biome.name);
    }
    parts_->biomes.push_back(std::move(biome));
}

void Terrain::register_ore(Ore ore) {
    parts_->require_open();
    if (std::min({ore.scarcity, ore.count, ore.size, ore.thickness}) < 1) {
        throw Error("the ore {} needs a scarcity, count, size and thickness of 1 or more", ore.node);
    }
    parts_->ores.push_back(std::move(ore));
}

void Terrain::add_chunk_work(WorkOrder order) {
    parts_->require_open();
    work_orders_.push_back(std::move(order));
}

std::vector<std::shared_ptr<ChunkWork>> Terrain::order_work(const Area& area) {
    std::vector<std::shared_ptr<ChunkWork>> work;
    for (const WorkOrder& order : work_orders_) {
        if (std::shared_ptr<ChunkWork> piece = order(area)) {
            work.push_back(std::move(piece));
        }
    }
    return work;
}

void Terrain::register_decoration(Decoration decoration) {
    parts_->require_open();
    // Equal means that both are empty or both are filled; exactly one must be given.
    if (decoration.nodes.empty() == decoration.schematic.empty()) {
        throw Error("the decoration \"{}\" needs either nodes or a schematic", decoration.name);
    }
    if (decoration.square < 1) {
        throw Error("the decoration \"{}\" needs a square of 1 or more", decoration.name);
    }
    parts_->decorations.push_back(std::move(decoration));
}

void Terrain::clear_biomes() {
    parts_->require_open();
    parts_->biomes.clear();
}

void Terrain::clear_ores() {
    parts_->require_open();
    parts_->ores.clear();
}

void Terrain::clear_decorations() {
    parts_->require_open();
    parts_->decorations.clear();
}

const std::vector<Biome>& Terrain::biomes() const {
    return parts_->biomes;
}

const std::vector<Ore>& Terrain::ores() const {
    return parts_->ores;
}

const std::vector<Decoration>& Terrain::decorations() const {
    return parts_->decorations;
}

// The pointer leads into the vector of biomes, so it may dangle once another biome is registered
// or the biomes are cleared.
const Biome* Terrain::find_biome(std::string_view name) const {
    const auto found = std::ranges::find(parts_->biomes, name, &Biome::name);
    return found == parts_->biomes.end() ? nullptr : &*found;
}

void Terrain::freeze() {
    Parts& parts = *parts_;
    parts.require_open();
    // The map comes first because deposits and planters are built from it.
    parts.biome_map.emplace(parts.is_classic() ? classic_biomes() : parts.biomes, parts.content);
    for (const Ore& ore : parts.ores) {
        if (parts.content.find_node(ore.node)) {
            parts.deposits.emplace_back(ore, parts.content, *parts.biome_map, parts.seed);
        }
    }
    // The classic plants go in before the registered decorations, so they take the lowest numbers
    // and are placed first in a chunk.
    if (parts.is_classic()) {
        parts.temple_wall = id_or(parts.content, "mapgen_desert_stone", ignore_id);
        for (const ClassicPlant& plant : classic_plants()) {
            parts.add_planter(plant.decoration, plant.shape);
        }
    }
    for (const Decoration& decoration : parts.decorations) {
        const std::string& file = decoration.schematic;
        parts.add_planter(decoration, file.empty() ? std::nullopt : std::optional(Schematic::load(file)));
    }
}

const Biome* Terrain::biome_at(Pos pos) const {
    if (parts_->is_classic()) {
        return nullptr;
    }
    // A region numbered at or above the count of registered biomes is none of them: with two
    // biomes, 0 and 1 are found and 2 gives null.
    const int index = parts_->frozen_biomes().at(parts_->surveyor.climate_at(pos), pos.y).index;
    return index < std::ssize(parts_->biomes) ? &parts_->biomes[index] : nullptr;
}

double Terrain::heat_at(Pos pos) const {
    return parts_->surveyor.climate_at(pos).heat;
}

double Terrain::humidity_at(Pos pos) const {
    return parts_->surveyor.climate_at(pos).humidity;
}

int Terrain::ground_level(int x, int z) const {
    return parts_->surveyor.ground_at({x, 0, z});
}

std::vector<int> Terrain::ground_levels(std::span<const Pos> columns) const {
    std::vector<int> levels;
    levels.reserve(columns.size());
    for (const Elevation& elevation : parts_->surveyor.elevations_at(columns)) {
        levels.push_back(elevation.ground);
    }
    return levels;
}

// The cheaper tests come first: the height of one column, then the small clearing and the caves,
// and only then the wide survey for trees.
std::optional<int> Terrain::spawn_level(int x, int z) const {
    const Pos center{x, ground_level(x, z), z};
    if (center.y <= water_level || center.y > highest_spawn) {
        return std::nullopt;
    }
    const Survey near = parts_->surveyor.survey(Area::around(center, spawn_clearing));
    const auto is_level = [&](const Column& column) { return std::abs(column.ground - center.y) <= 1; };
    if (!std::ranges::all_of(near.columns, is_level) || parts_->caves.is_hollow(center, near.at(center))) {
        return std::nullopt;
    }
    // A tree that stands a few nodes away may spread its crown over the place.
    const Survey survey =
        parts_->surveyor.survey(Area::around(center, spawn_clearing + parts_->widest_reach));
    for (const Pos pos : survey.footprint()) {
        // The greater of the two offsets counts, so offsets of 3 and -5 are 5 away. A planter with
        // a reach of 3 still matters there, as 5 <= 2 + 3; one with a reach of 2 does not.
        const int away = std::max(std::abs(pos.x - x), std::abs(pos.z - z));
        const Column& column = survey.at(pos);
        const Region& region = parts_->frozen_biomes().at_surface(column);
        const auto obstructs = [&](const Planter& planter) {
            return away <= spawn_clearing + planter.reach() &&
                   planter.may_obstruct(pos.with_y(column.ground), region);
        };
        if (std::ranges::any_of(parts_->planters, obstructs)) {
            return std::nullopt;
        }
    }
    const Region& region = parts_->frozen_biomes().at_surface(near.at(center));
    // A player stands on the dust, even on a thin layer of it, not in it.
    const bool on_dust = region.dust != ignore_id && region.dust != region.top.id &&
                         parts_->content.flags(region.dust).walkable;
    // With the ground at 8, a player stands at 9, or at 10 if walkable dust fills 9.
    return center.y + (on_dust ? 2 : 1);
}

NewChunk Terrain::make_chunk(const Area& area) const {
    const Parts& parts = *parts_;
    // The buffer reaches `chunk_shell` nodes beyond the chunk, so a tree near the edge can spread
    // over the border.
    NewChunk made{
        {.area = area, .seed = mix_seed(parts.seed, area.min)}, VoxelBuffer(area.grown(chunk_shell)), {}};
    Site site{parts.content, parts.frozen_biomes(), parts.surveyor.survey(area), {}, made.chunk, made.voxels};
    for (const Column& column : site.survey.columns) {
        site.surface.push_back(&site.biomes.at_surface(column));
        // Ground at 8 lies open in a chunk whose top is 47, but not in one whose top is -33.
        made.open_sky.push_back(std::max(column.ground, water_level) <= area.max.y);
    }

    // The order matters. Heights are measured once the rock has been cut and before plants and
    // dust arrive, so dust does not raise them: with ground at 8 and snow at 9, the height is 8.
    lay_ground(site);
    parts.work_rock(site);
    measure_heights(site);
    parts.decorate(site);
    lay_dust(site);
    return made;
}

}  // namespace tessalune
