/*
 * Checks how replacement lists are filled and read: the global renames, the material groups that
 * swap a whole family of nodes at once, and the names taken over from other games. A list is a
 * sequence of pairs owned by the caller, and the operations update or extend it in place; in the
 * table made from it, a later pair wins over an earlier one with the same old name. What a group
 * offers depends on the nodes of the world, so some tests add a small package to the game to
 * change it.
 */
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using Pairs = ReplacementList;

// Finds the exact pair at any place but does not tell how often it occurs, so tests that care
// about repeats count them separately.
bool has_pair(const Pairs& list, std::string_view old_name, std::string_view new_name) {
    return std::ranges::find(list, std::pair<std::string, std::string>(old_name, new_name)) != list.end();
}

struct VillageTorch : Package {
    // With this node registered, default:torch is replaced by it. In a world without it the name
    // leads to the plain torch instead.
    explicit VillageTorch(const Services& services) : Package(services) {
        content.register_node("tarrowfold:torch", {}, {.paramtype2 = Param2::wallmounted});
    }
};

TEST(GlobalReplacements, EveryListGetsTheRenamesItDoesNotMakeItself) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    const NameMap& global = plandrel.replacements.global_replacement_table;

    Pairs empty;
    plandrel.apply_global_replacements(empty);
    // An empty list overrides nothing, so each rename of the table is added once.
    EXPECT_EQ(empty.size(), global.size());
    EXPECT_TRUE(has_pair(empty, "tarrowfold:torch", "default:torch"));
    for (const char* door : {"wood", "steel", "glass", "obsidian_glass"}) {
        // An older door has four names: both tops become the hidden node, while bottoms 1 and 2
        // become a and b. So doors:door_wood_b_1 turns into doors:door_wood_a.
        const std::string name = fmt::format("doors:door_{}", door);
        EXPECT_TRUE(has_pair(empty, name + "_t_1", "doors:hidden")) << door;
        EXPECT_TRUE(has_pair(empty, name + "_t_2", "doors:hidden")) << door;
        EXPECT_TRUE(has_pair(empty, name + "_b_1", name + "_a")) << door;
        EXPECT_TRUE(has_pair(empty, name + "_b_2", name + "_b")) << door;
        EXPECT_TRUE(plandrel.replacements.node_defined(name + "_b_1")) << door << " is a door of today";
    }

    // A rename leads where the list leads, and is not chained through the table.
    Pairs torch = {{"default:torch", "tarrowfold:torch"}, {"doors:door_wood_b_1", "doors:door_steel_b_1"}};
    plandrel.apply_global_replacements(torch);
    // The table sends this name to default:torch, and the list sends that on to tarrowfold:torch,
    // so the added pair ends where it began.
    EXPECT_TRUE(has_pair(torch, "tarrowfold:torch", "tarrowfold:torch"));
    // The list already has a target for this door, and the table must not add its own.
    EXPECT_FALSE(has_pair(torch, "doors:door_wood_b_1", "doors:door_wood_a"));

    EXPECT_EQ(plandrel.replacements.replace_global("doors:door_glass_t_2"), "doors:hidden");
    // A name that the table does not hold comes back unchanged, and on the next line an absent
    // name stays absent.
    EXPECT_EQ(plandrel.replacements.replace_global("default:stone"), "default:stone");
    EXPECT_EQ(plandrel.replacements.replace_global(std::nullopt), std::nullopt);
}

TEST(GlobalReplacements, TheVillageTorchIsAppendedToTheCallersListEachTime) {
    PlandrelWorld plain;
    // The same old name twice: the table keeps the later target, while the list itself keeps both
    // pairs.
    Pairs list = {{"default:wood", "default:pine_wood"}, {"default:wood", "default:acacia_wood"}};
    const ReplacementTable table = plain.plandrel().get_replacement_table(&list);
    EXPECT_EQ(table.table.at("default:wood"), "default:acacia_wood");
    EXPECT_EQ(list.size(), 2U) << "without the village torch";
    // The village torch's name can be looked up even without its package and yields the plain
    // torch's node.
    EXPECT_EQ(plain.plandrel().replacements.node_defined("tarrowfold:torch"),
              plain.game.server().content.find_node("default:torch"));

    PlandrelWorld village(game_with(package_entry<VillageTorch>("village_torch")));
    Pairs own;
    village.plandrel().get_replacement_table(&own);
    const ReplacementTable twice = village.plandrel().get_replacement_table(&own);
    // The pair is appended without a look at what is there, so reusing a list makes it grow by one
    // pair a call. The table is not affected, as both pairs agree.
    EXPECT_EQ(own, (Pairs{{"default:torch", "tarrowfold:torch"}, {"default:torch", "tarrowfold:torch"}}));
    EXPECT_EQ(twice.table.at("default:torch"), "tarrowfold:torch");
    // No list is passed here, yet the torch still gets into the table.
    EXPECT_TRUE(village.plandrel().get_replacement_table().table.contains("default:torch"));
}

