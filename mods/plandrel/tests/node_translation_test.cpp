/*
 * Checks the two steps between a stored building and the nodes put into the world. First the
 * record's node names are translated into a list with one entry per name, holding the replaced
 * node, its class and how it turns. Then each cell, which refers to that list by index, is weighed
 * against the node already standing there, giving a content id and a param2. Rules and global
 * replacements belong to the world and are read while these steps run, so a test changes them
 * beforehand.
 */
#include <gmock/gmock.h>

#include "mods/plandrel/tests/placement_fixture.h"

namespace tessalune::plandrel {
namespace {

using Class = TranslatedNode::Class;
using village_records::CellGrid;

// A record with names but no cells, enough for translation. The position of a name in the list is
// the index its translation gets, and the scm name turns up in warnings.
std::shared_ptr<BuildingRecord> named(std::vector<std::string> names) {
    auto record = std::make_shared<BuildingRecord>();
    record->nodenames = std::move(names);
    record->scm = "test_0_0";
    return record;
}

TEST(ContentIdReplaced, FallsBackToTheNameAndThenToAir) {
    const PlacementWorld world;
    const BuildingWriter& writer = world.writer();
    const auto replacements = ReplacementTable::from_list({{"default:wood", "nowhere:planks"},
                                                           {"default:cobble", "default:mossycobble"},
                                                           {"nowhere:a", "nowhere:b"}});
    // The replacement is not registered, so the old name stays. For nowhere:a neither name is
    // registered, which leaves air, while no name at all gives ignore_id.
    EXPECT_EQ(writer.get_content_id_replaced("default:wood", &replacements), world.id("default:wood"));
    EXPECT_EQ(writer.get_content_id_replaced("default:cobble", &replacements),
              world.id("default:mossycobble"));
    EXPECT_EQ(writer.get_content_id_replaced("nowhere:a", &replacements), air_id);
    EXPECT_EQ(writer.get_content_id_replaced(std::nullopt), ignore_id);
    EXPECT_EQ(writer.registered_content_id("trees:chest_ash"), std::nullopt);
}

TEST(NodeTranslation, MarksChestsBedsAndClassesOnce) {
    const PlacementWorld world;
    const BuildingWriter& writer = world.writer();
    // The village generator hears of names that no node answers, at its level for warnings.
    Catalogue catalogue;
    // The rules keep a plain pointer to this local, so it is set back to nullptr before the test
    // ends.
    world.plandrel().rules.village = &catalogue;
    const auto building =
        named({"cottages:chest_work", "default:wood", "cottages:chest_storage", "beds:bed_top",
               "default:torch", "default:glass", "stairs:stair_wood", "nowhere:thing", "qv:ignore",
               "default:dirt", "default:dirt_with_grass", "air", "doors:door_wood_b"});
    const auto replacements = ReplacementTable::from_list(
        {{"cottages:chest_work", "default:stone"}, {"default:wood", "cottages:chest_work"}});
    const auto translated =
        writer.generate_building_translate_nodenames(*building, replacements, world.cid, false, false);

    // Index 0 is a special chest already and is not turned to stone by its replacement; index 1
    // becomes one through its replacement. Both end as a default:chest that remembers the special
    // name, so pairs are not chained from wood through chest_work to stone.
    for (const int index : {0, 1}) {
        EXPECT_EQ(translated[index].new_node_name, "default:chest") << index;
        EXPECT_EQ(translated[index].special_chest, "cottages:chest_work") << index;
        EXPECT_EQ(translated[index].node_class, Class::is_chestlike) << index;
        EXPECT_TRUE(translated[index].construct) << index;
    }
    EXPECT_EQ(translated[2].special_chest, "cottages:chest_storage");
    EXPECT_TRUE(translated[3].is_bed);
    EXPECT_EQ(translated[3].rotation_kind, RotationKind::facedir);
    EXPECT_EQ(translated[4].node_class, Class::is_torch);
    EXPECT_EQ(translated[4].rotation_kind, RotationKind::wallmounted);
    EXPECT_EQ(translated[5].node_class, Class::rotation_cleared);
    EXPECT_EQ(translated[6].rotation_kind, RotationKind::facedir);
    EXPECT_TRUE(translated[7].ignore);
    EXPECT_THAT(
        catalogue.printed,
        testing::ElementsAre("1 ERROR: Did not find a suitable replacement for nowhere:thing (suggested "
                             "but inexistant: nowhere:thing). Building: test_0_0."))
        << "nothing for qv:ignore";
    world.plandrel().rules.village = nullptr;
    EXPECT_TRUE(translated[8].ignore);
    EXPECT_EQ(translated[9].node_class, Class::is_dirt);
    EXPECT_EQ(translated[10].node_class, Class::is_grass);
    EXPECT_EQ(translated[11].new_content, air_id);
    EXPECT_EQ(translated[11].node_class, Class::none) << "air is no chest, whatever is not installed";
    EXPECT_EQ(translated[12].node_class, Class::is_door_b);
}

TEST(NodeTranslation, MirrorsTheOlderDoorsBeforeTheReplacements) {
    const PlacementWorld world;
    Plandrel& plandrel = world.plandrel();
    plandrel.replacements.global_replacement_table["doors:door_wood_b_2"] = "doors:door_wood_b";
    plandrel.replacements.global_replacement_table["doors:door_wood_b_1"] = "doors:door_wood_a";
    const auto building = named({"doors:door_wood_b_1"});
    const auto mirrored =
        plandrel.writer.generate_building_translate_nodenames(*building, {}, world.cid, false, true);
    // Mirroring turns b_1 into b_2, and the table then makes that door_wood_b. With the table
    // first, b_1 would already have become door_wood_a, as it does unmirrored below.
    EXPECT_EQ(mirrored[0].new_node_name, "doors:door_wood_b");
    EXPECT_EQ(mirrored[0].node_class, Class::is_door_b);
    const auto plain =
        plandrel.writer.generate_building_translate_nodenames(*building, {}, world.cid, false, false);
    EXPECT_EQ(plain[0].new_node_name, "doors:door_wood_a");
}

// Translates one fixed list of names and then decides single cells against it. The first number of
// a Cell in the tests below is an index into this list, so 0 is dirt, 2 the torch and 5 cobble;
// inserting a name shifts those after it. The world is held by reference and must outlive this
// object.
struct Decider {
    explicit Decider(const PlacementWorld& world)
        : world(world),
          building(named({"default:dirt", "default:dirt_with_grass", "default:torch", "default:glass",
                          "stairs:stair_wood", "default:cobble", "qv:ignore", "default:tree"})),
          translated(
              world.writer().generate_building_translate_nodenames(*building, {}, world.cid, false, false)) {}

