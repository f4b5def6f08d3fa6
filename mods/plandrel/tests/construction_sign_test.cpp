/*
 * Drives the construction sign as a player would: place it, walk its menu, choose a building, then
 * build, save or restore. The sign keeps its whole state in its node's metadata, so the tests send
 * form fields and afterwards read the metadata, the form, the chat and the nodes in the sign's
 * box. Starting a project first writes a backup of the land, which restoring later needs. Players
 * with creative get the building at once, while others get supports to fill and marks to dig. The
 * saving tests need two signs that face each other across the building.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/forms/parser.h"
#include "engine/world/world.h"
#include "mods/plandrel/sign_meta.h"
#include "mods/plandrel/tests/fixture.h"
#include "mods/tnt/tnt.h"

namespace tessalune::plandrel {
namespace {

using testing::Contains;
using testing::HasSubstr;

// Height of the stone floor; signs and nodes built on it start at ground + 1, which is 100.
constexpr int ground = 99;

/// A world whose `schems` folder held the test cottage when it started, with a stone floor to build on.
struct SignWorld : PlandrelWorld {
    SignWorld() {
        std::filesystem::create_directories(folder() / "schems");
        std::filesystem::copy_file(test_buildings / "cottage_1_90.vxm", folder() / "schems/cottage_1_90.vxm");
        // The cottage has to be in the folder when the world starts, or the menu would not list
        // it, so the game is restarted after the copy.
        game.restart();
        // Known land makes the later counts meaningful: one layer of stone, then twelve of air,
        // from 100 to 111.
        game.fill({{-12, ground, -12}, {20, ground, 20}}, "default:stone");
        game.fill({{-12, ground + 1, -12}, {20, ground + 12, 20}}, "air");
    }

    // Looked up on each call instead of being stored, so no helper holds a reference from before a
    // restart.
    BuildChest& chest() const { return plandrel().build_chest(); }
    World& map() const { return game.server().world; }
    SimulatedPlayer& join(const std::string& name) { return game.join(name, Vec3{0.5, ground + 1, -2.5}); }

    /// A sign placed by the player, facing them.
    Pos place_sign(SimulatedPlayer& player, Pos pos = {0, ground + 1, 0}) {
        player.place(ItemStack("plandrel:build"), pos);
        EXPECT_EQ(game.node(pos).name(), "plandrel:build");
        return pos;
    }
    // Hands the fields straight to the chest, whatever form the player has open. To test the way
    // through the open form, use submit() instead.
    void input(Pos sign, SimulatedPlayer& player, std::map<std::string, std::string, std::less<>> values) {
        chest().on_receive_fields(sign, Fields{std::move(values)}, player.player());
    }
    /// Through the menu to the cottage of the world's folder.
    void choose_cottage(Pos sign, SimulatedPlayer& player) {
        // Each choice goes one level deeper, so three steps back lead to the first page again.
        for (const char* entry : {"import from world", "-current world-", "cottage_1_90"}) {
            input(sign, player, {{"selection", entry}});
        }
    }
    NodeMeta& meta(Pos pos) const { return map().meta(pos); }
    // Both positions are dereferenced unchecked, so call this only for a sign where a building has
    // been chosen.
    Area box(Pos sign) const {
        return Area::between(*sign_meta::pos(meta(sign), "start_pos"),
                             *sign_meta::pos(meta(sign), "end_pos"));
    }
    // A name that does not occur in the area counts as 0.
    int count_in(const Area& area, std::string_view name) { return game.count(area)[std::string(name)]; }
};

// The rows show which value wins. A backup means a project, or a restoration if is_restore is set,
// even when the path names the save dialog. Without a backup, a building with a start position is
// a chosen building, whereas a building name alone still counts as browsing.
TEST(SignState, FollowsFromTheMetadataAlone) {
    SignWorld world;
    NodeMeta& meta = world.meta({0, 0, 0});
    const struct {
        std::string_view backup, building, start, path;
        int is_restore;
        SignState state;
    } cases[] = {
        {"", "", "", "", 0, SignState::browsing},
        {"", "a/house", "", "", 0, SignState::browsing},
        {"", "", "", R"(["save a building"])", 0, SignState::save_dialog},
        {"", "a/house", "(1,2,3)", R"(["main"])", 0, SignState::building_chosen},
        {"backup_x", "a/house", "(1,2,3)", "", 0, SignState::project},
        {"backup_x", "a/house", "(1,2,3)", R"(["save a building"])", 1, SignState::restoration},
    };
    for (const auto& [backup, building, start, path, is_restore, state] : cases) {
        meta.clear();
        meta.set_string("backup", backup);
        meta.set_string("building_name", building);
        meta.set_string("start_pos", start);
        meta.set_string("current_path", path);
        meta.set_int("is_restore", is_restore);
        EXPECT_EQ(sign_state(meta), state) << backup << " " << building << " " << path;
    }
}

TEST(ConstructionSign, IsPlacedOwnedAndKeepsItsNeedsToItself) {
    SignWorld world;
    auto& ann = world.join("ann");
    const Pos sign = world.place_sign(ann);
    NodeMeta& meta = world.meta(sign);
    EXPECT_EQ(meta.get_string("owner"), "ann");
    EXPECT_EQ(meta.get_string("village"), "BEISPIELSTADT");
    EXPECT_THAT(meta.get_string("formspec"), HasSubstr("import from world"));

    // Its own form's answer and the form sent again both reach the sign.
    ann.click(sign);
    // No position is given here, so the answer belongs to the sign whose form is open; the next
    // one names that same sign itself.
    ann.submit({{"selection", "import from world"}});
    EXPECT_EQ(sign_meta::path(meta), std::vector<std::string>{"import from world"});
    ann.submit({{"selection", "-current world-"}, {"pos2str", position_text(sign)}});
    EXPECT_EQ(sign_meta::path(meta).size(), 2u);

    // An answer that names another sign acts on none.
    auto& bob = world.join("bob");
    const Pos other = world.place_sign(bob, {4, ground + 1, 0});
    // The open form belongs to ann's sign but the field names bob's. Neither path may change:
    // bob's stays empty and ann's keeps its two levels.
    ann.submit({{"selection", "landscape backups"}, {"pos2str", position_text(other)}});
    EXPECT_TRUE(sign_meta::path(world.meta(other)).empty());
    EXPECT_EQ(sign_meta::path(meta).size(), 2u);
    // An entry is checked against what the current level offers, so a made-up one does not
    // lengthen the path.
    world.input(sign, ann, {{"selection", "no such entry"}});
    EXPECT_EQ(sign_meta::path(meta).size(), 2u) << "only what the level offers";

    // Nobody changes the list of needs.
    meta.inventory.set_size("needed", 48);
    meta.inventory.set_stack("needed", 0, ItemStack("default:wood 9"));
    ann->inventory.set_stack("main", 0, ItemStack("default:dirt"));
    // The three moves are out of the list, into it and within it. Each must report 0 items moved,
    // and the stack must still hold all nine.
    EXPECT_EQ(ann.transfer(node_slot(sign, "needed", 0), own_slot("main", 1)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(sign, "needed", 5)), 0);
    EXPECT_EQ(ann.transfer(node_slot(sign, "needed", 0), node_slot(sign, "needed", 1)), 0);
    EXPECT_EQ(meta.inventory.stack("needed", 0), ItemStack("default:wood 9"));
}

TEST(ConstructionSign, PagesALongMenuLevelAndKeepsThePageOnTheWayDown) {
    SignWorld world;
    auto& ann = world.join("ann");
    const Pos sign = world.place_sign(ann);
    // Two digits keep the order of the captions as text equal to their order as numbers, so 01
    // comes first and 25 last. With 24 entries to a page, the 25th stands alone on the second.
    for (int option = 1; option <= 25; ++option) {
        world.chest().cache.add_entry({"main", "long", fmt::format("{:02}", option), "deeper", "x"});
    }
    // Reads the form that is open at the time of the call, so it can be used again after each
    // input. An element named selection that is not a button would make std::get throw.
    const auto selections = [&] {
        std::vector<std::string> captions;
        for (const FormElement& element : parse_form(ann.form()).elements) {
            if (element.name == "selection") {
                captions.push_back(std::get<element::Button>(element.kind).label);
            }
        }
        return captions;
    };
    world.input(sign, ann, {{"selection", "main"}});
    world.input(sign, ann, {{"selection", "long"}});
    EXPECT_EQ(selections().size(), 24u);
    EXPECT_THAT(ann.form(), HasSubstr("Showing 1-24/25"));
    world.input(sign, ann, {{"next", "next"}});
    // The second step has no page to go to and stays on page two, which is why a single prev below
    // is enough to reach 01.
    world.input(sign, ann, {{"next", "next"}});
    EXPECT_THAT(selections(), testing::ElementsAre("25")) << "no page beyond the last";
    EXPECT_THAT(ann.form(), HasSubstr("Showing 25-25/25"));
    world.input(sign, ann, {{"prev", "prev"}});
    EXPECT_EQ(selections().front(), "01");
    // This option holds the single entry "deeper", so the next level is a short one.
    world.input(sign, ann, {{"selection", "03"}});
    EXPECT_THAT(ann.form(), HasSubstr("button[4,2.5;4,0.5;selection;deeper]"))
        << "a level of fewer than nine stands in the middle column";
}

TEST(ConstructionSign, SelectsAKeyThatItsLevelOffersAsItsOnlyEntry) {
    SignWorld world;
    auto& ann = world.join("ann");
    const Pos sign = world.place_sign(ann);
    // The list is text with one file per line, and the key is the file's name without its ending.
    // No such file was created, so the sign accepts the key but then reports that it cannot read
    // the building.
    world.chest().cache.add_files_to_menu("tower.vxm\n", "");
    world.input(sign, ann, {{"selection", "main"}});
    EXPECT_THAT(ann.form(), HasSubstr("selection;tower]"));
    world.input(sign, ann, {{"selection", "tower"}});
    EXPECT_EQ(world.meta(sign).get_string("building_name"), "tower");
    EXPECT_THAT(ann.form(), HasSubstr("Unable to read data file of this building."));
}

TEST(ConstructionSign, OnlyItsOwnerDigsItAndOnlyWithoutABuilding) {
    SignWorld world;
    auto& ann = world.join("ann");
    auto& bob = world.join("bob");
    const Pos sign = world.place_sign(ann);
    // The node's own rule is called directly, so no digging takes place and one sign can be asked
    // again and again.
    const NodeDef& def = world.game.server().content.node(world.game.server().content.id("plandrel:build"));
    EXPECT_FALSE(def.can_dig(sign, bob.player()));
    EXPECT_THAT(bob.chat_lines, Contains("This building chest belongs to ann. You can't take it."));
    world.choose_cottage(sign, ann);
    // Even the owner is refused while a building is chosen; stepping back clears it and allows
    // digging.
    EXPECT_FALSE(def.can_dig(sign, ann.player()));
    world.input(sign, ann, {{"back", "Back"}});
    EXPECT_TRUE(def.can_dig(sign, ann.player()));
    // A sign without an owner can be dug by anyone, even with a building name set.
    world.meta(sign).set_string("owner", "");
    world.meta(sign).set_string("building_name", "x");
    EXPECT_TRUE(def.can_dig(sign, bob.player()));
}

/// The outside package of pushing machines, which learns what it may not push.
struct Mesecons : Package, PushingMachines {
    using Package::Package;
    // Copies the name into a string, since the view need not outlive the call.
    void register_mvps_stopper(std::string_view node_name) override { stoppers.emplace_back(node_name); }
    std::vector<std::string> stoppers;
};

TEST(ConstructionSign, StaysWhereItStandsThroughBlastsAndPushingMachines) {
    SignWorld world;
    auto& ann = world.join("ann");
    const Pos sign = world.place_sign(ann);
    world.choose_cottage(sign, ann);
    // This wood is the control: it stands as near to the blast as the sign's other neighbours, and
    // if it survived, the sign's survival would prove nothing.
    world.game.set_node(sign + Pos{1, 0, 0}, "default:wood");
    // The centre is one node in front of the sign, so a radius of 3 covers both the sign and the
    // wood.
    world.game.package<tnt::Tnt>().boom((sign - Pos{0, 0, 1}).center(),
                                        {.radius = 3, .explode_center = true});
    EXPECT_NE(world.game.node(sign + Pos{1, 0, 0}).name(), "default:wood") << "the blast reached the sign";
    EXPECT_EQ(world.game.node(sign).name(), "plandrel:build");
    EXPECT_EQ(world.meta(sign).get_string("owner"), "ann");
    EXPECT_EQ(sign_state(world.meta(sign)), SignState::building_chosen);

    // A second game with the pushing machines installed, to see that the sign is registered with
    // them and that nothing else is.
    PlandrelWorld with_machines(game_with(package_entry<Mesecons>("mesecon")));
    EXPECT_THAT(with_machines.game.package<Mesecons>().stoppers, testing::ElementsAre("plandrel:build"));
}

TEST(ConstructionSign, PlacesAndRestoresDirectlyForCreative) {
    SignWorld world;
    auto& ann = world.join("ann");
    ann.grant("creative");
    const Pos sign = world.place_sign(ann);
    world.choose_cottage(sign, ann);
    NodeMeta& meta = world.meta(sign);
    ASSERT_EQ(sign_state(meta), SignState::building_chosen);
    const Area box = world.box(sign);
    // The product is the same whichever way the cottage is turned: 5 * 6 = 6 * 5 = 30.
    EXPECT_EQ(box.size().x * box.size().z, 30) << "the cottage's footprint";
    // The sign has to stay outside the box, or the building would be set over it.
    EXPECT_FALSE(box.contains(sign));

    // A chest of the land, which the building stands over.
    const Pos land_chest = box.min + Pos{0, 1, 0};
    world.game.set_node(land_chest, "default:chest");
    // The apples make the backup carry contents as well as nodes, and they are looked for again
    // after restoring.
    world.meta(land_chest).inventory.set_stack("main", 0, ItemStack("default:apple 3"));

    world.input(sign, ann, {{"proceed_with_scaffolding", "Proceed"}});
    const std::string backup = meta.get_string("backup");
    // The name joins the owner and the lowest corner of the box, so it is unique to this place.
    EXPECT_EQ(backup, fmt::format("backup_ann_{}:{}:{}_0_0", box.min.x, box.min.y, box.min.z));
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "schems" / (backup + ".vxm")));
    // Node contents are kept in a second file beside the nodes.
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "schems" / (backup + ".meta")));
    EXPECT_EQ(sign_state(meta), SignState::project);
    // Creative gets real nodes at once: no support remains and nothing is left to place.
    EXPECT_GT(world.count_in(box, "default:cobble"), 20);
    EXPECT_EQ(world.count_in(box, "plandrel:support_setup"), 0);
    EXPECT_EQ(meta.get_int("nodes_to_place"), 0);
    const std::vector<Pos> chests = world.map().find_nodes_in_area(box, "default:chest");
    ASSERT_FALSE(chests.empty());
    for (const Pos chest : chests) {
        EXPECT_TRUE(world.meta(chest).inventory.is_empty("main")) << "nothing of the land's chest stays";
        // Puts something into the building's chests, so that the restoring below has contents to
        // remove.
        world.meta(chest).inventory.set_stack("main", 1, ItemStack("default:stick"));
    }

    // Saved from the project's page, the new building takes the project's place in the same box.
    world.input(sign, ann, {{"save_file_as", "Save current building as.."}});
    // Takes over the dialog's own values, as a client that sends the form back would, and then
    // changes only the name. The map's type is the one input() takes, so it can be moved in.
    std::map<std::string, std::string, std::less<>> save;
    for (const FormElement& element : parse_form(ann.form()).elements) {
        if (const auto* input = std::get_if<element::TextInput>(&element.kind)) {
            save[element.name] = input->text;
        }
    }
    EXPECT_EQ(save["save_as_filename"], "cottage_1_90");
    save["save_as_filename"] = "copy";
    save["save_as"] = "Save";
    const std::string rotate = meta.get_string("rotate");
    // A deliberately wrong turn, to prove that saving writes the value anew instead of leaving it
    // as it was.
    meta.set_string("rotate", "45");
    world.input(sign, ann, std::move(save));
    EXPECT_EQ(meta.get_string("building_name"), "schems/copy_1_90");
    EXPECT_EQ(sign_state(meta), SignState::project);
    EXPECT_EQ(world.box(sign), box);
    EXPECT_EQ(meta.get_string("rotate"), rotate) << "the turn follows the new building";

    // The backup is still the one made before the cottage was built, so this brings back the land
    // and not the first building.
    world.input(sign, ann, {{"restore_backup", "Restore original landscape"}});
    EXPECT_THAT(ann.chat_lines, Contains("Successfully restored backup of landscape."));
    EXPECT_EQ(world.count_in(box, "default:cobble"), 0);
    EXPECT_EQ(world.game.node(land_chest).name(), "default:chest");
    EXPECT_EQ(world.meta(land_chest).inventory.stack("main", 0), ItemStack("default:apple 3"));
    for (const Pos chest : chests) {
        // The land's own chest may stand at one of these positions and has its contents back, so
        // it is left out of the check.
        if (chest != land_chest) {
            EXPECT_FALSE(world.meta(chest).inventory.size("main"))
                << "the building's chest is gone, contents too";
        }
    }
    EXPECT_EQ(meta.get_string("backup"), "");
    // With the backup name gone but the building and its box still set, the sign falls back to the
    // chosen building.
    EXPECT_EQ(sign_state(meta), SignState::building_chosen);
}

TEST(ConstructionSign, KeepsItsBuildingWhereverTheWorldLies) {
    // Older builds keyed the world's own files by the folder's absolute path: the one the world has, or one
    // it had before it was moved or opened from another checkout.
    SignWorld world;
    // The key used to be the absolute path without the file's ending.
    const std::string here = world.folder().string() + "/schems/cottage_1_90";
    for (const std::string& old_key : {here, std::string("/home/old/worlds/meadow/schems/cottage_1_90")}) {
        SCOPED_TRACE(old_key);
        auto& ann = world.join("ann");
        ann.grant("creative");
        const Pos sign = world.place_sign(ann);
        world.choose_cottage(sign, ann);
        NodeMeta& chosen = world.meta(sign);
        EXPECT_EQ(chosen.get_string("building_name"), "schems/cottage_1_90");
        std::vector<std::string> path = sign_meta::path(chosen);
        ASSERT_FALSE(path.empty());
        // The last step of the path is the building's key, so the path and building_name must both
        // be changed to look like old data.
        path.back() = old_key;
        sign_meta::set_path(chosen, path);
        chosen.set_string("building_name", old_key);
        // The old values have to survive being saved and loaded, so the sign is used only after a
        // restart. The player joins again and the metadata is fetched anew.
        world.game.restart();

        auto& again = world.join("ann");
        const Area box = world.box(sign);
        world.input(sign, again, {{"proceed_with_scaffolding", "Proceed"}});
        NodeMeta& meta = world.meta(sign);
        EXPECT_EQ(sign_state(meta), SignState::project);
        EXPECT_GT(world.count_in(box, "default:cobble"), 20);
        // Proceeding finds the building by the part of the path that starts at schems and stores
        // that short key in both places.
        EXPECT_EQ(meta.get_string("building_name"), "schems/cottage_1_90");
        EXPECT_EQ(sign_meta::path(meta).back(), "schems/cottage_1_90");

        world.input(sign, again, {{"restore_backup", "Restore original landscape"}});
        EXPECT_EQ(world.count_in(box, "default:cobble"), 0);
        // The second round uses the same spot and the same player name, so the land, the sign and
        // the player are all cleared away.
        world.game.set_node(sign, "air");
        world.game.leave(again);
    }
    // A key that this world lists stays as it is, wherever it points.
    world.chest().cache.add_files_to_menu("/srv/game/mods/mymod/schems/house.vxm", "");
    EXPECT_EQ(world.chest().cache.current_key("/srv/game/mods/mymod/schems/house"),
              "/srv/game/mods/mymod/schems/house");
    // This path is not in the menu and does not run through a schems folder, so it comes back as
    // it was given.
    EXPECT_EQ(world.chest().cache.current_key("/srv/game/mods/mymod/house"), "/srv/game/mods/mymod/house");
}

TEST(ConstructionSign, BuildsAtOnceInACreativeWorldWithoutThePrivilege) {
    SignWorld world;
    // A creative world: the game's creative test answers yes for everyone, privilege or not.
    world.game.server().actions.is_creative = [](const std::string&) { return true; };
    auto& bob = world.join("bob");
    // Rules out the privilege as the reason, so that the building below can only come from the
    // world's creative test.
    ASSERT_FALSE(bob->has_privilege("creative"));
    const Pos sign = world.place_sign(bob);
    world.choose_cottage(sign, bob);
    world.input(sign, bob, {{"proceed_with_scaffolding", "Proceed"}});
    NodeMeta& meta = world.meta(sign);
    const Area box = world.box(sign);
    EXPECT_GT(world.count_in(box, "default:cobble"), 20);
    EXPECT_EQ(world.count_in(box, "plandrel:support_setup"), 0);
    EXPECT_EQ(meta.get_int("nodes_to_place"), 0);

    world.input(sign, bob, {{"restore_backup", "Restore original landscape"}});
    EXPECT_THAT(bob.chat_lines, Contains("Successfully restored backup of landscape."));
    EXPECT_EQ(world.count_in(box, "default:cobble"), 0);
}

TEST(ConstructionSign, GivesAPlayerWithoutCreativeAProjectToBuildByHand) {
    SignWorld world;
    auto& bob = world.join("bob");
    const Pos sign = world.place_sign(bob);
    world.choose_cottage(sign, bob);
    // A chest of the land, which stands until it is dug.
    const Pos land_chest = world.box(sign).min + Pos{0, 1, 0};
    // Set before the project starts, so the chest is part of the land that the scaffolding has to
    // deal with.
    world.game.set_node(land_chest, "default:chest");
    world.meta(land_chest).inventory.set_stack("main", 0, ItemStack("default:apple 3"));
    world.input(sign, bob, {{"proceed_with_scaffolding", "Proceed"}});
    NodeMeta& meta = world.meta(sign);
    ASSERT_EQ(sign_state(meta), SignState::project);
    const Area box = world.box(sign);
    // Scaffolding only marks what is in the way, so the chest and its apples are untouched.
    EXPECT_EQ(world.meta(land_chest).inventory.stack("main", 0), ItemStack("default:apple 3"));
    EXPECT_GT(world.count_in(box, "plandrel:support_setup"), 20);
    EXPECT_EQ(world.count_in(box, "default:cobble"), 0);
    EXPECT_GT(meta.get_int("nodes_to_place"), 20);
    int listed = 0;
    bool asks_for_beds_once = false;
    for (const ItemStack& stack : meta.inventory.list("needed")) {
        listed += stack.count();
        asks_for_beds_once |= stack.name() == "beds:bed_bottom" && stack.count() == 1;
    }
    // The list of needs and the counter must agree: the stack sizes add up to the number of nodes
    // still to place.
    EXPECT_EQ(listed, meta.get_int("nodes_to_place"));
    EXPECT_TRUE(asks_for_beds_once) << "one bed item sets both halves";
    EXPECT_THAT(parse_form(bob.form()).elements,
                Contains(testing::Field(&FormElement::name, "proceed_with_scaffolding")));

    // One configured support on the floor, filled with the cobble it asks for.
    std::optional<Pos> cobble;
    for (const Pos pos : world.map().find_nodes_in_area(box, "plandrel:support_setup")) {
        // Looks for a support with no other support beneath it. A click fills the lowest support
        // of a column, so with a higher one the cobble would be offered to another node.
        if (world.meta(pos).get_string("node_wanted") == "default:cobble" &&
            !world.game.node(pos - Pos{0, 1, 0}).is("plandrel:support_setup")) {
            cobble = pos;
            break;
        }
    }
    ASSERT_TRUE(cobble);
    // The call returns what is left in the hand: 5 - 1 = 4.
    const ItemStack left =
        world.chest().place_node_using_support_setup(*cobble, bob.player(), ItemStack("default:cobble 5"));
    EXPECT_EQ(left, ItemStack("default:cobble 4"));
    EXPECT_EQ(world.game.node(*cobble).name(), "default:cobble");
    EXPECT_THAT(bob.chat_lines, Contains("Placed Cobblestone."));

    // An update counts one node less to place; going back to restoring makes a project of the land.
    const int before = meta.get_int("nodes_to_place");
    world.input(sign, bob, {{"proceed_with_scaffolding", "Check project status/update"}});
    // The update compares the box with the building again and finds the one cobble that was
    // placed.
    EXPECT_EQ(meta.get_int("nodes_to_place"), before - 1);
    world.input(sign, bob, {{"restore_backup", "Restore original landscape"}});
    EXPECT_THAT(bob.chat_lines, Contains("New goal: Restore the original landscape."));
    EXPECT_EQ(sign_state(meta), SignState::restoration);
    // In the restoration the goal is the old land, so what was built now counts as something to
    // dig.
    EXPECT_GT(meta.get_int("nodes_to_dig"), 0) << "the cobble placed is in the way";
    world.input(sign, bob, {{"yes_abort_project", "Yes"}});
    // Aborting removes supports and marks alike, and the sign goes back to the chosen building.
    EXPECT_EQ(world.count_in(box, "plandrel:support_setup") + world.count_in(box, "plandrel:dig_here"), 0);
    EXPECT_EQ(sign_state(meta), SignState::building_chosen);
}

TEST(ConstructionSign, StartsNoProjectForAStrangerOrInProtectedLandOrWithoutABackup) {
    SignWorld world;
    auto& ann = world.join("ann");
    auto& bob = world.join("bob");
    // Both have creative, so a refusal can only be due to ownership or protection.
    ann.grant("creative");
    bob.grant("creative");
    const Pos sign = world.place_sign(ann);
    world.choose_cottage(sign, ann);
    const Area box = world.box(sign);
    NodeMeta& meta = world.meta(sign);

    // Being allowed to build is not enough: no backup is written and no node is set for someone
    // else's sign.
    world.input(sign, bob, {{"proceed_with_scaffolding", "Proceed"}});
    EXPECT_THAT(bob.chat_lines, Contains(HasSubstr("Only the owner, namely ann")));
    EXPECT_EQ(meta.get_string("backup"), "");
    EXPECT_EQ(world.count_in(box, "default:cobble"), 0);

    // A single protected node, the box's upper corner, is enough to stop the whole project.
    world.game.protect({box.max, box.max}, "carl");
    world.input(sign, ann, {{"proceed_with_scaffolding", "Proceed"}});
    EXPECT_EQ(meta.get_string("backup"), "");
    EXPECT_EQ(world.count_in(box, "default:cobble"), 0);

    // A backup that cannot be written: a folder stands where its file would go.
    SignWorld unwritable;
    auto& cy = unwritable.join("cy");
    cy.grant("creative");
    const Pos cy_sign = unwritable.place_sign(cy);
    unwritable.choose_cottage(cy_sign, cy);
    const Area cy_box = unwritable.box(cy_sign);
    // The name follows the same pattern as a real backup, built from this box's lowest corner, so
    // the folder sits exactly where the file would be opened for writing.
    std::filesystem::create_directories(
        unwritable.folder() / "schems" /
        fmt::format("backup_cy_{}:{}:{}_0_0.vxm", cy_box.min.x, cy_box.min.y, cy_box.min.z));
    unwritable.input(cy_sign, cy, {{"proceed_with_scaffolding", "Proceed"}});
    EXPECT_EQ(unwritable.meta(cy_sign).get_string("backup"), "");
    EXPECT_EQ(unwritable.count_in(cy_box, "default:cobble"), 0);
    EXPECT_THAT(cy.chat_lines, Contains(HasSubstr("could not be written")));
    // The announcement must not come before the backup has been written; a failed backup ends the
    // attempt with only the error.
    EXPECT_THAT(cy.chat_lines, testing::Not(Contains(HasSubstr("CREATING"))));
}

TEST(Scaffolding, SuppliesBucketsSeedsAndBedsAsOneItem) {
    SignWorld world;
    auto& bob = world.join("bob");
    const Content& content = world.game.server().content;
    BuildChest& chest = world.chest();
    // Sets a support and its wish directly, so that each case below can be tested without a sign
    // or a whole building.
    const auto configure = [&](Pos pos, std::string_view wanted, int param2) {
        world.game.set_node(pos, "plandrel:support_setup");
        world.plandrel().building_placement.setup_scaffolding(pos, content.id(wanted),
                                                              static_cast<std::uint8_t>(param2));
    };

    const Pos water = {2, ground + 1, 2};
    configure(water, "default:water_source", 0);
    bob->inventory.set_list("main", {ItemStack("bucket:bucket_water")});
    // The hand is empty, so the bucket is taken from the inventory, and the empty one is put back
    // there.
    EXPECT_EQ(chest.place_node_using_support_setup(water, bob.player(), {}), ItemStack());
    EXPECT_EQ(world.game.node(water).name(), "default:water_source");
    EXPECT_EQ(bob.count("bucket:bucket_empty"), 1);
    EXPECT_EQ(bob.count("bucket:bucket_water"), 0);

    const Pos wheat = {4, ground + 1, 2};
    world.game.set_node(wheat - Pos{0, 1, 0}, "default:dirt");
    configure(wheat, "farming:wheat_8", 0);
    // One of the two seeds is used. The seed yields the full-grown plant that is wanted, and the
    // dirt beneath becomes wet soil.
    EXPECT_EQ(chest.place_node_using_support_setup(wheat, bob.player(), ItemStack("farming:seed_wheat 2")),
              ItemStack("farming:seed_wheat"));
    EXPECT_EQ(world.game.node(wheat).name(), "farming:wheat_8");
    EXPECT_EQ(world.game.node(wheat - Pos{0, 1, 0}).name(), "farming:soil_wet");

    const Pos bed = {6, ground + 1, 6};
    // A param2 of 1 points along x, so the other half goes to the neighbour at x + 1 and gets the
    // same param2.
    configure(bed, "beds:bed_bottom", 1);
    EXPECT_EQ(chest.place_node_using_support_setup(bed, bob.player(), ItemStack("beds:bed_bottom")),
              ItemStack());
    EXPECT_EQ(world.game.node(bed).name(), "beds:bed_bottom");
    EXPECT_EQ(world.game.node(bed + Pos{1, 0, 0}).name(), "beds:bed_top");
    EXPECT_EQ(world.game.node(bed + Pos{1, 0, 0}).param2, 1);

    // A door's upper half, which no item stands for, comes with the door.
    const Pos door = {2, ground + 1, 6};
    configure(door, "doors:door_wood_a", 2);
    configure(door + Pos{0, 1, 0}, "doors:hidden", 3);
    // The click is on the upper support, yet one door item fills both: the lower half is set as
    // configured and the upper one keeps its own param2 of 3.
    EXPECT_EQ(
        chest.place_node_using_support_setup(door + Pos{0, 1, 0}, bob.player(), ItemStack("doors:door_wood")),
        ItemStack());
    EXPECT_EQ(world.game.node(door).name(), "doors:door_wood_a");
    EXPECT_EQ(world.game.node(door + Pos{0, 1, 0}), Node(content.node(content.id("doors:hidden")), 3));
    // The filled node must not keep the support's wish in its metadata.
    EXPECT_EQ(world.meta(door + Pos{0, 1, 0}).get_string("node_wanted"), "");
    // And where the door stood without it, its upper half asks for nothing.
    configure(door + Pos{0, 1, 0}, "doors:hidden", 3);
    EXPECT_EQ(chest.place_node_using_support_setup(door + Pos{0, 1, 0}, bob.player(), {}), ItemStack());
    EXPECT_EQ(world.game.node(door + Pos{0, 1, 0}).name(), "doors:hidden");

    // The other half never replaces a chest, and is never set into protected land.
    const Pos blocked = {6, ground + 1, 9};
    world.game.set_node(blocked + Pos{1, 0, 0}, "default:chest");
    configure(blocked, "beds:bed_bottom", 1);
    // A bed needs both nodes, so when the second is taken nothing is set: the item comes back and
    // the support stays.
    EXPECT_EQ(chest.place_node_using_support_setup(blocked, bob.player(), ItemStack("beds:bed_bottom")),
              ItemStack("beds:bed_bottom"));
    EXPECT_EQ(world.game.node(blocked).name(), "plandrel:support_setup");
    EXPECT_EQ(world.game.node(blocked + Pos{1, 0, 0}).name(), "default:chest");
    const Pos guarded = {10, ground + 1, 9};
    // Only the neighbour is protected, not the support itself, so the check has to look at the
    // second half's place as well.
    world.game.protect({guarded + Pos{1, 0, 0}, guarded + Pos{1, 0, 0}}, "carl");
    configure(guarded, "beds:bed_bottom", 1);
    EXPECT_EQ(chest.place_node_using_support_setup(guarded, bob.player(), ItemStack("beds:bed_bottom")),
              ItemStack("beds:bed_bottom"));
    EXPECT_EQ(world.game.node(guarded + Pos{1, 0, 0}).name(), "air");

    // Nothing is set, nor farmland made, in land protected against the clicker.
    const Pos guarded_stone = {12, ground + 1, 2};
    world.game.protect({guarded_stone, guarded_stone}, "carl");
    configure(guarded_stone, "default:stone", 0);
    EXPECT_EQ(chest.place_node_using_support_setup(guarded_stone, bob.player(), ItemStack("default:stone")),
              ItemStack("default:stone"));
    EXPECT_EQ(world.game.node(guarded_stone).name(), "plandrel:support_setup");
    const Pos guarded_soil = {14, ground + 1, 2};
    world.game.set_node(guarded_soil - Pos{0, 1, 0}, "default:dirt");
    // Here the dirt below the plant is protected while the plant's own place is free. Since the
    // dirt would have to become soil, the seed is refused as a whole.
    world.game.protect({guarded_soil - Pos{0, 1, 0}, guarded_soil - Pos{0, 1, 0}}, "carl");
    configure(guarded_soil, "farming:wheat_8", 0);
    EXPECT_EQ(
        chest.place_node_using_support_setup(guarded_soil, bob.player(), ItemStack("farming:seed_wheat")),
        ItemStack("farming:seed_wheat"));
    EXPECT_EQ(world.game.node(guarded_soil - Pos{0, 1, 0}).name(), "default:dirt");

    // A column fills from its lowest support; one without its wish becomes air.
    const Pos top = {8, ground + 3, 2};
    configure(top - Pos{0, 2, 0}, "default:wood", 0);
    configure(top - Pos{0, 1, 0}, "default:glass", 0);
    configure(top, "default:glass", 0);
    // Wood but no glass: the lowest support can be filled and the one above it cannot.
    bob->inventory.set_list("main", {ItemStack("default:wood 3")});
    // The click is on the top support, but the wood goes two nodes lower, to the bottom of the
    // column.
    chest.place_node_using_support_setup(top, bob.player(), {});
    EXPECT_EQ(world.game.node(top - Pos{0, 2, 0}).name(), "default:wood");
    EXPECT_EQ(chest.place_node_using_support_setup(top, bob.player(), {}), ItemStack());
    EXPECT_THAT(bob.chat_lines, Contains("You have no Glass [default:glass]."));
    // The top has lost its wish, but the middle support is lower and still asks for glass, so it
    // stays. Only when its own wish is cleared does the next click turn it to air.
    world.meta(top).clear();
    chest.place_node_using_support_setup(top, bob.player(), {});
    EXPECT_EQ(world.game.node(top - Pos{0, 1, 0}).name(), "plandrel:support_setup");
    world.meta(top - Pos{0, 1, 0}).clear();
    chest.place_node_using_support_setup(top, bob.player(), {});
    EXPECT_EQ(world.game.node(top - Pos{0, 1, 0}).name(), "air");
}

TEST(Scaffolding, IsCraftedFromTwoSticks) {
    SignWorld world;
    EXPECT_EQ(world.game.craft({{"default:stick", "", "default:stick"}}), ItemStack("plandrel:support 4"));
}

TEST(Scaffolding, DigsAColumnFromTheTopDown) {
    SignWorld world;
    auto& bob = world.join("bob");
    const Content& content = world.game.server().content;
    const Pos mark = {3, ground + 3, 3};
    world.game.set_node(mark - Pos{0, 2, 0}, "default:dirt");  // wrong
    world.game.set_node(mark - Pos{0, 1, 0}, "default:wood");  // right, and named by no triple
    world.game.set_node(mark, "plandrel:dig_here");
    // Each triple holds a height, the wanted node and its param2. It asks for cobble at the lowest
    // of the three nodes, two below the mark.
    world.meta(mark).set_string(
        "node_wanted_down_there",
        serialize(Value::list({Value::list({mark.y - 2, content.id("default:cobble"), 0})})));
    bob.wield(ItemStack("default:shovel_steel"));
    ItemStack stack = bob->wielded_item();
    // The wood in between is named by no triple and counts as right, so the first click digs past
    // it and takes out the dirt.
    world.chest().dig_node_using_dig_here_indicator(mark, bob.player(), stack);
    EXPECT_EQ(world.game.node(mark - Pos{0, 2, 0}).name(), "air");
    EXPECT_EQ(bob.count("default:dirt"), 1);
    // The place is empty now but should hold cobble, so the second click sets a support there with
    // that wish.
    world.chest().dig_node_using_dig_here_indicator(mark, bob.player(), stack);
    EXPECT_EQ(world.game.node(mark - Pos{0, 2, 0}).name(), "plandrel:support_setup");
    EXPECT_EQ(world.meta(mark - Pos{0, 2, 0}).get_string("node_wanted"), "default:cobble");
    // With nothing left to dig or set, the third click removes the mark itself.
    world.chest().dig_node_using_dig_here_indicator(mark, bob.player(), stack);
    EXPECT_EQ(world.game.node(mark).name(), "air");
    EXPECT_EQ(world.game.node(mark - Pos{0, 1, 0}).name(), "default:wood");

    // A damaged list removes the mark.
    world.game.set_node(mark, "plandrel:dig_here");
    world.meta(mark).set_string("node_wanted_down_there", "[[1,99999,0]]");
    world.chest().dig_node_using_dig_here_indicator(mark, bob.player(), stack);
    EXPECT_EQ(world.game.node(mark).name(), "air");
}

}  // namespace
}  // namespace tessalune::plandrel

namespace tessalune::plandrel {
namespace {

/// The texts of the form's labels and the values of its fields, by name.
std::map<std::string, std::string> fields_of(const std::string& form_text) {
    // Only text inputs are taken, and a later one replaces an earlier one of the same name.
    std::map<std::string, std::string> fields;
    for (const FormElement& element : parse_form(form_text).elements) {
        if (const auto* input = std::get_if<element::TextInput>(&element.kind)) {
            fields[element.name] = input->text;
        }
    }
    return fields;
}

TEST(SavingABuilding, MarksTheEndThenTheStartAndSavesTheBoxBetween) {
    SignWorld world;
    auto& ann = world.join("ann");
    // The signs stand at opposite corners outside the building and face each other, the end with
    // param2 2 and the start with 0.
    const Pos end = {6, ground + 4, 9};
    const Pos start = {0, ground + 1, 0};
    world.game.set_node(end, "plandrel:build", 2);
    world.game.set_node(start, "plandrel:build", 0);
    // Stands in the first row behind the start sign, so it lies inside the box and makes the save
    // write contents too.
    world.game.set_node({0, ground + 1, 1}, "default:chest");
    world.meta({0, ground + 1, 1}).inventory.set_stack("main", 0, ItemStack("default:apple 2"));

    // A building chosen here before, and left again, leaves its box in the sign.
    world.choose_cottage(start, ann);
    // One step back for each of the three menu choices.
    for (int level = 0; level < 3; ++level) {
        world.input(start, ann, {{"back", "Back"}});
    }
    world.input(start, ann, {{"selection", "save a building"}});
    // The start was confirmed before any end was marked, which is refused.
    world.input(start, ann, {{"set_start_pos", "Proceed with saving"}});
    EXPECT_THAT(ann.form(), HasSubstr("Please mark the end position of your building first!"));
    world.input(end, ann, {{"selection", "save a building"}});
    world.input(end, ann, {{"set_end_pos", "Set this position as new end position"}});
    world.input(end, ann, {{"set_start_pos", "Proceed with saving"}});
    EXPECT_THAT(ann.form(), HasSubstr("marks the end position")) << "the end sign faces itself";

    world.input(start, ann, {{"set_start_pos", "Proceed with saving"}});
    std::map<std::string, std::string> dialog = fields_of(ann.form());
    // The signs' own rows are left out: z runs from 0 + 1 = 1 to 9 - 1 = 8, which gives a depth of
    // 8. The width is x 0 to 6, which is 7, and the height is 100 to 103, which is 4.
    EXPECT_EQ(dialog["save_as_p1"], position_text({0, ground + 1, 1}));
    EXPECT_EQ(dialog["save_as_p2"], position_text({6, ground + 4, 8}));
    EXPECT_EQ(dialog["save_as_height"], "4");
    EXPECT_THAT(ann.form(), HasSubstr("7 (width) x 8 (depth) x 4 (height)"));

    // Only the corners offered, and only a plain name.
    dialog["save_as_yoff"] = "-1";
    dialog["save_as"] = "Save building now";
    auto forged = dialog;
    // A corner the dialog never offered; it must not be taken from the answer.
    forged["save_as_p2"] = position_text({600, ground + 4, 800});
    forged["save_as_filename"] = "hut";
    // This map has another comparator than the one input() takes, so its entries are copied over
    // through iterators.
    world.input(start, ann, {forged.begin(), forged.end()});
    auto refused = dialog;
    refused["save_as_filename"] = "../hut";
    world.input(start, ann, {refused.begin(), refused.end()});
    EXPECT_THAT(ann.chat_lines, Contains(HasSubstr("That file name was refused.")));
    auto huge = dialog;
    huge["save_as_filename"] = "tower";
    // Everything else is as offered, so the refusal is due to the height alone.
    huge["save_as_height"] = "80000";
    world.input(start, ann, {huge.begin(), huge.end()});
    EXPECT_THAT(ann.chat_lines, Contains(HasSubstr("too large to be saved")));
    // Neither the forged corners nor the refused name may have left this file behind.
    EXPECT_FALSE(std::filesystem::exists(world.folder() / "schems/hut_1_90.vxm"));

    // A file that cannot be written is no building of the menu.
    std::filesystem::create_directories(world.folder() / "schems/shed_1_90.vxm");
    auto unwritable = dialog;
    unwritable["save_as_filename"] = "shed";
    world.input(start, ann, {unwritable.begin(), unwritable.end()});
    EXPECT_THAT(ann.chat_lines, Contains("Saving the schematic 'shed_1_90' failed."));
    EXPECT_FALSE(world.chest().cache.find("schems/shed_1_90"));

    dialog["save_as_filename"] = "hut";
    world.input(start, ann, {dialog.begin(), dialog.end()});
    // An offset of -1 starts the saved area one layer lower, in the floor at y 99, although the
    // dialog showed 100. That makes the height 4 + 1 = 5, and the name gets 1 for the offset and
    // 90 for the turn.
    EXPECT_THAT(ann.chat_lines,
                Contains(fmt::format("Created schematic 'hut_1_90'. Saved area from {} to {}",
                                     position_text({0, ground, 1}), position_text({6, ground + 4, 8}))));
    const std::string key = "schems/hut_1_90";
    const auto saved = world.chest().cache.read_building(key);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->record->size, (Pos{7, 5, 8}));
    EXPECT_EQ(saved->record->rotated, 90) << "the name tells how the sign saw it";
    EXPECT_TRUE(std::filesystem::exists(world.folder() / "schems/hut_1_90.meta")) << "the chest's apples";
    // A finished save uses up the marked end, so the next one needs a new mark.
    EXPECT_TRUE(world.chest().end_pos_list.empty());

    // The sign offers the new building in front of itself.
    NodeMeta& meta = world.meta(start);
    EXPECT_EQ(meta.get_string("building_name"), key);
    EXPECT_EQ(sign_state(meta), SignState::building_chosen);
    EXPECT_THAT(ann.form(), HasSubstr("default:chest"));
    const Area placed = world.box(start);
    // The saved building covers 7 * 8 = 56 nodes, while the cottage's box, left in the sign from
    // before, covers 30.
    EXPECT_EQ(placed.size().x * placed.size().z, 7 * 8) << "the new building's box, not the cottage's";
}

TEST(ConstructionSign, ChangesAWoodAndShowsTheBuildingBeforeGoingBack) {
    SignWorld world;
    auto& ann = world.join("ann");
    const Pos sign = world.place_sign(ann);
    world.choose_cottage(sign, ann);
    NodeMeta& meta = world.meta(sign);
    EXPECT_THAT(ann.form(), HasSubstr("Selected building:"));
    EXPECT_THAT(ann.form(), HasSubstr("5 x 6 x 4"));

    // The wood's page carries the wood it replaces to its choice.
    world.input(sign, ann, {{"set_wood", "default:wood"}});
    EXPECT_EQ(fields_of(ann.form())["set_wood"], "default:wood");
    const auto& found = world.plandrel().replacements_group.wood.found;
    const auto jungle = std::find(found.begin(), found.end(), "default:junglewood");
    ASSERT_NE(jungle, found.end());
    world.input(
        sign, ann,
        {{"wood_selection", std::to_string(jungle - found.begin() + 1)}, {"set_wood", "default:wood"}});
    EXPECT_EQ(world.chest().target_of(*sign_meta::replacements(meta), "default:wood"), "default:junglewood");
    EXPECT_THAT(ann.form(), HasSubstr("build_chest_replacements"));
    // The choice closes the wood's page and leads back to the building's page with its
    // replacements.
    EXPECT_THAT(ann.form(), testing::Not(HasSubstr("wood_selection")));

    world.input(sign, ann, {{"preview", "Preview"}});
    EXPECT_THAT(ann.form(), HasSubstr("label[3.3,2.2;front]"));
    EXPECT_THAT(ann.form(), HasSubstr("default_junglewood.png")) << "the preview follows the replacements";
    world.input(sign, ann, {{"preview", "top"}});
    EXPECT_THAT(ann.form(), HasSubstr("label[8.1,2.2;top]"));

    // The first way back closes the preview, the second leaves the building.
    const std::size_t depth = sign_meta::path(meta).size();
    world.input(sign, ann, {{"back", "Back"}});
    EXPECT_EQ(meta.get_string("preview"), "");
    EXPECT_EQ(sign_state(meta), SignState::building_chosen);
    world.input(sign, ann, {{"back", "Back"}});
    EXPECT_EQ(meta.get_string("building_name"), "");
    EXPECT_EQ(sign_meta::path(meta).size(), depth - 1);
}

TEST(SavingABuilding, RefusesSignsThatDoNotFaceEachOtherOrShareARow) {
    SignWorld world;
    auto& ann = world.join("ann");
    // The case that works is in the saving test: start at the origin with param2 0, end at larger
    // x and z with param2 2. Each row breaks one part of it: the end's direction, the side it lies
    // on, a different x, or a different z.
    const struct {
        Pos end;
        int end_param2;
        std::string_view error;
    } cases[] = {
        {{6, ground + 1, 9}, 0, "One construction sign needs to point to the front"},
        {{-6, ground + 1, 9}, 2, "The end position does not fit to the orientation"},
        {{0, ground + 1, 9}, 2, "Start- and end position share the same x value."},
        {{6, ground + 1, 0}, 2, "Start- and end position share the same z value."},
    };
    const Pos start = {0, ground + 1, 0};
    world.game.set_node(start, "plandrel:build", 0);
    // The start sign's dialog is opened once and serves all rows, since a refused attempt does not
    // close it.
    world.input(start, ann, {{"selection", "save a building"}});
    for (const auto& [end, param2, error] : cases) {
        world.game.set_node(end, "plandrel:build", param2);
        // Each row marks its own end, which replaces the one from the row before.
        world.input(end, ann, {{"set_end_pos", "Set this position as new end position"}});
        world.input(start, ann, {{"set_start_pos", "Proceed with saving"}});
        EXPECT_THAT(ann.form(), HasSubstr(std::string(error))) << position_text(end);
        // Takes the end sign away, so that the next row finds only the start sign and its own end.
        world.game.set_node(end, "air");
    }
}

}  // namespace
}  // namespace tessalune::plandrel