TEST(WoodGroup, SwapsEveryMemberOfTheFamilyThatTheNewWoodHas) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    const MaterialGroup& wood = plandrel.replacements_group.wood;
    // The order counts as well, since the form addresses a wood by its place in this list.
    EXPECT_EQ(wood.found, (std::vector<std::string>{"default:wood", "default:junglewood", "default:pine_wood",
                                                    "default:acacia_wood", "default:aspen_wood"}));
    EXPECT_EQ(wood.all.size(), 52U);
    // A set drops repeats, so the same count of 52 means that no wood is entered twice.
    EXPECT_EQ(std::set<std::string>(wood.all.begin(), wood.all.end()).size(), 52U);

    Pairs jungle;
    // No old wood is given, and the swap then starts from default:wood, as the first pair below
    // shows.
    EXPECT_EQ(plandrel.replace_material(jungle, "wood", std::nullopt, "default:junglewood"),
              "default:junglewood");
    // Members that the jungle wood lacks, such as the ladder and the doors, get no pair and so
    // stay as drawn.
    EXPECT_EQ(jungle, (Pairs{
                          {"default:wood", "default:junglewood"},
                          {"default:tree", "default:jungletree"},
                          {"default:leaves", "default:jungleleaves"},
                          {"default:sapling", "default:junglesapling"},
                          {"stairs:stair_wood", "stairs:stair_junglewood"},
                          {"stairs:slab_wood", "stairs:slab_junglewood"},
                          {"default:fence_wood", "default:fence_junglewood"},
                          {"doors:gate_wood_open", "doors:gate_junglewood_open"},
                          {"doors:gate_wood_closed", "doors:gate_junglewood_closed"},
                          {"stairs:stair_inner_wood", "stairs:stair_inner_junglewood"},
                          {"stairs:stair_outer_wood", "stairs:stair_outer_junglewood"},
                      }));

    // A second swap in the same list updates its pairs.
    wood.replace_material(jungle, "default:wood", "default:aspen_wood", plandrel.replacements);
    // Pairs are matched by their old name: default:tree goes from the jungle tree to the aspen
    // tree in place, and the count stays at 11.
    EXPECT_EQ(jungle.size(), 11U);
    EXPECT_TRUE(has_pair(jungle, "default:tree", "default:aspen_tree"));

    // The pine stair and slab are only aliases, so the wooden ones stay as drawn.
    Pairs pine;
    wood.replace_material(pine, "default:wood", "default:pine_wood", plandrel.replacements);
    EXPECT_TRUE(has_pair(pine, "default:leaves", "default:pine_needles"));
    EXPECT_TRUE(has_pair(pine, "doors:gate_wood_closed", "doors:gate_pine_wood_closed"));
    EXPECT_FALSE(
        std::ranges::any_of(pine, [](const auto& pair) { return pair.first == "stairs:stair_wood"; }));

    Pairs acacia;
    // The old wood need not be the plain one; the old names then come from the jungle family.
    wood.replace_material(acacia, "default:junglewood", "default:acacia_wood", plandrel.replacements);
    EXPECT_TRUE(has_pair(acacia, "stairs:stair_inner_junglewood", "stairs:stair_inner_acacia_wood"));
    EXPECT_TRUE(has_pair(acacia, "stairs:stair_outer_junglewood", "stairs:stair_outer_acacia_wood"));

    Pairs unknown;
    // A wood missing from the group, whether as target or as source, leaves the list empty and
    // raises no error.
    wood.replace_material(unknown, "default:wood", "nowhere:wood", plandrel.replacements);
    wood.replace_material(unknown, "nowhere:wood", "default:wood", plandrel.replacements);
    EXPECT_TRUE(unknown.empty());

    // The data also covers woods that this world does not have, which are absent from the found
    // list. The colon of the wood's name becomes an underscore inside the stair's name.
    EXPECT_EQ(wood.data.at("moretrees:oak_planks")[MaterialGroup::stair],
              "stairs:stair_moretrees_oak_planks");
    EXPECT_EQ(wood.data.at("mcl_core:wood")[MaterialGroup::door_top], "mcl_doors:wooden_door_t_1");
    // Here the gate's name cannot be derived from the wood's: darkwood goes with dark_oak.
    EXPECT_EQ(wood.data.at("mcl_core:darkwood")[MaterialGroup::gate_closed],
              "mcl_fences:dark_oak_fence_gate");
}

