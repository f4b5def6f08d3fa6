/*
 * Builds small scenes in a map of 27 blocks and checks the quads, light, tiles and passages that
 * meshing makes of them. The fixture registers one node for each kind of look and lets tests place
 * them by name. `mesh` runs the whole path from a snapshot to merged vertices, while `shape` stops
 * at the quads of a single node, so failures in the second point to the shaping and not to merging
 * or light. Both take a fresh snapshot at each call, so a test may change the map between calls.
 */
#include <gtest/gtest.h>

#include "client/meshing/block_mesh.h"
#include "client/meshing/node_shape.h"
#include "client/meshing/textured_model.h"
#include "engine/content/rotation.h"
#include "engine/core/files.h"

namespace tessalune::client {
namespace {

using enum DrawType;

/// The block at the origin and its neighbours, full of sunlit air.
class Meshing : public testing::Test {
protected:
    // The images are written before `Assets` is made on their folder, and the nodes are registered
    // and the content frozen before the looks are built from them.
    Meshing() {
        replace_file(folder.path() / "a.png", encode_png(Image(16, 16, Color{})));
        replace_file(folder.path() / "door.png", encode_png(Image(38, 32, Color{})));
        replace_file(folder.path() / "strip.png", encode_png(Image(16, 64, {0, 0, 255, 100})));
        register_nodes();
        content.freeze();
        Assets assets(folder.path(), log);
        looks.emplace(content, assets);
        for (const Pos block : Area::around({}, 1)) {
            map.insert(block, Block({air_id, sunlight}));
        }
    }

    void register_nodes() {
        const std::vector<Tile> six(6, "a.png");
        const Tile water = Tile("strip.png").animated({.length = 2});
        const auto add = [&](const std::string& name, NodeTraits traits) {
            traits.tiles = traits.tiles.empty() ? six : traits.tiles;
            // This overrides what a definition says: only `normal` nodes keep light out.
            traits.holds_light = traits.drawtype != normal;
            content.register_node("test:" + name, {}, traits);
        };
        add("stone", {.paramtype2 = Param2::facedir});
        add("door", {.tiles = {"door.png"}});
        add("glass", {.drawtype = glasslike, .tiles = {"strip.png"}});
        add("pane", {.drawtype = glasslike_framed});
        add("leaves", {.drawtype = allfaces, .waving = Waving::leaves});
        add("rail", {.drawtype = raillike});
        add("plant", {.drawtype = plantlike, .paramtype2 = Param2::mesh_options});
        add("firefly", {.drawtype = plantlike, .light_source = 6});
        add("slab", {.drawtype = nodebox,
                     .paramtype2 = Param2::facedir,
                     .node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 0, 0.5})});
        add("sign", {.drawtype = signlike, .paramtype2 = Param2::wallmounted});
        add("water", {.drawtype = liquid,
                      .tiles = {water},
                      .alpha = Alpha::blend,
                      .liquid = {LiquidType::source, "test:water"}});
        add("stream", {.drawtype = flowing_liquid,
                       .special_tiles = {water},
                       .liquid = {LiquidType::flowing, "test:water"}});
    }

    ContentId id(const std::string& name) const { return content.id("test:" + name); }
    void set(Pos pos, const std::string& name, int param2 = 0) {
        map.set_voxel(pos, {id(name), 0, std::uint8_t(param2)});
    }
    void fill(Area area, const std::string& name) {
        for (const Pos pos : area) {
            set(pos, name);
        }
    }
    BlockMesh mesh() const { return mesh_block(BlockSnapshot(map, {}), *looks); }
    std::size_t quad_count() const { return mesh().quads.size(); }
    // Returned by value, since the shaper that owns the quads dies with the return statement.
    // Their `tile` pointers lead into `looks`, which lives as long as the fixture.
    std::vector<Quad> shape(Pos pos) const {
        const Neighborhood nodes(BlockSnapshot(map, {}));
        return NodeShaper(*looks).shape(Site(nodes, pos));
    }
    // The index comes from the distance between pointers, so the quad must show a tile of the node
    // named here.
    int tile_of(const Quad& quad, const std::string& name) const {
        return int(quad.tile - (*looks)[id(name)].tiles.data());
    }

