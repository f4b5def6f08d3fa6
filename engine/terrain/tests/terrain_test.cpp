/*
 * Makes small worlds from a handful of nodes and checks the chunks against the registered numbers
 * and against the answers for single columns. A test using `Land` registers its biomes, ores and
 * decorations first, then calls `start`, then makes chunks and looks nodes up by name. Tests that
 * need only heights skip `start`, since the ground is known from construction. Where a check runs
 * over whatever was found, a count beside it often proves that enough was found to mean something.
 */
#include "engine/terrain/terrain.h"

#include <future>
#include <numbers>

#include <gmock/gmock.h>

#include "engine/content/rotation.h"
#include "engine/core/error.h"

namespace tessalune {
namespace {

// The chunk that holds the origin. A chunk is 80 nodes wide and this one starts at -32, so it runs
// from -32 to 47.
constexpr Area home = chunk_around({});
constexpr int flat_ground = 8;

/// A generator with a handful of nodes. A test registers what it needs and then calls `start`.
struct Land {
    // The terrain is built while Content is still empty; the nodes follow in the body. That is
    // allowed because names are not looked up until `start`.
    explicit Land(const std::string& generator, std::uint64_t seed = 1)
        : terrain(content, guard, generator, seed) {
        for (const char* name : {"stone", "dirt", "grass", "sand", "snow", "ore", "brick", "stair"}) {
            add(name, {});
        }
        // Neither liquids nor the flower can be stood on, and caves do not cut them.
        for (const char* name : {"water_source", "river_water_source", "lava_source", "flower"}) {
            add(name, {.walkable = false, .is_ground_content = false});
        }
        // Solid like stone, but no cave cuts it, which lets tests count its nodes exactly.
        add("bedrock", {.is_ground_content = false});
    }

    // Each node also gets a "mapgen_" alias, the name by which the generators find what they build
    // with. Nodes can be added only before `start`.
    void add(std::string_view name, NodeTraits traits) {
        content.register_node(fmt::format("a:{}", name), {}, std::move(traits));
        content.register_alias(fmt::format("mapgen_{}", name), fmt::format("a:{}", name));
    }
    // Content is frozen first because freezing the terrain turns node names into ids.
    void start() {
        content.freeze();
        terrain.freeze();
    }
    const std::string& name(const NewChunk& made, Pos pos) const {
        return content.node(made.voxels.get(pos).id).name;
    }
    // Looks only inside the chunk itself, not in the shell of voxels around it, and lists the
    // finds in the order in which the area is walked.
    std::vector<Pos> find(const NewChunk& made, std::string_view name) const {
        std::vector<Pos> found;
        const ContentId id = content.id(name);
        for (const Pos pos : made.chunk.area) {
            if (made.voxels.get(pos).id == id) {
                found.push_back(pos);
            }
        }
        return found;
    }
    /// The first chunk at that height, going east, that holds the node.
    NewChunk first_chunk_with(std::string_view name, int y = 0) const {
        // Tries at most 100 chunks, as 8000 / 80 = 100, and makes each of them in full, so a rare
        // node makes a test slow.
        for (int x = 0; x < 8000; x += chunk_size) {
            if (NewChunk made = terrain.make_chunk(chunk_around({x, y, 0})); !find(made, name).empty()) {
                return made;
            }
        }
        throw Error("no {} was made", name);
    }