TEST(WoodGroup, KnowsTheSaplingsAndThatNoWoodIsGround) {
    PlandrelWorld world;
    const Plandrel& plandrel = world.plandrel();
    EXPECT_TRUE(plandrel.rules.is_sapling.contains(world.id("default:junglesapling")));
    EXPECT_FALSE(plandrel.rules.is_sapling.contains(world.id("default:junglewood")));
    // False and missing mean different things here: false says that a node is not ground, while no
    // entry, as for dirt, means that these groups say nothing about it.
    const auto& ground = plandrel.replacements_group.node_is_ground;
    EXPECT_EQ(ground.at(world.id("default:jungletree")), false);
    EXPECT_EQ(ground.at(world.id("farming:wheat_4")), false);
    EXPECT_FALSE(ground.contains(world.id("default:dirt")));
}

TEST(RoofAndFarmingGroups, SwapRoofShapesAndCropStages) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    const MaterialGroup& roof = plandrel.replacements_group.roof;
    EXPECT_EQ(roof.all.size(), 13U);
    EXPECT_TRUE(std::ranges::find(roof.found, "cottages:roof_connector_red") != roof.found.end());

    Pairs red;
    // The connector is the key for the whole roof, so swapping it brings the flat and the sloped
    // shape along.
    roof.replace_material(red, "cottages:roof_connector_straw", "cottages:roof_connector_red",
                          plandrel.replacements);
    EXPECT_EQ(red, (Pairs{{"cottages:roof_connector_straw", "cottages:roof_connector_red"},
                          {"cottages:roof_flat_straw", "cottages:roof_flat_red"},
                          {"cottages:roof_straw", "cottages:roof_red"}}));

    const MaterialGroup& farming = plandrel.replacements_group.farming;
    EXPECT_EQ(farming.found, (std::vector<std::string>{"farming:wheat", "farming:cotton"}));
    // Two crops share this harvest, so the list of all names it twice, while the data is keyed by
    // harvest and can hold only one entry for it. Nine names are the harvest and eight stages.
    EXPECT_EQ(std::ranges::count(farming.all, "farming:wheat"), 2) << "spelt shares the harvest";
    EXPECT_EQ(farming.data.at("farming:wheat").size(), 9U) << "not replaced by spelt's";

    // The harvest is no node, yet a key of the group is taken as given.
    Pairs field;
    EXPECT_EQ(plandrel.replace_material(field, "farming", std::nullopt, "farming:wheat"), "farming:wheat");
    // The harvest comes first in a crop's names and adds no pair, which leaves eight pairs for the
    // eight stages.
    ASSERT_EQ(field.size(), 8U);
    EXPECT_EQ(field.front(), (std::pair<std::string, std::string>{"farming:cotton_1", "farming:wheat_1"}));
    EXPECT_EQ(field.back(), (std::pair<std::string, std::string>{"farming:cotton_8", "farming:wheat_8"}));

    // Stages beyond the new crop's last all become its last.
    MaterialGroup short_crop{.kind = MaterialGroup::Kind::farming};
    // This crop ends at stage 2, so cotton_1 becomes wheat_1, and cotton_2 up to cotton_8 all
    // become wheat_2.
    short_crop.data = {{"farming:cotton", farming.data.at("farming:cotton")},
                       {"farming:short", {"farming:wheat", "farming:wheat_1", "farming:wheat_2"}}};
    // A pair for stage 4 is put in beforehand to tell appending from updating.
    Pairs shortened = {{"farming:cotton_4", "farming:cotton_4"}};
    short_crop.replace_material(shortened, "farming:cotton", "farming:short", plandrel.replacements);
    EXPECT_TRUE(has_pair(shortened, "farming:cotton_2", "farming:wheat_2"));
    EXPECT_TRUE(has_pair(shortened, "farming:cotton_4", "farming:cotton_4")) << "appended, not updated";
    // Farming adds a second pair where the wood swap would change the first. In a table the later
    // pair wins, so cotton_4 still ends as wheat_2.
    EXPECT_TRUE(has_pair(shortened, "farming:cotton_4", "farming:wheat_2"));
    EXPECT_TRUE(has_pair(shortened, "farming:cotton_8", "farming:wheat_2"));
}