    // An empty cell stands for a place where the building has no node. The ground is desert sand,
    // unlike any name in the list, so a result of that id shows that the context was used.
    CellDecision operator()(std::optional<CellGrid::Cell> cell, Voxel current, int brotate = 0,
                            bool scaffolding = false) const {
        const DecisionContext context{
            .cid = world.cid,
            .rotation_table = world.plandrel().rules.rotation_table,
            .also_acceptable = world.plandrel().rules.also_acceptable,
            .brotate = brotate,
            .keep_ground = true,
            .ground = world.id("default:desert_sand"),
            .scaffolding = {scaffolding ? std::optional(world.id("plandrel:support")) : std::nullopt},
        };
        return generate_building_what_to_place_here_and_how(cell, current, translated, context);
    }
    Voxel voxel(std::string_view name, int param2 = 0) const {
        return {.id = world.id(name), .param2 = std::uint8_t(param2)};
    }

    // The order matters: members are initialised as declared, and translated reads both world and
    // building.
    const PlacementWorld& world;
    std::shared_ptr<BuildingRecord> building;
    std::vector<TranslatedNode> translated;
};

TEST(CellDecision, KeepsGroundAndMarkersWithTheirOwnParam2) {
    const PlacementWorld world;
    const Decider decide(world);
    const auto stone = decide.voxel("default:stone");
    const auto placed = [](CellDecision decision) {
        return std::pair(decision.content, int(decision.param2));
    };

    EXPECT_EQ(placed(decide(CellGrid::Cell{0, 2}, decide.voxel("default:tree", 5))),
              std::pair(world.id("default:tree"), 5))
        << "dirt stands for any ground, turned as it is";
    EXPECT_EQ(placed(decide(CellGrid::Cell{0, 2}, Voxel{.id = air_id})),
              std::pair(world.id("default:dirt"), 2));
    EXPECT_EQ(decide(CellGrid::Cell{0, 0}, decide.voxel("plandrel:support"), 0, true).content,
              world.id("default:dirt"))
        << "scaffolding is no ground";
    // Grass takes the ground node of the context, not its own name, while dirt above was placed as
    // dirt.
    EXPECT_EQ(decide(CellGrid::Cell{1, 0}, stone).content, world.id("default:desert_sand"));
    EXPECT_EQ(placed(decide(CellGrid::Cell{6, 3}, decide.voxel("default:tree", 7))),
              std::pair(world.id("default:tree"), 7))
        << "qv:ignore keeps the node and its param2";

    // Where the building has no node, the marker stays and the spawner is cleared to air. Where it
    // has cobble, both stay with their own param2.
    const auto marker = decide.voxel("tarrowfold:plotmarker", 3);
    const auto spawner = decide.voxel("tarrowfold:mob_spawner", 1);
    EXPECT_EQ(placed(decide(std::nullopt, marker)), placed({marker.id, 3, nullptr}));
    EXPECT_EQ(decide(std::nullopt, spawner).content, air_id);
    EXPECT_EQ(placed(decide(CellGrid::Cell{5, 2}, marker)), placed({marker.id, 3, nullptr}));
    EXPECT_EQ(placed(decide(CellGrid::Cell{5, 2}, spawner)), placed({spawner.id, 1, nullptr}));
    EXPECT_EQ(decide(CellGrid::Cell{2, 1}, marker).content, world.id("default:torch"))
        << "but a torch goes in";
}

TEST(CellDecision, TurnsTorchesStairsAndNeverGlass) {
    const PlacementWorld world;
    const Decider decide(world);
    const Voxel air{.id = air_id};
    // Returns the node's name with its param2, since the direction also selects the kind of torch:
    // 0 hangs from the ceiling, 1 stands on the floor and neither turns, while 2 becomes a wall
    // torch turned to 5.
    const auto torch = [&](int param2, int brotate) {
        const CellDecision decision = decide(CellGrid::Cell{2, std::uint8_t(param2)}, air, brotate);
        return std::pair(world.game.server().content.node(decision.content).name, int(decision.param2));
    };
    EXPECT_EQ(torch(0, 1), std::pair(std::string("default:torch_ceiling"), 0));
    EXPECT_EQ(torch(1, 1), std::pair(std::string("default:torch"), 1));
    EXPECT_EQ(torch(2, 1), std::pair(std::string("default:torch_wall"), 5));
    EXPECT_EQ(torch(4, 0), std::pair(std::string("default:torch_wall"), 4));

    // Glass loses its stored param2 of 3 altogether, whereas the stair goes from 1 to 2 with one
    // quarter turn.
    EXPECT_EQ(decide(CellGrid::Cell{3, 3}, air, 1).param2, 0);
    EXPECT_EQ(decide(CellGrid::Cell{4, 1}, air, 1).param2, 2);
    EXPECT_EQ(decide(CellGrid::Cell{4, 30}, air, 1).param2, 30) << "beyond the table it stays";
    EXPECT_EQ(decide(CellGrid::Cell{5, 9}, air, 1).param2, 9) << "cobble does not turn";
    // Index 99 lies past the end of the translated list and gives air.
    EXPECT_EQ(decide(CellGrid::Cell{99, 0}, air).content, air_id);
}

TEST(CellDecision, AnAcceptableNodeStays) {
    PlacementWorld world;
    // The key is the node the building wants, and is_ok lists what may stand there in its place.
    world.plandrel().rules.also_acceptable[world.id("default:cobble")].is_ok = {
        world.id("default:mossycobble")};
    const Decider decide(world);
    const auto decision = decide(CellGrid::Cell{5, 0}, decide.voxel("default:mossycobble", 4));
    EXPECT_EQ(decision.content, world.id("default:mossycobble"));
    EXPECT_EQ(decision.param2, 4);
}

}  // namespace
}  // namespace tessalune::plandrel