    // The order of these fields matters: the guard is built on the log, and the terrain on the
    // guard and the content. They are destroyed in reverse, so the terrain goes first.
    Log log{Log::terminal()};
    Guard guard{log};
    Content content;
    Terrain terrain;
};

// On flat ground at 8 this gives grass at 8, dirt at 7 and 6, and the default stone from 5 down.
Biome meadow() {
    return {.name = "meadow", .top = {"a:grass", 1}, .filler = {"a:dirt", 2}, .riverbed = {"a:sand", 1}};
}

// Copies the whole buffer in one stretch, shell included, so a comparison also covers what spills
// over the chunk's border.
std::vector<Voxel> voxels_of(const NewChunk& made) {
    const Voxel* first = &made.voxels[0];
    return {first, first + made.voxels.area().volume()};
}

TEST(Terrain, RefusesWhatMakesNoSenseAndNeedsNoNodes) {
    const Log log(Log::terminal());
    Guard guard(log);
    Content content;
    // An unknown generator is refused by the constructor itself.
    EXPECT_THROW(Terrain(content, guard, "v5", 1), Error);
    for (const char* generator : {"v7", "v6", "flat"}) {
        Content empty;
        Terrain terrain(empty, guard, generator, 1);
        EXPECT_THROW(terrain.register_ore({.scarcity = 0}), Error);
        EXPECT_THROW(terrain.register_decoration({}), Error);
        // Unknown nodes are no error at registration; `freeze` and the making of a chunk must get
        // by without them.
        terrain.register_ore({.node = "a:unknown", .hosts = "air"});
        terrain.register_decoration({.place_on = "air", .fill_ratio = 1, .nodes = {"a:unknown"}});
        empty.freeze();
        terrain.freeze();
        EXPECT_THROW(terrain.register_biome(meadow()), Error);
        // Null for two reasons: "v6" has no biomes at all, and nothing was registered with the
        // others.
        EXPECT_EQ(terrain.biome_at({}), nullptr);
        // The flat ground lies at 8, so the origin would be rock if any stone were known.
        EXPECT_EQ(terrain.make_chunk(home).voxels.get({}).id, air_id);
    }
}

TEST(Terrain, OrdersTheWorkOfPackagesForEachChunkInTheirOrder) {
    // Does no work; its number tells which order made it and for which chunk.
    struct Marker : ChunkWork {
        explicit Marker(int number) : number(number) {}
        void run(NewChunk&) override {}
        int number;
    };
    Land land("flat");
    land.terrain.add_chunk_work([](const Area& chunk) { return std::make_shared<Marker>(chunk.min.x); });
    // Returns null for the chunk at the origin, whose smallest x is -32, so that chunk must end up
    // with one piece of work and no empty entry.
    land.terrain.add_chunk_work([](const Area& chunk) -> std::shared_ptr<ChunkWork> {
        return chunk.min.x > 0 ? std::make_shared<Marker>(1) : nullptr;
    });
    land.start();
    // The time of registration is over, so this throws before the empty function could matter.
    EXPECT_THROW(land.terrain.add_chunk_work({}), Error);
    const auto numbers = [&](Pos node) {
        std::vector<int> found;
        for (const auto& piece : land.terrain.order_work(chunk_around(node))) {
            found.push_back(dynamic_cast<const Marker&>(*piece).number);
        }
        return found;
    };
    EXPECT_THAT(numbers({}), testing::ElementsAre(-32));
    // The node at x 80 lies in the next chunk east, which starts at -32 + 80 = 48. The first order
    // yields 48 and the second adds its 1 after it.
    EXPECT_THAT(numbers({80, 0, 0}), testing::ElementsAre(48, 1));
}

TEST(Terrain, ASeedGivesOneWorldOnAnyThread) {
    const auto make = [](std::uint64_t seed) {
        // Each call builds a new world, so equal results cannot come from anything kept between
        // calls.
        Land land("v7", seed);
        land.terrain.register_ore(
            {.node = "a:ore", .hosts = "a:stone", .scarcity = 500, .count = 4, .size = 3});
        land.start();
        // Both threads may be making the chunk from the same terrain at once, which holds
        // `make_chunk` to reading shared state without changing it.
        auto elsewhere = std::async(std::launch::async, [&] { return land.terrain.make_chunk(home); });
        std::vector<Voxel> here = voxels_of(land.terrain.make_chunk(home));
        EXPECT_TRUE(here == voxels_of(elsewhere.get()));
        return here;
    };
    const std::vector<Voxel> first = make(5);
    EXPECT_TRUE(first == make(5));
    // The two seeds differ only above the lowest 32 bits, so this fails if a seed is cut to 32
    // bits on its way.
    EXPECT_FALSE(first == make(5 + (1ULL << 40)));
}

TEST(Terrain, TheNearestBiomeOfAHeightLaysTheGround) {
    Land land("flat");
    Biome near = meadow();
    near.y_min = 0;
    // The meadow sits exactly on the climate of the origin, while "far" with its heat of 900 lies
    // well outside the usual 0 to 100. Where both heights fit, the meadow therefore wins.
    near.heat_point = land.terrain.heat_at({});
    near.humidity_point = land.terrain.humidity_at({});
    near.dust = "a:snow";
    land.terrain.register_biome({.name = "far", .y_min = -9, .heat_point = 900, .stone = "a:bedrock"});
    land.terrain.register_biome(near);
    land.start();

    EXPECT_EQ(land.terrain.biome_at({})->name, "meadow");
    // Below 0 the meadow is out of its range, so "far" is taken however distant its climate is.
    // Below -9 neither reaches.
    EXPECT_EQ(land.terrain.biome_at({0, -1, 0})->name, "far");
    EXPECT_EQ(land.terrain.biome_at({0, -10, 0}), nullptr);
    const NewChunk made = land.terrain.make_chunk(home);
    const std::pair<int, const char*> column[] = {{10, "air"},   {9, "a:snow"},  {8, "a:grass"},
                                                  {6, "a:dirt"}, {5, "a:stone"}, {-1, "a:bedrock"}};
    for (const auto& [y, name] : column) {
        EXPECT_EQ(land.name(made, {0, y, 0}), name);
    }
    // Bedrock fills y -9 to -1, which makes 9 layers of 80 by 80 nodes, 57600 in all.
    EXPECT_EQ(land.find(made, "a:bedrock").size(), 9U * chunk_size * chunk_size)
        << "caves cut only ground content";
    // The snow at 9 is not counted, as heights are measured before the dust is laid.
    EXPECT_THAT(made.chunk.height_map, ::testing::Each(flat_ground));
    EXPECT_THAT(made.open_sky, ::testing::Each(true));
    // That chunk ends at y -33, far below the ground at 8.
    EXPECT_THAT(land.terrain.make_chunk(chunk_around({0, -50, 0})).open_sky, ::testing::Each(false));
}

TEST(Terrain, LandPrevailsWithLowlandsSeasAndMountains) {
    for (const std::uint64_t seed : {1, 2, 3}) {
        const Land land("v7", seed);
        std::vector<int> heights;
        // A grid of 61 by 61 columns, 100 nodes apart, from -3000 to 3000 on both axes.
        for (const Pos step : Area{{-30, 0, -30}, {30, 0, 30}}) {
            heights.push_back(land.terrain.ground_level(step.x * 100, step.z * 100));
        }
        std::ranges::sort(heights);
        // Works only on sorted heights. Of the 3721 values, share 5 picks index 186 and share 50
        // picks index 1860.
        const auto percentile = [&](int share) { return heights[heights.size() * share / 100]; };
        EXPECT_LT(percentile(5), -10);
        EXPECT_GT(percentile(45), Terrain::water_level);
        EXPECT_LT(percentile(50), 14);
        EXPECT_GT(percentile(99), 80);

        // Around the start most of the land is dry.
        int dry = 0;
        const Area near_start{{-20, 0, -20}, {20, 0, 20}};
        for (const Pos step : near_start) {
            dry += land.terrain.ground_level(step.x * 50, step.z * 50) >= Terrain::water_level ? 1 : 0;
        }
        // The inner grid has 41 by 41 = 1681 columns, so at least 1121 of them must be dry.
        EXPECT_GT(dry, near_start.volume() * 2 / 3) << seed;
    }
}

TEST(Terrain, SeasRiversAndPoolsAreHeldInOnEverySide) {
    Land land("v7");
    Biome biome = meadow();
    // Puts lava into the cave pools, so that all three liquids can be found.
    biome.cave_liquids = {"a:lava_source"};
    land.terrain.register_biome(biome);
    land.start();
    for (const char* liquid : {"a:water_source", "a:river_water_source", "a:lava_source"}) {
        const NewChunk made = land.first_chunk_with(liquid);
        for (const Pos pos : land.find(made, liquid)) {
            for (const Pos step : face_directions) {
                // Only the side above a liquid may be air. At the chunk's edge the neighbour lies
                // in the shell, so the voxels there must be right as well.
                ASSERT_TRUE(step.y > 0 || made.voxels.get(pos + step).id != air_id) << liquid;
            }
        }
    }
}

TEST(Terrain, ABiomeCoversItsSeaAndFillsItsRiversWithItsOwnNodes) {
    Land land("v7");
    land.add("ice", {});
    Biome frozen = meadow();
    // Three nodes down from the water level of 1 are y 1, 0 and -1; at -2 the sea must be plain
    // water again.
    frozen.water_top = {"a:ice", 3};
    frozen.river_water = "a:ice";
    // Snow appears nowhere else in this biome, so finding it means finding a riverbed.
    frozen.riverbed = {"a:snow", 2};
    land.terrain.register_biome(frozen);
    land.start();

    int x = 0;
    // Goes east chunk by chunk until the ground lies at -10 or deeper, which is open sea rather
    // than a river.
    while (land.terrain.ground_level(x, 0) > -10) {
        x += chunk_size;
    }
    const NewChunk sea = land.terrain.make_chunk(chunk_around({x, 0, 0}));
    int deep = 0;
    for (const Pos column : Area{sea.chunk.area.min.with_y(0), sea.chunk.area.max.with_y(0)}) {
        const int ground = land.terrain.ground_level(column.x, column.z);
        if (ground < -4 && land.name(sea, column.with_y(-2)) == "a:water_source") {
            ++deep;
            for (const int y : {1, 0, -1}) {
                ASSERT_EQ(land.name(sea, column.with_y(y)), "a:ice")
                    << column.x << "," << y << "," << column.z;
            }
        }
    }
    EXPECT_GT(deep, 100);

    const NewChunk river = land.first_chunk_with("a:snow");
    EXPECT_THAT(land.find(river, "a:river_water_source"), ::testing::IsEmpty());
    int frozen_over = 0;
    for (const Pos bed : land.find(river, "a:snow")) {
        // Picks the topmost snow of each bed. The node below must be snow too, as the bed is 2
        // deep, and everything from there up to the water level must be ice.
        if (land.name(river, bed.above()) != "a:snow" && bed.y < Terrain::water_level) {
            ++frozen_over;
            EXPECT_EQ(land.name(river, bed.below()), "a:snow");
            for (Pos pos = bed.above(); pos.y <= Terrain::water_level; ++pos.y) {
                ASSERT_EQ(land.name(river, pos), "a:ice");
            }
        }
    }
    EXPECT_GT(frozen_over, 10);
}

TEST(Terrain, GroundLevelsOfManyColumnsAreThoseOfEachAlone) {
    // Rings near and wide, on and off the coarse grid of the land's shape, on either side of 0, with a
    // column asked twice and the order mixed.
    std::vector<Pos> columns;
    // Four centres, three radii and 32 steps make 384 columns. On the radius of 1 many steps round
    // to the same column, so repeats occur there too.
    for (const Pos centre : {Pos{0, 0, 0}, Pos{-803, 0, 611}, Pos{2400, 0, -1777}, Pos{-5, 0, -9000}}) {
        for (const double radius : {1.0, 7.0, 56.0}) {
            for (int step = 0; step < 32; ++step) {
                const double angle = 2 * std::numbers::pi * step / 32;
                // The y of 17 must make no difference, since only x and z count.
                columns.push_back(centre + Pos{static_cast<int>(std::lround(radius * std::cos(angle))), 17,
                                               static_cast<int>(std::lround(radius * std::sin(angle)))});
            }
        }
    }
    columns.push_back(columns[5]);
    std::swap(columns[3], columns[70]);
    for (const char* generator : {"v7", "v6", "flat"}) {
        const Land land(generator, 7);
        std::vector<int> alone;
        alone.reserve(columns.size());
        for (const Pos column : columns) {
            alone.push_back(land.terrain.ground_level(column.x, column.z));
        }
        EXPECT_EQ(land.terrain.ground_levels(columns), alone) << generator;
        // Flat land has one height everywhere. For the others, a spread of more than 10 shows that
        // the columns were not all alike, which would hide a mixed-up order.
        if (std::string_view(generator) != "flat") {
            EXPECT_GT(std::ranges::max(alone) - std::ranges::min(alone), 10) << generator;
        }
    }
}

TEST(Terrain, AChunkAgreesWithTheAnswersForSinglePoints) {
    Land land("v7");
    land.add("snow_layer", {.drawtype = DrawType::nodebox});
    Biome snowy = meadow();
    snowy.dust = "a:snow_layer";
    land.terrain.register_biome(snowy);
    // Scatters bricks on about 2 of 100 grass nodes, so that `spawn_level` has obstacles to avoid.
    land.terrain.register_decoration({.place_on = "a:grass", .fill_ratio = 0.02, .nodes = {"a:brick"}});
    land.start();
    const NewChunk made = land.first_chunk_with("a:river_water_source");
    const Area& area = made.chunk.area;
    int fit = 0;
    for (const Pos pos : Area{area.min, area.max.with_y(area.min.y)}) {
        // The query never sees the chunk, yet its answer must fit what the chunk holds. Ground of
        // at most 40 puts the level at 42 or lower, inside the chunk's top of 47.
        if (const std::optional<int> level = land.terrain.spawn_level(pos.x, pos.z)) {
            ++fit;
            ASSERT_GT(*level, Terrain::water_level + 1);
            ASSERT_EQ(land.name(made, pos.with_y(*level)), "air");
            // The node underfoot is the dust and not the grass, so the level here is the ground
            // plus 2.
            ASSERT_EQ(land.name(made, pos.with_y(*level - 1)), "a:snow_layer");
        }
    }
    EXPECT_GT(fit, 100);
}

TEST(Terrain, EachColumnOfAChunkHasTheGroundOfTheBiomeThatTheQueryNames) {
    Land land("v7");
    const Area chunk = chunk_around({800, 0, 0});
    std::vector<float> heats;
    for (const Pos pos : Area{chunk.min.with_y(0), chunk.max.with_y(0)}) {
        heats.push_back(land.terrain.heat_at(pos));
    }
    // Two biomes whose border runs through the chunk.
    Biome cool = meadow();
    // Placing the two biomes at the least and greatest heat found in the chunk, with equal
    // humidity, makes heat alone decide and draws the border between them.
    cool.heat_point = std::ranges::min(heats);
    cool.humidity_point = land.terrain.humidity_at(chunk.min);
    cool.riverbed = {"a:snow", 1};
    Biome warm = cool;
    warm.name = "warm";
    warm.heat_point = std::ranges::max(heats);
    warm.top = {"a:sand", 1};
    land.terrain.register_biome(cool);
    land.terrain.register_biome(warm);
    land.start();

    const NewChunk made = land.terrain.make_chunk(chunk);
    std::map<std::string, int> tops;
    for (const Pos column : Area{chunk.min.with_y(0), chunk.max.with_y(0)}) {
        const Pos ground = column.with_y(land.terrain.ground_level(column.x, column.z));
        const std::string& top = land.name(made, ground);
        // Riverbeds, slopes too steep for soil, and caves.
        if (chunk.contains(ground) && top != "a:snow" && top != "a:stone" && top != "air") {
            // Asks for the biome at the height of the ground itself, the same place whose top node
            // was read.
            ASSERT_EQ(top, land.terrain.biome_at(ground)->top.node) << ground.x << "," << ground.z;
            ++tops[top];
        }
    }
    // Both tops must be common, or the border would not really have run through the chunk.
    EXPECT_GT(tops["a:grass"], 100);
    EXPECT_GT(tops["a:sand"], 100);
}

/// Where the ore ends up in the flat chunk at the origin, whose rock no cave can cut.
std::vector<Pos> placed(Ore ore) {
    Land land("flat");
    land.terrain.register_biome(
        {.name = "rock", .top = {"a:grass", 1}, .stone = "a:bedrock", .dungeon = {"a:brick"}});
    // Replaces whatever node and host the caller gave, so a caller sets only the numbers under
    // test.
    ore.node = "a:ore";
    ore.hosts = "a:bedrock";
    land.terrain.register_ore(ore);
    land.start();
    std::vector<Pos> found = land.find(land.terrain.make_chunk(home), "a:ore");
    for (const Pos pos : found) {
        EXPECT_TRUE(pos.y >= ore.y_min && pos.y <= ore.y_max && pos.y < flat_ground);
    }
    return found;
}

TEST(Ores, EachKindYieldsWhatItsNumbersSay) {
    constexpr int layer = chunk_size * chunk_size;
    // 20 layers of 6400 nodes are 128000; at one cluster in 1000 nodes that makes 128 clusters of
    // 5, or 640.
    EXPECT_NEAR(placed({.y_min = -20, .y_max = -1, .scarcity = 1000, .count = 5, .size = 3}).size(), 640, 20);
    EXPECT_THAT(placed({.biomes = {"elsewhere"}, .scarcity = 100}), ::testing::IsEmpty());

    // From the chunk's bottom at -32 up to 7 there are 40 layers, and one blob for each layer's
    // worth of nodes gives 40 blobs. A scale of 0 keeps the noise at 0.5 everywhere.
    Ore blob{.kind = OreKind::blob,
             .y_max = 7,
             .scarcity = layer,
             .size = 5,
             .noise = {.offset = 0.5, .scale = 0}};
    EXPECT_NEAR(placed(blob).size(), 40 * 81, 200);

    const std::vector<Pos> stratum = placed({.kind = OreKind::stratum, .thickness = 4, .noise = {-10, 3}});
    // Four full layers of 6400 nodes, however the noise bends them. Centred near -10, the stratum
    // starts about 2 lower.
    EXPECT_EQ(stratum.size(), 4U * layer);
    EXPECT_NEAR(stratum.front().y, -12, 5);

    const std::size_t sheet = placed({.kind = OreKind::sheet,
                                      .y_max = 0,
                                      .thickness = 2,
                                      .max_thickness = 4,
                                      .noise = noise_params(0, 1, 4, 0, 1)})
                                  .size();
    EXPECT_NEAR(sheet, 1.5 * layer, layer / 4.0);
}

TEST(Decorations, StandWhereTheirConditionsHoldAndAreNoted) {
    Land land("flat");
    land.terrain.register_biome(meadow());
    // Left as it is, this would put ore on every grass node. Each change below must be enough to
    // prevent that by itself.
    const Decoration everywhere{.place_on = "a:grass", .fill_ratio = 1, .nodes = {"a:ore"}};
    const std::function<void(Decoration&)> hindrances[] = {
        [](Decoration& each) { each.biomes = {"elsewhere"}; },
        [](Decoration& each) { each.y_min = flat_ground + 1; },
        [](Decoration& each) { each.noise = NoiseParams{-2}; },
        [](Decoration& each) { each.offset_y = -1; },
        [](Decoration& each) { each.place_on = "a:dirt"; },
    };
    for (const auto& hinder : hindrances) {
        Decoration hindered = everywhere;
        hinder(hindered);
        land.terrain.register_decoration(hindered);
    }
    // An offset of -1 sinks the sand into the ground in place of the grass, which `force` permits;
    // the hindrance with the same offset but no force places nothing. A tenth of 6400 columns
    // gives 640.
    land.terrain.register_decoration({.place_on = "a:grass",
                                      .fill_ratio = 0.1,
                                      .nodes = {"a:sand"},
                                      .placement = {.force = true},
                                      .offset_y = -1});
    // Registered after the sand because decorations are placed in order, and the reeds count the
    // sand beside them.
    land.terrain.register_decoration({.name = "reed",
                                      .place_on = "a:grass",
                                      .fill_ratio = 1,
                                      .neighbors = "a:sand",
                                      .neighbor_count = 2,
                                      .nodes = {"a:flower"},
                                      .height = {2, 2},
                                      .param2 = {4, 4},
                                      .offset_y = 2,
                                      .notify = true});
    land.start();

    const NewChunk made = land.terrain.make_chunk(home);
    EXPECT_THAT(land.find(made, "a:ore"), ::testing::IsEmpty());
    EXPECT_NEAR(land.find(made, "a:sand").size(), 640, 80);
    const std::vector<Pos>& reeds = made.chunk.notices.at("reed");
    // Two or more of eight neighbours are sand for 19 in 100 of the 5760 grass nodes.
    EXPECT_NEAR(reeds.size(), 1070, 250);
    EXPECT_EQ(land.find(made, "a:flower").size(), 2 * reeds.size());
    for (const Pos ground : reeds) {
        ASSERT_EQ(land.name(made, ground), "a:grass");
        // The first flower would stand 1 above the ground; the offset of 2 lifts it to 3, and the
        // second stands at 4.
        ASSERT_EQ(made.voxels.get(ground.above(3)), (Voxel{land.content.id("a:flower"), 0, 4}));
    }
}

TEST(Dungeons, EveryRoomCanBeWalkedToAndStairsLeadUp) {
    Land land("v7");
    land.terrain.register_biome({.name = "deep", .dungeon = {"a:brick", "", "a:stair"}});
    land.start();
    const NewChunk made = land.first_chunk_with("a:stair", -200);
    const std::vector<Pos>& rooms = made.chunk.notices.at("dungeon");
    const auto is_air = [&](Pos pos) { return made.voxels.get(pos).id == air_id; };

    std::set<Pos> reached{rooms.front()};
    // Walks outwards from the first room and visits each place once, since `insert` reports
    // whether it is new.
    for (std::vector<Pos> open{rooms.front()}; !open.empty();) {
        const Pos from = open.back();
        open.pop_back();
        for (const Pos step : Area{{-1, -1, -1}, {1, 1, 1}}) {
            const Pos to = from + step;
            // Allows a step to one of the four sides, level or one up or down, 12 in all. The goal
            // needs two nodes of air and a floor.
            if ((step.x == 0) != (step.z == 0) && is_air(to) && is_air(to.above()) && !is_air(to.below()) &&
                reached.insert(to).second) {
                open.push_back(to);
            }
        }
    }
    for (const Pos room : rooms) {
        EXPECT_EQ(land.name(made, room.below()), "a:brick");
        EXPECT_TRUE(reached.contains(room));
    }
    for (const Pos stair : land.find(made, "a:stair")) {
        // The direction stored in the stair points to its high side: there must be something solid
        // there and open air opposite.
        const Pos back = facedir_to_dir(made.voxels.get(stair).param2);
        EXPECT_TRUE(is_air(stair - back) && !is_air(stair + back));
    }
}

TEST(ClassicTerrain, GrowsWholeTreesAcrossChunkBordersAndHasNoBiomes) {
    Land land("v6");
    for (const char* name : {"dirt_with_grass", "tree", "leaves"}) {
        land.add(name, {});
    }
    land.start();
    EXPECT_EQ(land.terrain.biome_at({}), nullptr);
    int leaves_in_shell = 0;
    // Stops at the first chunk with a leaf outside its own area and gives up after ten chunks.
    for (int x = 0; x < 10 * chunk_size && leaves_in_shell == 0; x += chunk_size) {
        const NewChunk made = land.terrain.make_chunk(chunk_around({x, 0, 0}));
        // Walks the whole buffer, unlike `find`, because the leaves in question lie in the shell.
        for (const Pos pos : made.voxels.area()) {
            leaves_in_shell += !made.chunk.area.contains(pos) && land.name(made, pos) == "a:leaves" ? 1 : 0;
        }
    }
    EXPECT_GT(leaves_in_shell, 0);
}

}  // namespace
}  // namespace tessalune