    TemporaryFolder folder;
    // Any logged line, whatever its level, fails the test that is running.
    Log log{[](LogLevel, std::string_view line) { ADD_FAILURE() << line; }};
    Content content;
    Map map{content};
    std::optional<NodeLooks> looks;
};

glm::vec3 position_of(const TerrainVertex& vertex) {
    return glm::vec3(vertex.position[0], vertex.position[1], vertex.position[2]) /
           float(TerrainVertex::steps_per_node);
}

/// The way that corners face if they run anticlockwise, as long as their area is large.
glm::vec3 front_of(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // c comes before b because x right, y up and z ahead make left-handed axes. The length of the
    // product is the area of the whole rectangle when a, b and c are three of its corners.
    return glm::cross(c - a, b - a);
}

TEST_F(Meshing, MergedFacesCoverExactlyWhatShowsAndFaceOutwards) {
    fill({{2, 3, 4}, {6, 5, 5}}, "stone");
    const BlockMesh built = mesh();
    ASSERT_EQ(built.parts.size(), 6u);
    const glm::vec3 size = {5, 3, 2};
    for (const MeshPart& part : built.parts) {
        ASSERT_EQ(part.quads, 1);
        const QuadVertices& corners = built.quads[part.first_quad];
        const glm::vec3 normal = to_glm(face_directions[part.face]);
        const glm::vec3 middle = (position_of(corners[0]) + position_of(corners[2])) / 2.f;
        const glm::vec3 front =
            front_of(position_of(corners[0]), position_of(corners[1]), position_of(corners[2]));
        EXPECT_EQ(middle, glm::vec3(4, 4, 4.5) + normal * size / 2.f);
        // The box holds 5 * 3 * 2 = 30 nodes, so the area of a side is 30 over the size along its
        // axis: 10 for the top, 6 for the sides along x and 15 for those along z. The tolerance
        // allows for positions that are stored in steps.
        EXPECT_NEAR(glm::dot(front, normal), 30 / size[axis_of_face(part.face)], 0.05);
    }
}

TEST_F(Meshing, NeighborsHideFacesByKind) {
    // Two separate cubes have twelve sides. Two doors lose the pair that meets and keep ten, while
    // two glass nodes also merge into the six sides of one longer box. Eleven means that just one
    // of the two touching faces is gone.
    const std::tuple<const char*, const char*, std::size_t> cases[] = {
        {"glass", "glass", 6},  {"glass", "stone", 11}, {"leaves", "leaves", 11}, {"slab", "stone", 11},
        {"water", "water", 20}, {"door", "door", 10},   {"pane", "pane", 42},
    };
    // Each case overwrites the same two nodes, so nothing is left over from the one before.
    for (const auto& [left, right, quads] : cases) {
        set({4, 4, 4}, left);
        set({5, 4, 4}, right);
        EXPECT_EQ(quad_count(), quads) << left << " beside " << right;
    }
}

TEST_F(Meshing, FacesAtTheEdgeFollowTheNextBlock) {
    set({15, 4, 4}, "stone");
    EXPECT_EQ(quad_count(), 6u);
    set({16, 4, 4}, "stone");
    EXPECT_EQ(quad_count(), 5u);
    // A side that borders on a block which is not there stays hidden, as it was behind the stone.
    map.erase({1, 0, 0});
    EXPECT_EQ(quad_count(), 5u);
}

TEST_F(Meshing, CornersAverageTheLightAndDoNotTakeItThroughWalls) {
    set({4, 4, 4}, "stone");
    set({5, 5, 4}, "stone");
    set({4, 5, 5}, "stone");
    // The high four bits are the night light and the low four the day light. This node is fully
    // lit but lies diagonally behind two stones, and the next one, with night light 12, is open to
    // the stone's far corner.
    map.set_voxel({5, 5, 5}, {air_id, 0xff});
    map.set_voxel({3, 5, 3}, {air_id, 0xcf});
    // The tops come first, the higher ones before the lower.
    const QuadVertices top = mesh().quads.at(2);
    const auto top_corner = [&](float x, float z) {
        const auto is_there = [&](const TerrainVertex& vertex) {
            return position_of(vertex) == glm::vec3(x, 4.5, z);
        };
        return top.at(std::find_if(top.begin(), top.end(), is_there) - top.begin());
    };
    const TerrainVertex open = top_corner(3.5, 3.5), beside_wall = top_corner(4.5, 3.5),
                        nook = top_corner(4.5, 4.5);
    // Four air nodes share this corner and only one has night light, so the mean is 12 / 4 = 3
    // levels, at 17 to a level: 51.
    EXPECT_EQ(open.night, 12 * 17 / 4);
    // The two stones shut out the bright node behind them. Only the air right above the stone
    // counts, with no night light and full daylight, so the day value is not diluted by the
    // stones.
    EXPECT_EQ(nook.night, 0);
    EXPECT_EQ(nook.day, 255);
    EXPECT_GT(open.tint.a, beside_wall.tint.a);
    EXPECT_GT(beside_wall.tint.a, nook.tint.a);
}

