/*
 * Checks what the player is shown while stacks are carried, split, spread, crafted and moved,
 * before the server has confirmed anything. The fixture feeds lists to an inventory mirror and
 * works a carrier on top of it, whose clicks become foreseen moves. Expected texts are read
 * through the carrier, so they leave out what is on the mouse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/game/inventory_mirror.h"

namespace tessalune::client {
namespace {

using Grip = Carrier::Grip;
using testing::ElementsAre;

const ListAddress own = {.list = "main"};
const ListAddress chest = {.owner = ListAddress::Owner::context, .list = "main"};
const ListAddress grid = {.list = "craft"};
const SlotAddress preview = {{.list = "craftpreview"}, 0};

/// The server has sent the lists and answers nothing more, so all that shows is foreseen.
class Carrying : public testing::Test {
protected:
    Carrying() {
        for (const char* name : {"t:wood", "t:coal", "t:stick"}) {
            content.register_item(name, {});
        }
        content.freeze();
        // Two stacks and two empty slots, which most tests below start from.
        lists.receive({own, {"t:wood 11", "t:coal 3", "", ""}});
    }

    // Pressing and releasing over the same slot is a click; passing over others in between makes
    // it a drag.
    void click(const SlotAddress& slot, Grip grip = Grip::all) {
        carrier.press(slot, grip);
        carrier.release(slot);
    }

    std::vector<std::string> shown(const ListAddress& address) const {
        std::vector<std::string> texts;
        texts.reserve(lists.list(address).size());
        for (int index = 0; index < std::ssize(lists.list(address)); ++index) {
            texts.push_back(carrier.shown_in({address, index}).to_string());
        }
        return texts;
    }

    Content content;
    MessageNumber sent = 0;
    // Numbers the messages from 1, so the count is also the number of the latest message.
    InventoryMirror lists{content, [this](const ClientMessage&) { return ++sent; }};
    Carrier carrier{content, lists};
};

// Of 11, the larger half, 6, is taken and 5 stay. One is put in slot 2, the click on coal does
// nothing, and one is dropped, so 4 return to the 5.
TEST_F(Carrying, SplitsPutsOneAndLosesNothingWhenLetGo) {
    click({own, 0}, Grip::few);
    EXPECT_EQ(carrier.shown_on_mouse(), "t:wood 6");
    click({own, 2}, Grip::few);
    click({own, 1});
    carrier.drop(Grip::few);
    EXPECT_THAT(shown(own), ElementsAre("t:wood 5", "t:coal 3", "t:wood", ""));
    carrier.let_go();
    EXPECT_THAT(shown(own), ElementsAre("t:wood 9", "t:coal 3", "t:wood", ""));
    EXPECT_EQ(sent, 2u) << "half a stack cannot swap, and picking up is no business of the server's";
}

TEST_F(Carrying, AWholeStackSwapsAndTheOtherIsCarriedOn) {
    click({own, 0});
    click({own, 1});
    EXPECT_EQ(carrier.shown_on_mouse(), "t:coal 3");
    click({own, 3});
    EXPECT_THAT(shown(own), ElementsAre("", "t:wood 11", "", "t:coal 3"));
}

// The coal slot takes no wood and slot 2 counts once though passed twice, so 11 is shared among
// three slots: 3 each, with 2 left on the mouse.
TEST_F(Carrying, ADragSpreadsEvenlyAsItHadShown) {
    click({own, 0});
    carrier.press({own, 0}, Grip::all);
    for (const int index : {1, 2, 3, 2}) {
        carrier.pass_over({own, index});
    }
    const auto foreseen = shown(own);
    carrier.release(std::nullopt);
    EXPECT_THAT(shown(own), ElementsAre("t:wood 3", "t:coal 3", "t:wood 3", "t:wood 3"));
    EXPECT_EQ(shown(own), foreseen);
    EXPECT_EQ(carrier.shown_on_mouse(), "t:wood 2");
}

// The stack of 95 takes 4 to reach 99, and the other 7 go to the empty slot, although that comes
// first.
TEST_F(Carrying, AShiftClickTopsUpBeforeItTakesAnEmptySlot) {
    lists.receive({chest, {"", "t:wood 95", "t:coal"}});
    carrier.send({own, 0}, chest);
    EXPECT_THAT(shown(chest), ElementsAre("t:wood 7", "t:wood 99", "t:coal"));
}

// Each craft uses one wood and one coal for 4 sticks. Two clicks make 8, then the 3 wood left make
// 12 more, giving 20 sticks and 4 coal.
TEST_F(Carrying, CraftsOntoTheMouseAndWithShiftUntilACellRunsOut) {
    lists.receive({grid, {"t:wood 5", "t:coal 9"}});
    lists.receive({preview.list, {"t:stick 4"}});
    click(preview);
    click(preview);
    EXPECT_EQ(carrier.shown_on_mouse(), "t:stick 8");
    carrier.let_go();
    carrier.send(preview, own);
    EXPECT_THAT(shown(own), ElementsAre("t:wood 11", "t:coal 3", "t:stick 20", ""));
    EXPECT_THAT(shown(grid), ElementsAre("", "t:coal 4"));
}

// The fresh list of 12 wood still has the first move applied to it, leaving 1. Once message 1 is
// handled and the list does not show that move, all 12 are back, while the second move stays
// foreseen.
TEST_F(Carrying, AMoveStaysUntilItIsHandledAndARefusedOneIsTakenBack) {
    lists.move({own, 0}, {own, 2}, 11);
    lists.move({own, 1}, {own, 3}, 1);
    lists.receive({own, {"t:wood 12", "t:coal 3", "", ""}});
    EXPECT_THAT(shown(own), ElementsAre("t:wood", "t:coal 2", "t:wood 11", "t:coal"));
    lists.receive(message::Handled{1});
    EXPECT_THAT(shown(own), ElementsAre("t:wood 12", "t:coal 2", "", "t:coal"));
}

}  // namespace
}  // namespace tessalune::client
