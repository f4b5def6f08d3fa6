// The village types and each type's materials.
#include <set>

#include <gmock/gmock.h>

#include "mods/tarrowfold/village_types.h"

namespace tessalune::tarrowfold {
namespace {

/// A group of woods whose step is written down rather than carried out, and no renames.
class StandInGroups : public MaterialGroups {
public:
    // The result is a reference, so an unknown group gets a static empty vector that outlives the
    // call. All three operands are const vectors of one type, which keeps the conditional from
    // making a temporary that would dangle.
    const std::vector<std::string>& found(std::string_view group) const override {
        static const std::vector<std::string> none;
        return group == "wood" ? woods : group == "roof" ? roofs : none;
    }
    // Draws nothing and only leaves a trace in the list for a test to find: group "wood" with
    // "default:pine_wood" appends ("wood step", "default:pine_wood") and returns
    // "default:pine_wood".
    std::string replace_material(ReplacementList& list, std::string_view group,
                                 std::optional<std::string_view>,
                                 std::string_view new_material) const override {
        list.emplace_back(fmt::format("{} step", group), new_material);
        return std::string(new_material);
    }
    void add_global_replacement(std::string old_name, std::string new_name) override {
        global[std::move(old_name)] = std::move(new_name);
    }
    // Hands the list back as it came, so the sizes and pairs checked with this class include no
    // renames.
    ReplacementList apply_global_replacements(ReplacementList list) const override { return list; }
    const std::map<std::string, std::string, std::less<>>& global_replacement_table() const override {
        return global;
    }

    std::vector<std::string> woods = {"default:wood", "default:pine_wood", "default:junglewood"};
    std::vector<std::string> roofs = {"cottages:roof_connector_straw", "cottages:roof_connector_slate"};
    std::map<std::string, std::string, std::less<>> global;
};

/// Materials in a world of exactly these nodes and packages.
struct Palette {
    explicit Palette(std::set<std::string, std::less<>> nodes,
                     std::set<std::string, std::less<>> packages = {})
        : nodes(std::move(nodes)), packages(std::move(packages)) {}

    // The predicates capture this, so the Palette must stay in place for as long as the Materials
    // made from it are in use. A test that needs treelist sets it before this call.
    Materials materials() {
        return {config,
                {.is_registered = [this](std::string_view node) { return nodes.contains(node); },
                 .is_installed = [this](std::string_view package) { return packages.contains(package); },
                 .moretrees_treelist = treelist},
                groups};
    }