TEST_F(Meshing, WhatShinesIsBrighterThanTheLightItThrows) {
    // The sunlit blocks give way to dark ones. Nothing here spreads light through the map, so what
    // brightness the firefly has must come from its own definition.
    for (const Pos block : Area::around({}, 1)) {
        map.insert(block, Block({air_id, 0}));
    }
    set({4, 4, 4}, "firefly");
    set({8, 4, 4}, "plant");
    // The light that a source of 6 gives the air beside it, as a vertex counts it.
    constexpr int thrown = 5 * 17;
    const BlockMesh built = mesh();
    ASSERT_FALSE(built.quads.empty());
    for (const QuadVertices& quad : built.quads) {
        for (const TerrainVertex& vertex : quad) {
            // The firefly stands at x = 4 and the plant at x = 8, so 6 parts their vertices.
            if (position_of(vertex).x < 6) {
                EXPECT_GT(vertex.night, thrown + 2 * 17);
                EXPECT_EQ(vertex.day, vertex.night) << "it shines as brightly by day";
            } else {
                EXPECT_EQ(vertex.night, 0) << "what gives no light stays dark";
            }
        }
    }
}

TEST_F(Meshing, TilesTurnWithAllFacings) {
    for (int facing = 0; facing < 24; ++facing) {
        set({4, 4, 4}, "slab", facing);
        const std::vector<Quad> quads = shape({4, 4, 4});
        ASSERT_EQ(quads.size(), 6u);
        for (const Quad& quad : quads) {
            // Tiles are numbered by the side they lie on before turning, so rotating that side's
            // direction must give the normal.
            const int tile = tile_of(quad, "slab");
            EXPECT_EQ(quad.normal, to_glm(rotate_by_facedir(face_directions[tile], facing))) << facing;
            EXPECT_GT(glm::dot(front_of(quad.corners[0], quad.corners[1], quad.corners[2]), quad.normal), 0);
            // The sides of a slab show the lower half of their tiles.
            EXPECT_EQ(std::min(quad.uvs[0].y, quad.uvs[2].y), tile < 2 ? 0 : 0.5) << facing;
        }
    }
}

TEST_F(Meshing, SignsLieAgainstTheirSupportAndPlantsTakeAnyParam2) {
    for (int mounting = 0; mounting < 6; ++mounting) {
        set({4, 4, 4}, "sign", mounting);
        // The node's side is 0.5 from its centre, so the sign lies less than 0.05 off its support.
        EXPECT_GT(glm::dot(shape({4, 4, 4}).at(0).corners[0], to_glm(wallmounted_to_dir(mounting))), 0.45);
    }
    // Not only small values are tried: 175 must still give a plant, with the same two pictures as
    // 0.
    for (const auto& [param2, pictures] : {std::pair{0, 2u}, {2, 3u}, {3, 4u}, {4, 4u}, {175, 2u}}) {
        set({4, 4, 4}, "plant", param2);
        EXPECT_EQ(shape({4, 4, 4}).size(), pictures) << param2;
    }
}

