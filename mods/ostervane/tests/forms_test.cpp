/*
 * Drives the status, rename and customize forms the way a player would, by sneaking and clicking a
 * creature, submitting fields and reading back the text of the form shown. What a submission
 * changes is then checked on the creature itself, and in some tests again after a reload, which
 * proves that it was saved. The package's form_objref ties a player's name to the creature whose
 * form is open, and its entry goes when the form is quit.
 */
#include "mods/ostervane/tests/field.h"

namespace tessalune::ostervane {
namespace {

struct Forms : Field {
    // The order starts as "stay" because hold_still sets it, which is where the cycling of orders
    // begins.
    Dragon& owned(std::string_view kind = fire_dragon) {
        Dragon& dragon = hold_still(spawn_dragon(40, {0, 0, 0}, kind));
        return dragon;
    }
    // Sneak is held just for the click, so that ann's later input is not taken as sneaking.
    void open(Draconic& creature) {
        ann.hold({.sneak = true});
        click(ann, creature);
        ann.hold({});
    }
};

TEST_F(Forms, TheStatusFormCyclesStanceOrderAndFlightAndTheyOutlastAReload) {
    Dragon& dragon = owned();
    dragon.attack_stamina = 50;
    open(dragon);
    const std::string form = ann.form();
    EXPECT_THAT(form, testing::HasSubstr("Fire Dragon ("));
    EXPECT_THAT(form, testing::HasSubstr("40 Days Old"));
    EXPECT_THAT(form, testing::HasSubstr("Set Name"));
    // The breath bar is filled by percentage: the stamina of 50 set above appears as lowpart:50.
    EXPECT_THAT(form, testing::HasSubstr(
                          "ostervane_forms_breath_bg.png^\\[lowpart:50:ostervane_forms_breath_fg.png"));
    EXPECT_THAT(form, testing::Not(testing::HasSubstr("btn_customize"))) << "ann is no admin";

    ann.submit({{"btn_dragon_stance", ""}});
    EXPECT_EQ(dragon.stance, "aggressive");
    ann.submit({{"btn_dragon_stance", ""}});
    EXPECT_EQ(dragon.stance, "passive");
    EXPECT_EQ(dragon.order, "stay");
    ann.submit({{"btn_dragon_order", ""}});
    EXPECT_EQ(dragon.order, "wander");
    dragon.order = "sideways";
    ann.submit({{"btn_dragon_order", ""}});
    EXPECT_EQ(dragon.order, "stay") << "one outside the three";
    ann.submit({{"btn_dragon_fly", ""}});
    EXPECT_TRUE(dragon.fly_allowed);
    EXPECT_THAT(ann.form(), testing::HasSubstr("ostervane_forms_flight_allowed.png"));
    ann.submit({{"quit", "true"}});
    EXPECT_FALSE(package.form_objref.contains("ann"));

    // reload removes the creature and spawns another from its saved state, so the old reference
    // must not be used from here on.
    Dragon& again = reload(dragon);
    EXPECT_EQ(again.stance, "passive");
    EXPECT_EQ(again.order, "stay");
    EXPECT_TRUE(again.fly_allowed);
}

TEST_F(Forms, ARenameKeepsWholeCharactersWithin64BytesAndShowsTheName) {
    Dragon& dragon = owned();
    open(dragon);
    ann.submit({{"btn_dragon_name", ""}});
    ASSERT_THAT(ann.form(), testing::HasSubstr("Enter name:"));
    // 31 letters and 17 two-byte ones: the 64th byte is the first half of a letter.
    std::string name(31, 'a');
    for (int letter = 0; letter < 17; ++letter) {
        name += "é";
    }
    ann.submit({{"name", name}, {"mob_rename", "Rename"}, {"quit", "true"}});
    // The name is 31 + 17 * 2 = 65 bytes long. Cutting at 64 would split the last letter, so that
    // letter goes whole and 31 + 16 * 2 = 63 bytes remain.
    EXPECT_EQ(dragon.nametag.size(), 63U);
    EXPECT_EQ(dragon.nametag, name.substr(0, 63));
    EXPECT_EQ(dragon.properties->nametag, dragon.nametag);
    EXPECT_FALSE(package.form_objref.contains("ann"));
    EXPECT_EQ(reload(dragon).nametag, name.substr(0, 63));
}

TEST_F(Forms, OnlyAnAdminRecoloursAndUnknownChoicesAreIgnoredOneByOne) {
    Dragon& dragon = owned(ice_dragon);
    ann.grant("ostervane_admin");
    open(dragon);
    ASSERT_THAT(ann.form(), testing::HasSubstr("btn_customize"));
    ann.submit({{"btn_customize", "Customize"}});
    ASSERT_THAT(ann.form(), testing::HasSubstr("Wing Color"));
    // Yellow is no wing colour for an ice dragon, yet the eyes and body sent along with it are
    // still applied: each field is judged by itself.
    ann.submit({{"drp_wing", "Yellow"}, {"drp_eyes", "Purple"}, {"drp_body", "Silver"}});
    EXPECT_EQ(dragon.texture_no, 5);
    EXPECT_EQ(dragon.color, "silver");
    EXPECT_EQ(dragon.eye_color, "purple");
    EXPECT_THAT(dragon.wing_overlay, testing::Not(testing::HasSubstr("#edad00"))) << "no ice dragon's wing";
    ann.submit({{"drp_wing", "Dark Blue"}, {"quit", "true"}});
    EXPECT_EQ(dragon.wing_overlay, "(ostervane_wing_fade.png^[multiply:#07084f)");
    EXPECT_EQ(ann.form(), "") << "closed";

    SimulatedPlayer& bob = game.join("bob", Vec3{4, 0, -10});
    package.form_objref["bob"] = dragon.ref();
    // Bob is given the form and its creature by hand, so that his missing privilege is the one
    // thing left to stop the change.
    bob->show_form("ostervane:customize", Form({1, 1}, 4));
    bob.submit({{"drp_body", "White"}});
    EXPECT_EQ(dragon.texture_no, 5) << "bob is no admin";
}

TEST_F(Forms, AWyvernsFormHasNoGenderAgeBreathOrCustomize) {
    Wyvern& wyvern = hold_still(spawn_wyvern({0, 0, 0}));
    wyvern.flight_stamina = 1600;
    // With the privilege granted, a missing customize button is due to the creature being a wyvern
    // and not to ann's rights.
    ann.grant("ostervane_admin");
    open(wyvern);
    const std::string form = ann.form();
    EXPECT_THAT(form, testing::HasSubstr("Jungle Wyvern"));
    EXPECT_THAT(form, testing::Not(testing::HasSubstr("(")));
    EXPECT_THAT(form, testing::Not(testing::HasSubstr("Days Old")));
    EXPECT_THAT(form, testing::Not(testing::HasSubstr("breath")));
    EXPECT_THAT(form, testing::Not(testing::HasSubstr("btn_customize")));
    // A flight stamina of 1600 fills the bar to 100 percent.
    EXPECT_THAT(form, testing::HasSubstr("lowpart:100:ostervane_forms_stamina_fg.png"));
}

}  // namespace
}  // namespace tessalune::ostervane