    Configuration config;
    std::set<std::string, std::less<>> nodes;
    std::set<std::string, std::less<>> packages;
    std::optional<std::vector<std::vector<std::string>>> treelist;
    StandInGroups groups;
};

// Looks for the exact pair anywhere in the list; a later pair for the same old name does not make
// it false.
bool has_pair(const ReplacementList& list, std::string_view old_name, std::string_view new_name) {
    return std::ranges::find(list, std::pair<std::string, std::string>(old_name, new_name)) != list.end();
}
bool has_old(const ReplacementList& list, std::string_view old_name) {
    return std::ranges::any_of(list, [&](const auto& pair) { return pair.first == old_name; });
}

TEST(VillageTypes, RegisterOnlyWhereTheirPackagesAreAndRefuseAVillageWithoutSizes) {
    std::vector<std::string> lines;
    const Log log([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    const VillageLog village_log(log, DEBUG_LEVEL_NORMAL);
    const Translator translate("tarrowfold");
    Palette palette({});
    const Materials materials = palette.materials();
    // Fills a new table on each call, with cottages as the sole package or with none, and no node
    // registered in either case.
    const auto registered = [&](bool has_cottages) {
        VillageTypeData types;
        const VillageTypeContext context{
            .is_installed = [&](std::string_view package) { return has_cottages && package == "cottages"; },
            .is_registered = [](std::string_view) { return false; },
            .log = village_log,
            .translate = translate};
        register_village_types(types, materials, context);
        std::vector<std::string> names;
        for (const auto& [name, type] : types) {
            names.push_back(name);
            EXPECT_TRUE(type.supported);
            // With no node registered, a type not named here is expected to have
            // default:dry_shrub. The context further down, where every node counts as registered,
            // gives lighthouse default:grass_5.
            EXPECT_EQ(type.plant_type.empty() ? "" : type.plant_type, name == "pruvo" ? "farming:cotton_8"
                                                                      : name == "medieval" ? "farming:wheat_8"
                                                                      : name == "lumberjack"
                                                                          ? "default:junglegrass"
                                                                          : "default:dry_shrub");
        }
        return names;
    };
    EXPECT_THAT(registered(false),
                testing::UnorderedElementsAre("velm", "pruvo", "chateau", "forge", "tavern", "well", "trader",
                                              "sawmill", "farm_tiny", "farm_full", "single"));
    // These seven and the eleven above make the eighteen counted next, so a further type would
    // fail the size check.
    EXPECT_THAT(registered(true), testing::IsSupersetOf({"medieval", "charachoal", "lumberjack", "claytrader",
                                                         "logcabin", "tent", "tower"}));
    EXPECT_EQ(registered(true).size(), 18) << "all but the grass huts";

    VillageTypeData types;
    const VillageTypeContext context{.is_installed = [](std::string_view) { return true; },
                                     .is_registered = [](std::string_view) { return true; },
                                     .log = village_log,
                                     .translate = translate};
    EXPECT_FALSE(add_village_type(types, "harbour", {.min = 10}, context));
    // ElementsAre covers the whole log so far, so the three registrations above must have left no
    // line in it.
    EXPECT_THAT(lines, testing::ElementsAre(
                           testing::HasSubstr("Error: Village type harbour lacks size information.")));
    // Neither min nor max is set: only_single is enough for the type to be accepted without sizes.
    EXPECT_TRUE(add_village_type(types, "lighthouse", {.only_single = true}, context));
    EXPECT_EQ(types.at("lighthouse").plant_type, "default:grass_5");
    // The sizes are complete here, so the refusal comes from mods: cottages is installed,
    // dryplants is not, and one of the two is not enough.
    EXPECT_FALSE(
        add_village_type(types, "reeds", {.min = 1, .max = 2, .mods = {"cottages", "dryplants"}},
                         {.is_installed = [](std::string_view package) { return package == "cottages"; },
                          .is_registered = context.is_registered,
                          .log = village_log,
                          .translate = translate}));
}

TEST(Materials, ComeOutTheSameForTheSameSeedAndDifferForAnother) {
    // Holds several stones, woods and roofs, so that the steps have something to choose between;
    // with one material per choice the twenty seeds below could all give the same list.
    Palette palette(
        {"default:stonebrick", "stairs:stair_stonebrick", "stairs:slab_stonebrick", "default:cobble",
         "stairs:stair_cobble", "stairs:slab_cobble", "default:brick", "stairs:stair_brick", "default:wood",
         "default:pine_wood", "default:clay", "cottages:loam", "default:obsidian_glass",
         "cottages:roof_connector_slate", "cottages:roof_flat_slate", "default:sand"},
        {"cottages"});
    const Materials materials = palette.materials();
    std::set<ReplacementList> lists;
    for (auto step :
         {&Materials::replacements_velm, &Materials::replacements_pruvo, &Materials::replacements_medieval,
          &Materials::replacements_logcabin, &Materials::replacements_claytrader,
          &Materials::replacements_tower, &Materials::replacements_chateau}) {
        Random first(1234);
        Random again(1234);
        const ReplacementList list = (materials.*step)(first, {});
        EXPECT_EQ(list, (materials.*step)(again, {}));
        // Equal lists do not show that both runs took as many draws, so the next number of each
        // generator is compared too. The wide range makes a chance match unlikely.
        EXPECT_EQ(first.integer(0, 1 << 30), again.integer(0, 1 << 30));
        EXPECT_FALSE(list.empty());
        std::set<ReplacementList> by_seed;
        for (int seed = 0; seed < 20; ++seed) {
            Random source(seed);
            by_seed.insert((materials.*step)(source, {}));
        }
        EXPECT_GT(by_seed.size(), 1);
    }
}

TEST(Materials, AStairChoiceTakesEveryShapeOfItsMaterialAndNoneWhenTheDrawIsTheOldOne) {
    // Cobble is the one stone with nodes here, so the seed cannot change the choice. The full node
    // is checked apart from the stair and slab because its name has another prefix.
    Palette cobble({"stairs:stair_cobble", "stairs:slab_cobble", "default:cobble"});
    Random source(3);
    const ReplacementList velm = cobble.materials().replacements_velm(source, {});
    EXPECT_TRUE(has_pair(velm, "stairs:stair_stonebrick", "stairs:stair_cobble"));
    EXPECT_TRUE(has_pair(velm, "stairs:slab_stonebrick", "stairs:slab_cobble"));
    EXPECT_TRUE(has_pair(velm, "default:stonebrick", "default:cobble"));

    // The tower's cobble, drawn as the stone brick that the choice names as old, stays cobble.
    Palette brick({"stairs:stair_stonebrick", "stairs:slab_stonebrick", "default:stonebrick"});
    Random tower_source(3);
    const ReplacementList tower = brick.materials().replacements_tower(tower_source, {});
    // ElementsAre needs this pair and nothing else, so a pair from cobble, or from stone brick to
    // itself, would fail. The pair is the trace of StandInGroups, and the wood it names is left
    // open.
    EXPECT_THAT(tower, testing::ElementsAre(testing::Pair("wood step", testing::_)));
}

TEST(Materials, OutsideWoodsJoinEveryChoiceOfPlainPlanksTheTreePackagesFirst) {
    Palette woods({"default:wood", "moretrees:oak_planks", "ethereal:willow_wood"}, {"ethereal"});
    // A row's first entry is the tree's name: "oak" leads to moretrees:oak_planks, which is
    // registered, while "birch" finds no planks. The empty row has no name and has to be passed
    // over.
    woods.treelist = {{"oak", "leaves"}, {"birch"}, {}};
    const Materials materials = woods.materials();
    // Its oak has planks, its birch none; the outside package's frost and mushroom woods count untested.
    const std::vector<std::string> known = {
        "default:wood",        "moretrees:oak_planks",   "ethereal:willow_wood",   "ethereal:frost_wood",
        "ethereal:frost_wood", "ethereal:mushroom_pore", "ethereal:mushroom_pore", "ethereal:mushroom_pore"};
    std::set<std::string> drawn;
    for (int seed = 0; seed < 40; ++seed) {
        ReplacementList list;
        Random source(seed);
        const std::optional<std::string> chosen =
            materials.replace_materials(list, source, {"default:wood"}, {""}, {"default:wood"}, "");
        // Replays the choice with a second generator of the same seed: it must take one draw over
        // the eight entries, counted from 1. A draw of 2 gives known[1], the oak planks. Order and
        // repeats in known both matter; ethereal:mushroom_pore has three chances in eight.
        Random replay(seed);
        EXPECT_EQ(chosen, known[replay.integer(1, static_cast<int>(known.size())) - 1]) << seed;
        drawn.insert(chosen.value_or(""));
    }
    EXPECT_TRUE(drawn.contains("moretrees:oak_planks"));

    // Without the tree package, or where a choice holds no plain planks, no outside wood joins.
    Palette plain({"default:wood", "moretrees:oak_planks"});
    ReplacementList list;
    Random source(1);
    // The oak planks are registered, but treelist is unset and ethereal is not installed, so
    // default:wood is the single candidate and any seed gives it.
    EXPECT_EQ(plain.materials().replace_materials(list, source, {"default:wood"}, {""}, {"default:wood"}, ""),
              "default:wood");
    Random again(1);
    // Back in the world with outside woods: clay is not registered there and the choice names no
    // default:wood, so nothing is left to draw from.
    EXPECT_EQ(materials.replace_materials(list, again, {"default:clay"}, {""}, {"default:clay"}, ""),
              std::nullopt);
}

TEST(Materials, ObsidianGlassTakesADrawWhetherOrNotItExists) {
    for (int seed = 0; seed < 20; ++seed) {
        Palette with({"default:obsidian_glass"});
        Palette without({});
        // Both generators start alike. If the glass took a draw only where its node exists, later
        // draws of the two runs would drift apart and the lists would differ in more than glass.
        Random first(seed);
        Random second(seed);
        ReplacementList glazed = with.materials().replacements_velm(first, {});
        const ReplacementList plain = without.materials().replacements_velm(second, {});
        std::erase_if(glazed, [](const auto& pair) { return pair.first == "default:glass"; });
        EXPECT_EQ(glazed, plain) << seed;
    }
}

TEST(Materials, MedievalFloorsAndCobbleBringTheirSlabs) {
    // A wooden floor takes wooden slabs; cobble without slabs of its own takes sandstone's.
    Palette savanna({"qv:savannawood", "default:stone"});
    Random source(8);
    const ReplacementList wooden = savanna.materials().replacements_medieval(source, {});
    EXPECT_TRUE(has_pair(wooden, "default:sandstone", "qv:savannawood"));
    // This world does not register stairs:slab_wood, yet it is expected: the slab of a wooden
    // floor is used without a test that it exists.
    EXPECT_TRUE(has_pair(wooden, "stairs:slab_sandstone", "stairs:slab_wood"));
    EXPECT_TRUE(has_pair(wooden, "default:cobble", "default:stone"));
    EXPECT_TRUE(has_pair(wooden, "stairs:slab_cobble", "stairs:slab_sandstone"));
    EXPECT_TRUE(has_pair(wooden, "moreblocks:slab_cobble", "stairs:slab_sandstone"));
    // The bell package is not installed here, so the bell becomes a gold block; the second world
    // has the package and keeps bell:bell.
    EXPECT_TRUE(has_pair(wooden, "bell:bell", "default:goldblock"));
    EXPECT_TRUE(has_pair(wooden, "default:glass", "air"));

    // A floor that stays sandstone needs no slab, and plain cobble keeps its own.
    Palette sandstone({"default:sandstone", "default:cobble", "stairs:slab_cobble"}, {"bell"});
    int kept_floors = 0;
    int kept_cobble = 0;
    for (int seed = 0; seed < 30; ++seed) {
        Random again(seed);
        const ReplacementList plain = sandstone.materials().replacements_medieval(again, {});
        EXPECT_FALSE(has_old(plain, "bell:bell"));
        if (!has_old(plain, "default:sandstone")) {
            ++kept_floors;
            EXPECT_FALSE(has_old(plain, "stairs:slab_sandstone")) << seed;
        }
        if (!has_old(plain, "default:cobble")) {
            ++kept_cobble;
            EXPECT_FALSE(has_old(plain, "stairs:slab_cobble")) << seed;
            EXPECT_TRUE(has_pair(plain, "moreblocks:slab_cobble", "stairs:slab_cobble")) << seed;
        }
    }
    // Without these counts the loop would pass even if no seed kept its floor or its cobble, as
    // the checks under the conditions would never have run.
    EXPECT_GT(kept_floors, 0);
    EXPECT_GT(kept_cobble, 0);
}

TEST(Materials, EveryVillageGetsTheCommonPairsThenItsTypesThenTheRenamesAndTheTameLavaOnce) {
    Palette palette({"default:wood"});
    // A single wood in the group fixes the tent's wood step for any seed. The world does not
    // register that wood, so the name comes from the group alone.
    palette.groups.woods = {"default:pine_wood"};
    const Materials materials = palette.materials();
    // Of the steps that could fill the groups, only the construction of Materials has run by now,
    // so it is what enters the renames.
    EXPECT_EQ(palette.groups.global.at("farming:soil_wet"), "tarrowfold:soil");
    EXPECT_EQ(palette.groups.global.at("default:river_water_source"), "default:water_source");
    EXPECT_EQ(palette.groups.global.at("cottages:bed_head"), "beds:fancy_bed_top");

    VillageTypeData types;
    // The function gets the list with the common pairs already in it and must return it with its
    // own added. It dereferences source, so the caller has to pass a generator.
    types["tent"].replacement_function = [&](std::string_view, Random* source, ReplacementList list) {
        return materials.replacements_tent(*source, std::move(list));
    };
    Random source(1);
    ReplacementList list = materials.get_replacement_list("tent", source, types);
    EXPECT_EQ(list.front(), (std::pair<std::string, std::string>("default:dirt", "default:dirt_with_grass")));
    EXPECT_TRUE(has_pair(list, "doors:door_wood_b_1", "doors:door_wood_a"));
    EXPECT_TRUE(has_pair(list, "glasspanes:wool_pane", "cottages:wool_tent"));
    EXPECT_TRUE(has_pair(list, "wood step", "default:pine_wood"));
    Random untyped(1);
    // No entry in types has this name, which leaves the common pairs alone: with no renames from
    // StandInGroups, five is their exact number.
    EXPECT_EQ(materials.get_replacement_list("nowhere", untyped, types).size(), 5);

    // Two pairs for one old name: the table holds one entry per old name, and the later pair,
    // "air", is the one that stays.
    list.emplace_back("default:glass", "default:obsidian_glass");
    list.emplace_back("default:glass", "air");
    const ReplacementMap table = materials.get_replacement_table(list);
    // Taken after the first call, so that call may lengthen the list; a second call on the same
    // list must not.
    const std::size_t length = list.size();
    EXPECT_EQ(table.at("default:lava_source"), "tarrowfold:lava_source_tamed");
    EXPECT_EQ(table.at("default:lava_flowing"), "tarrowfold:lava_flowing_tamed");
    EXPECT_EQ(table.at("default:glass"), "air");
    EXPECT_FALSE(table.contains("default:torch"));
    materials.get_replacement_table(list);
    EXPECT_EQ(list.size(), length);
}

TEST(Materials, RenamesFollowTheFirstPairOfTheirNewNameAndSkipWhatTheListRenamesAlready) {
    const Content content;
    std::map<std::string, std::string, std::less<>> renames;
    BaseMaterialGroups groups(content, renames);
    // In the order of their old names: "a" is in the list already; "b" goes on to the first of two pairs
    // for "x"; "c" goes on to "b" as just added; "d" to a name that no pair has.
    for (const auto& [old_name, new_name] :
         {std::pair{"a", "z"}, std::pair{"b", "x"}, std::pair{"c", "b"}, std::pair{"d", "q"}}) {
        groups.add_global_replacement(old_name, new_name);
    }
    // "x" has two pairs on purpose: the renames take the first of them, while
    // get_replacement_table lets the last one win.
    const ReplacementList list = {{"x", "first"}, {"a", "kept"}, {"x", "second"}};
    // Order counts as well: the given pairs stay in front and the added ones follow by old name.
    // "c" finds "first" in the pair just added for "b", so it has to be handled after "b".
    EXPECT_EQ(
        groups.apply_global_replacements(list),
        (ReplacementList{
            {"x", "first"}, {"a", "kept"}, {"x", "second"}, {"b", "first"}, {"c", "first"}, {"d", "q"}}));
}

}  // namespace
}  // namespace tessalune::tarrowfold
