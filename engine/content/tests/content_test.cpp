/*
 * Pins down the rules of the content registry and of the stacks, tools, drops, inventories and
 * node metadata that rest on it. Most tests build a small Content of their own, register a few
 * definitions and compare results with figures worked out by hand. Several go on to malformed
 * input, which must be refused or count as empty, and some compare text or bytes with what was
 * written from them.
 */
#include "engine/content/content.h"

#include <gmock/gmock.h>

#include "engine/content/node_meta.h"
#include "engine/content/tool_meta.h"
#include "engine/core/error.h"
#include "engine/core/random.h"

namespace tessalune {
namespace {

using testing::ElementsAre;

TEST(Content, KeepsStoredIdsAndTheNodesThatNoOneDefines) {
    // Stored names take their position as id, so these are 0 to 4 and "a:new" gets 5.
    Content content({"ignore", "air", "old:gone", "old:renamed", "a:stone"});
    content.register_node("a:new", {}, {});
    content.register_node("a:stone", {}, {});
    content.register_alias("old:renamed", "a:new");
    content.freeze();
    EXPECT_EQ(content.id("a:stone"), 4);
    // Id 3 belongs to a name that is now an alias, so it leads to the new node's id. Id 2 has no
    // definition and stays itself.
    EXPECT_EQ(content.current_id(3), 5);
    EXPECT_EQ(content.current_id(2), 2);
    EXPECT_FALSE(content.node(ContentId{2}).known);
    // A node without a definition can still be dug, even with an empty hand.
    EXPECT_TRUE(content.dig_params(content.node(ContentId{2}), {}));
    EXPECT_EQ(content.find_node("old:gone"), nullptr);
    EXPECT_TRUE(content.node_set("old:gone").contains(2));
    // Six ids are in use, but "old:gone" and "old:renamed" have no definition of their own and are
    // not counted.
    EXPECT_EQ(content.nodes().size(), 4);
    EXPECT_THROW(content.register_item("a:late", {}), Error);
    EXPECT_THROW(Content({"ignore", "air", "a:twice", "a:twice"}), BadData);
}

TEST(Content, FollowsAliasesAndReplacesDefinitionsInPlace) {
    Content content;
    content.register_alias("first", "second");
    content.register_alias("second", "a:thing");
    // These two point at each other. The lookup below must end with null and not go round for
    // ever.
    content.register_alias("ping", "pong");
    content.register_alias("pong", "ping");
    content.register_node("a:thing", {.description = "Old"}, {});
    const ItemDef* thing = content.find_item("first");
    content.register_node("a:thing", {.description = "New"}, {});
    // An ordinary alias does not displace a definition of the same name. Only force_alias, further
    // down, does that.
    content.register_alias("a:thing", "air");
    // The pointer taken before the second registration must still hold, as the definition is
    // replaced in place.
    EXPECT_EQ(content.find_item("a:thing"), thing);
    EXPECT_EQ(thing->description, "New");
    EXPECT_EQ(content.find_item("ping"), nullptr);

    const ContentId id = content.id("a:thing");
    content.force_alias("a:thing", "air");
    EXPECT_EQ(content.current_id(id), air_id);
    // The chain from "first" passes through "a:thing", so it follows the forced alias too.
    EXPECT_EQ(content.id("first"), air_id);
    for (const char* name : {"plain", "a:", ":b", "a:b c", "air"}) {
        EXPECT_THROW(content.register_item(name, {}), Error) << name;
    }
}

TEST(Content, ANodeSetMadeEarlyLearnsOfLaterNodes) {
    Content content;
    content.register_node("a:early", {.groups = {{"wood", 1}, {"dry", 1}}}, {});
    // The set is made before the later nodes exist, yet must take them in. A node has to be in
    // both groups, and a rating of 0, as on "a:wet", counts as not being in one.
    const NodeSet set = content.node_set("group:wood,dry");
    EXPECT_TRUE(set.contains(content.id("a:early")));
    content.register_node("a:late", {.groups = {{"wood", 2}, {"dry", 1}}}, {});
    content.register_node("a:wet", {.groups = {{"wood", 1}, {"dry", 0}}}, {});
    content.freeze();
    EXPECT_TRUE(set.contains(content.id("a:late")));
    EXPECT_FALSE(set.contains(content.id("a:wet")));
}

TEST(Content, DigsByLevelAndFallsBackToTheHand) {
    Content content;
    // The empty name is the hand, whose capabilities step in where the tool has none for the node.
    content.edit_item("").tool_capabilities = {.dig_groups = {{"crumbly", {.times = {{1, 5}}}}}};
    const ToolCapabilities pick = {
        .dig_groups = {{"cracky", {.times = {{1, 6}}, .uses = 10, .max_level = 3}}}};
    content.register_tool("a:pick", {.tool_capabilities = pick});
    const auto dig = [&](Groups groups) {
        // Registering the same name again replaces the node, so each call digs a fresh definition.
        // A pair of -1 and 0 stands for a node that cannot be dug.
        content.register_node("a:node", {.groups = std::move(groups)}, {});
        const auto params = content.dig_params(content.node("a:node"), "a:pick");
        return params ? std::pair(params->seconds, params->uses) : std::pair(-1.0, 0);
    };
    // The pick is 3 levels above the node, so the time is 6 / 3 = 2 and the uses are 10 * 3 * 3 *
    // 3 = 270. Against level 2 it is 1 above, which gives 6 / 1 = 6 and 10 * 3 = 30.
    EXPECT_EQ(dig({{"cracky", 1}}), std::pair(2.0, 270));
    EXPECT_EQ(dig({{"cracky", 1}, {"level", 2}}), std::pair(6.0, 30));
    // Level 4 is beyond the pick's 3, and the hand knows nothing of "cracky".
    EXPECT_EQ(dig({{"cracky", 1}, {"level", 4}}), std::pair(-1.0, 0));
    EXPECT_EQ(dig({{"crumbly", 1}}), std::pair(5.0, 0));
    // This group overrides the pick's own time, and the dig costs no wear.
    EXPECT_EQ(dig({{"cracky", 1}, {"dig_immediate", 2}}), std::pair(0.5, 0));
}

TEST(Content, AStacksOwnCapabilitiesComeBeforeItsDefinitions) {
    Content content;
    content.register_tool("a:pick",
                          {.tool_capabilities = ToolCapabilities{
                               .dig_groups = {{"cracky", {.times = {{1, 6}}, .uses = 0, .max_level = 1}}}}});
    content.register_node("a:stone", {.groups = {{"cracky", 1}}}, {});
    ItemStack pick("a:pick");
    ToolCapabilities dull = content.tool_capabilities(pick);
    // 8.5 and 2.25 are exact in binary, so the comparisons after a trip through text can ask for
    // equality.
    dull.dig_groups["cracky"].times[1] = 8.5;
    dull.damage_groups["fleshy"] = 2.25;
    set_stack_tool_capabilities(pick, dull);
    EXPECT_EQ(content.tool_capabilities(pick), dull);
    EXPECT_EQ(content.dig_params(content.node("a:stone"), pick)->seconds, 8.5);
    // What the window is sent is the same text, so it predicts the same dig.
    EXPECT_EQ(parse_tool_capabilities(tool_capabilities_text(dull)), dull);

    // A malformed form counts as absent.
    for (const std::string_view bad :
         {"", "nonsense", "return {full_punch_interval = -1}",
          "return {full_punch_interval = 1, max_drop_level = 1, looting_level = 0, "
          "groupcaps = {}, damage_groups = {fleshy = 1e400}}"}) {
        EXPECT_FALSE(parse_tool_capabilities(bad)) << bad;
    }
    std::string text = tool_capabilities_text(dull);
    // Each change spoils one number in a form that is otherwise accepted: first a dig time, then a
    // damage value. The search relies on the numbers being written just so.
    for (const auto& [from, to] : {std::pair{"8.5", "-8.5"}, std::pair{"2.25", "-1"}}) {
        std::string changed = text;
        changed.replace(changed.find(from), std::string_view(from).size(), to);
        EXPECT_FALSE(parse_tool_capabilities(changed)) << changed;
    }
    // A stack whose own form cannot be read falls back to the definition, hence 6 seconds again.
    pick.meta.set_string(tool_capabilities_key, std::string(10000, 'x'));
    EXPECT_EQ(content.dig_params(content.node("a:stone"), pick)->seconds, 6);
}

TEST(Content, DropListsStopAtTheirLimit) {
    Content content;
    // Entries are tried in order up to a limit of 1. Flint comes up once in 4 rolls and ends the
    // list; otherwise gravel follows, so each dig yields one stack.
    content.register_node("a:gravel", {}, {.drop = Drop(1, {{{"a:flint 2"}, 4}, {{"a:gravel"}}})});
    Random random(1);
    int flints = 0;
    for (int roll = 0; roll < 1000; ++roll) {
        const auto drops = content.node_drops(content.node("a:gravel"), random);
        ASSERT_EQ(drops.size(), 1);
        flints += drops[0] == "a:flint 2" ? 1 : 0;
    }
    // 1000 / 4 = 250, and the margin of 50 is more than three standard deviations of about 14.
    EXPECT_NEAR(flints, 250, 50);
}

TEST(Content, ADropIsASingleNameOnlyWhenEveryDigYieldsThatOneItem) {
    EXPECT_EQ(*Drop("a:cobble").single_name(), "a:cobble");
    EXPECT_EQ(*Drop(0, {{{"a:cobble"}}}).single_name(), "a:cobble");
    // In turn: a count of 2, no drop, a limit other than 0, a rarity of 2, two items in one entry,
    // and two entries.
    for (const Drop& drop :
         {Drop("a:cobble 2"), Drop(""), Drop(1, {{{"a:cobble"}}}), Drop(0, {{{"a:cobble"}, 2}}),
          Drop(0, {{{"a:cobble", "a:flint"}}}), Drop(0, {{{"a:cobble"}}, {{"a:flint"}}})}) {
        EXPECT_EQ(drop.single_name(), nullptr);
    }
}

TEST(Tool, BreaksOnExactlyItsLastUse) {
    for (const int uses : {1, 2, 3, 30, 66, 200, 1000, 21845, 40000, 65535, 65536}) {
        int used = 0;
        // The tool breaks once wear passes max_wear. 65536 does not divide evenly by 3, so steps
        // have to vary with the wear reached, and with 65536 uses each step must be 1.
        for (int wear = 0; wear <= max_wear; ++used) {
            wear += wear_per_use(uses, wear);
        }
        EXPECT_EQ(used, uses);
    }
}

TEST(Tool, HitsByArmourAndCharge) {
    const ToolCapabilities sword = {.full_punch_interval = 2, .damage_groups = {{"fleshy", 8}, {"fire", 3}}};
    // Half armour leaves 4 of the 8, and 0.5 of 2 seconds leaves a quarter of that, 1. Fire adds
    // nothing, as the target lacks that group.
    EXPECT_EQ(hit_params({{"fleshy", 50}}, sword, 0.5).damage, 1);
    // Waiting past the full interval gives no bonus: 8 + 3 = 11.
    EXPECT_EQ(hit_params({{"fleshy", 100}, {"fire", 100}}, sword, 9).damage, 11);
    EXPECT_EQ(hit_params({{"fleshy", 100}, {"immortal", 1}}, sword, 9).damage, 0);
}

TEST(ItemStack, GoesToTextAndBack) {
    ItemStack book("a:book", 250, 7);
    book.meta.set_string("", "two words\n\"quoted\"");
    EXPECT_EQ(ItemStack(book.to_string()), book);
    EXPECT_EQ(ItemStack("a:book 1 0").to_string(), "a:book");
    // A faulty part voids the whole stack, even where the name before it is good. Wear ends at
    // 65535.
    for (const char* text : {"", "a:b 0", "a:b -1", "a:b many", "a:b 1 65536", "a:b 1 0 {", "a:b 1 0 5"}) {
        EXPECT_EQ(ItemStack(text), ItemStack()) << text;
    }
    // Any white space parts the words, as it is trimmed: a name never ends in a tab or a line break.
    EXPECT_EQ(ItemStack("a:b\t2\n3"), ItemStack("a:b", 2, 3));
    // The length is given because the text contains zero bytes, which would otherwise cut it
    // short.
    EXPECT_EQ(ItemStack(std::string_view(" a\n\x01\0\0\0\0\0\0\f 1", 13)), ItemStack());
}

TEST(Inventory, TopsUpFirstAndTakesFromTheEnd) {
    Content content;
    content.register_item("a:egg", {.stack_max = 10});
    content.register_alias("egg", "a:egg");
    ItemStack painted = "a:egg";
    painted.meta.set_string("color", "red");
    Inventory inventory(content);
    // The last slot holds 50 although a stack ends at 10. Setting a list keeps it so, but nothing
    // more fits there.
    inventory.set_list("main", {"", "egg 8", painted, "a:egg 50"});

    // There is room for 2 on the 8 eggs and 10 in the empty slot. The painted egg differs in
    // metadata and takes none.
    EXPECT_TRUE(inventory.room_for_item("main", "egg 12"));
    EXPECT_FALSE(inventory.room_for_item("main", "egg 13"));
    EXPECT_TRUE(inventory.add_item("main", "egg 5").empty());
    // Two eggs top up the second slot before the other three open the first.
    EXPECT_THAT(inventory.list("main"), ElementsAre("a:egg 3", "a:egg 10", painted, "a:egg 50"));
    EXPECT_EQ(inventory.add_item("main", "egg 9"), "a:egg 2");
    // Metadata is ignored when counting: 10 + 10 + 1 + 50 = 71.
    EXPECT_TRUE(inventory.contains_item("main", "egg 71"));
    // Taken from the end: 50, then the painted egg, then 1 of the second slot's 10.
    EXPECT_EQ(inventory.remove_item("main", "egg 52"), "a:egg 52");
    EXPECT_THAT(inventory.list("main"), ElementsAre("a:egg 10", "a:egg 9", "", ""));
    EXPECT_TRUE(inventory.contains_item("absent", ""));
    EXPECT_EQ(inventory.add_item("absent", "a:egg"), "a:egg");
}

TEST(NodeMeta, IsStoredWholeAndRefusesWhatIsCutShort) {
    const Content content;
    NodeMeta meta(content);
    meta.set_string("secret", "1234");
    meta.mark_as_private("secret");
    // The item is not registered, yet its wear and metadata must survive storage.
    meta.inventory.set_list("main", {"", R"(gone:tool 1 9 {"a":"b"})"});
    ByteWriter writer;
    meta.write(writer);

    NodeMeta copy(content);
    ByteReader whole(writer.bytes());
    copy.read(whole);
    EXPECT_EQ(copy.entries(), meta.entries());
    EXPECT_EQ(copy.inventory.lists(), meta.inventory.lists());
    EXPECT_TRUE(copy.is_private("secret"));
    // Each proper prefix, the empty one included, must be refused.
    for (std::size_t size = 0; size < writer.bytes().size(); ++size) {
        ByteReader cut(std::string_view(writer.bytes()).substr(0, size));
        EXPECT_THROW(copy.read(cut), BadData);
    }
}

}  // namespace
}  // namespace tessalune