TEST(ReplaceMaterial, KeepsDrawsOrLeavesTheMaterialAsAsked) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    Pairs list;
    // An empty string means keep: the old material comes back, or nothing if none was given.
    EXPECT_EQ(plandrel.replace_material(list, "wood", std::nullopt, ""), std::nullopt);
    EXPECT_EQ(plandrel.replace_material(list, "wood", "default:pine_wood", ""), "default:pine_wood");
    // For stone the old material comes back although another was asked for.
    EXPECT_EQ(plandrel.replace_material(list, "stone", "default:stone", "default:cobble"), "default:stone");
    // Swapping a wood for itself gives the name back and adds no pairs.
    EXPECT_EQ(plandrel.replace_material(list, "wood", std::nullopt, "default:wood"), "default:wood");
    EXPECT_TRUE(list.empty());

    // An alias or no node at all is drawn at random from what the world offers.
    const std::optional<std::string> drawn =
        plandrel.replace_material(list, "wood", std::nullopt, "nowhere:wood");
    // The next line reads the drawn name, so the test has to stop here if there is none. As the
    // draw is random, only membership in the found list can be checked.
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(std::ranges::find(plandrel.replacements_group.wood.found, *drawn) !=
                plandrel.replacements_group.wood.found.end());

    MaterialGroup& roof = plandrel.replacements_group.roof;
    // With nothing left to draw from, an open choice has to end without a material and without
    // touching the list.
    roof.found.clear();
    Pairs unchanged;
    EXPECT_EQ(plandrel.replace_material(unchanged, "roof", std::nullopt, std::nullopt), std::nullopt);
    EXPECT_TRUE(unchanged.empty());
}

TEST(ReplaceMaterial, ARandomListKeepsWhatItIsToldToKeep) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    // The empty string keeps the wood, while the two absent values leave roof and crop to chance.
    const Pairs list =
        plandrel.replace_randomized({}, {.wood = "", .roof = std::nullopt, .farming = std::nullopt});
    const ReplacementTable table = ReplacementTable::from_list(list);
    EXPECT_EQ(table.table.at("cottages:chest_work"), "default:chest");
    EXPECT_FALSE(table.table.contains("default:wood"));
    EXPECT_FALSE(table.table.contains("default:tree"));
    const auto crop = table.table.find("farming:cotton_1");
    // Drawing cotton adds no pairs and drawing wheat maps stage 1 to stage 1, so both outcomes
    // have to pass.
    EXPECT_TRUE(crop == table.table.end() || crop->second == "farming:wheat_1") << "cotton or wheat";
    // The global renames are part of a random list too, though nobody asked for doors.
    EXPECT_EQ(table.table.at("doors:door_wood_t_1"), "doors:hidden");
}

TEST(OtherGames, NamesOfOtherGamesBecomeOurs) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    const NameMap& global = plandrel.replacements.global_replacement_table;
    // In a world of the base game the table leads from the other game's names to ours and not
    // back, so default:stone is no key.
    EXPECT_EQ(global.at("mcl_core:stone"), "default:stone");
    EXPECT_EQ(global.at("mcl_torches:torch"), "default:torch");
    // The shape moves from the end of the name to its middle: stair_cobble_inner becomes
    // stair_inner_cobble.
    EXPECT_EQ(global.at("mcl_stairs:stair_cobble_inner"), "stairs:stair_inner_cobble");
    EXPECT_FALSE(global.contains("default:stone"));
    EXPECT_FALSE(global.contains("mcl_stairs:stair_dirt")) << "dirt has no stair";

    const NameMap& reverts = plandrel.replacements_group.after_read_file;
    EXPECT_EQ(reverts.at("moreblocks:stair_cobble_inner"), "stairs:stair_inner_cobble");
    EXPECT_EQ(reverts.at("moreblocks:slab_junglewood"), "stairs:slab_junglewood");
    EXPECT_EQ(reverts.at("moreblocks:stair_straw_outer"), "stairs:stair_outer_straw");
    // 44 materials with four names each make 176 entries, so no two names may coincide.
    EXPECT_EQ(reverts.size(), 44U * 4);

    // Away from realtest, whose furnace is missing here.
    Pairs away = {{"farming:soil", "default:dirt"}};
    // The list already sends the soil to dirt. That pair has to be overwritten, not joined by a
    // second one.
    plandrel.realtest_replace(away);
    EXPECT_TRUE(has_pair(away, "default:stone_stair", "stairs:stair_stone"));
    EXPECT_TRUE(has_pair(away, "default:stone_flat", "default:cobble"));
    EXPECT_TRUE(has_pair(away, "farming:soil", "farming:soil_wet"));
    // The pair check above would not notice a second entry for the soil, so the entries are
    // counted.
    EXPECT_EQ(std::ranges::count_if(away, [](const auto& pair) { return pair.first == "farming:soil"; }), 1);
    EXPECT_TRUE(has_pair(away, "oven:oven", "default:furnace"));
    // Only the targets are checked: no replacement may lead to a node of the set that this world
    // lacks.
    EXPECT_FALSE(
        std::ranges::any_of(away, [](const auto& pair) { return pair.second.starts_with("grounds:"); }));
}