TEST_F(Meshing, RailsJoinTheirNeighbors) {
    struct Case {
        std::vector<Pos> others;
        int tile;
        /// From the tile's lower edge to its upper one.
        glm::vec3 ahead;
    };
    // The tiles are a straight piece, a curve, a junction of three and a crossing. A rail one node
    // lower turns this one but leaves it flat, whereas one a node higher makes it climb and wins
    // over a level neighbour that would otherwise bend it.
    const Case cases[] = {
        {{}, 0, {0, 0, 1}},
        {{{-1, -1, 0}}, 0, {1, 0, 0}},
        {{{1, 0, 0}, {0, 0, -1}}, 1, {0, 0, 1}},
        {{{-1, 0, 0}, {0, 0, 1}}, 1, {0, 0, -1}},
        {{{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}}, 2, {1, 0, 0}},
        {{{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}}, 3, {0, 0, 1}},
        {{{-1, 1, 0}, {0, 0, 1}}, 0, {-1, 1, 0}},
    };
    for (const Case& rails : cases) {
        // Plants replace the rails of the previous case, which would otherwise still join.
        fill(Area::around({4, 4, 4}, 1), "plant");
        set({4, 4, 4}, "rail");
        for (const Pos step : rails.others) {
            set(step.offset(4, 4, 4), "rail");
        }
        const Quad quad = shape({4, 4, 4}).at(0);
        EXPECT_EQ(tile_of(quad, "rail"), rails.tile);
        EXPECT_EQ(quad.corners[0] - quad.corners[1], rails.ahead);
        EXPECT_GT(front_of(quad.corners[0], quad.corners[1], quad.corners[2]).y, 0);
    }
}

TEST_F(Meshing, AStreamSlopesFromItsSourceWithoutAGapAndFlowsDownhill) {
    // Stone below and on all four sides leaves only the tops to be seen, hence one quad for each
    // node.
    fill({{3, 3, 3}, {7, 4, 5}}, "stone");
    set({4, 4, 4}, "water");
    set({5, 4, 4}, "stream", 5);
    set({6, 4, 4}, "stream", 2);
    std::optional<float> height;
    for (int x = 4; x <= 6; ++x) {
        const std::vector<Quad> quads = shape({x, 4, 4});
        ASSERT_EQ(quads.size(), 1u);
        const Quad& top = quads[0];
        if (height) {
            // Corner 0 is at the upstream edge and corner 3 at the downstream one. Equal heights
            // where two nodes meet mean no gap, and the tile advances by one whole length per
            // node.
            EXPECT_EQ(top.corners[0].y, *height);
            EXPECT_LT(top.corners[3].y, *height);
            EXPECT_NEAR(top.uvs[3].y - top.uvs[0].y, 1, 1e-5);
        }
        height = top.corners[3].y;
    }
}

TEST_F(Meshing, PassagesJoinOnlySidesThatOpenSpaceConnects) {
    EXPECT_EQ(mesh().passages, open_passages);
    fill(nodes_of(Pos{}), "stone");
    // Glass leads in from the -x side and water goes on from its end up to the top, which makes
    // one space with bits 0 and 3. The row of plants runs apart from it between the two z sides,
    // bits 4 and 5. The bottom and the +x side touch neither, so their sets are empty.
    fill({{0, 4, 4}, {9, 4, 4}}, "glass");
    fill({{9, 4, 4}, {9, 15, 4}}, "water");
    fill({{12, 8, 0}, {12, 8, 15}}, "plant");
    EXPECT_EQ(mesh().passages, (Passages{0b001001, 0, 0, 0b001001, 0b110000, 0b110000}));
}

TEST_F(Meshing, StripsBecomeFramesAndOddSizesKeepTheirPixels) {
    const TileLook& water = (*looks)[id("water")].tile(0);
    EXPECT_EQ(water.frames, 4);
    // Two seconds shared among four frames.
    EXPECT_EQ(water.frame_milliseconds, 500);
    EXPECT_EQ(water.pass, Pass::blended);
    EXPECT_EQ((*looks)[id("stream")].tile(0).pass, Pass::opaque);
    const TileLook& door = (*looks)[id("door")].tile(0);
    // The longer side, 38, calls for a layer of 64. The height of 32 doubles to 64, but the width
    // would not fit twice and stays at 38.
    EXPECT_EQ(door.extent * float(looks->take_sheets().at(door.sheet).side), glm::vec2(38, 64));
}

TEST(Extrusion, HasARimOnlyAroundWhatIsSolid) {
    Image image(4, 4);
    image.at(0, 0) = image.at(1, 0) = Color{};
    // The front and back make two quads. The two solid pixels lie side by side, so their rim has
    // six edges, with the image's border counting as empty.
    EXPECT_EQ(extruded(image).vertices.size() / 4, 2u + 6u);
}

}  // namespace
}  // namespace tessalune::client