// Records the traders it is asked to add, in the order of the calls, so that the test can pick
// them by index.
struct Traders : Package, TraderPackage {
    using Package::Package;
    struct Trader {
        std::string description, name;
        std::vector<std::vector<std::string>> goods;
        std::vector<std::string> occupations;
    };
    void add_trader(std::string_view description, std::string_view name,
                    const std::vector<std::vector<std::string>>& goods,
                    const std::vector<std::string>& occupations, const std::vector<std::string>&) override {
        // The views are copied into strings because the record outlives the call. The last list is
        // dropped.
        traders.push_back({std::string(description), std::string(name), goods, occupations});
    }
    std::vector<Trader> traders;
};

TEST(Traders, ALumberjackForEachWoodAndAFarmerForEachCrop) {
    PlandrelWorld world(game_with(package_entry<Traders>("mobf_trader")));
    const auto& traders = world.game.package<Traders>().traders;
    // One trader for each of the five woods and two crops that the world offers. Lumberjacks come
    // first, so index 5 is the first farmer.
    ASSERT_EQ(traders.size(), 5U + 2U);
    EXPECT_EQ(traders[0].description, "Trader of  wood") << "the plain wood's base name is empty";
    // An empty base name also leaves the underscore at the front; with "jungle" the same pattern
    // gives jungle_wood_v.
    EXPECT_EQ(traders[0].name, "_wood_v");
    EXPECT_EQ(traders[0].occupations, std::vector<std::string>{"lumberjack"});
    EXPECT_EQ(traders[0].goods.at(6),
              (std::vector<std::string>{"default:sapling 1", "default:mese 10", "default:steel_ingot 48"}));
    EXPECT_EQ(traders[1].name, "jungle_wood_v");
    const auto& wheat = traders[5];
    EXPECT_EQ(wheat.description, "farmer growing wheats");
    EXPECT_EQ(wheat.name, "wheat_farmer_v");
    EXPECT_EQ(wheat.goods.size(), 3U) << "its first stage is the harvest itself";
    const Plandrel& plandrel = world.plandrel();
    // The group keeps each trader's name under its material, so it can be found from the wood or
    // crop alone.
    EXPECT_EQ(plandrel.replacements_group.wood.traders.at("default:pine_wood"), "pine_wood_v");
    EXPECT_EQ(plandrel.replacements_group.farming.traders.at("farming:cotton"), "cotton_farmer_v");
    // Without the trader package no names are kept, although the woods are the same.
    EXPECT_TRUE(PlandrelWorld().plandrel().replacements_group.wood.traders.empty());
}

struct MineClone2 : Package {
    using Package::Package;
};

TEST(OtherGames, InTheirWorldOurNamesBecomeTheirs) {
    PlandrelWorld world(game_with(package_entry<MineClone2>("mcl_core")));
    const NameMap& global = world.plandrel().replacements.global_replacement_table;
    // The direction is reversed in this world: our names are the keys and the other game's are the
    // targets.
    EXPECT_EQ(global.at("default:stone"), "mcl_core:stone");
    EXPECT_EQ(global.at("default:chest"), "mcl_chests:chest_right");
    EXPECT_FALSE(global.contains("mcl_core:stone"));
}

}  // namespace
}  // namespace tessalune::plandrel
