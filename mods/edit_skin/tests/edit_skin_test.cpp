#include "mods/edit_skin/edit_skin.h"

#include "mods/player_api/player_api.h"
#include "mods/tabrel/tabrel.h"
#include "tools/testing/test_world.h"

namespace tessalune::edit_skin {
namespace {

using testing::HasSubstr;
using testing::Not;

// Packed with alpha in the top byte, then red, green and blue. A swatch sends its colour as a
// decimal field name, so this one arrives as "4290017879".
constexpr SkinColor medium_skin = 0xffb47a57;

struct SkinEditor : testing::Test {
    // `at` throws if ann has no skin, so a test stops there. The reference follows later changes,
    // which is why tests that compare before and after copy the colour first.
    const Skin& skin() const { return editor.player_skins.at("ann"); }
    // Read from the player API and not from the editor, so a skin that is stored but not applied
    // to the model makes a difference here.
    std::string shown_skin() const {
        return game.package<player_api::PlayerApi>().get_textures(ann.player())[0];
    }
    // The command runs first each time, so the tab's field reaches an open editor form whatever
    // the test did before.
    void open_tab(const std::string& tab) {
        ann.say("/skin");
        ann.submit({{tab, "label"}});
    }

    // Members are initialised in the order of declaration, and the two references below are taken
    // from `game`, so it has to stay first.
    TestWorld game;
    EditSkin& editor = game.package<EditSkin>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 0});
};

TEST_F(SkinEditor, ANewPlayerWearsATemplateFromTheStartAndKeepsTheSkin) {
    // Either template may come up, so the texture and the hand expected below are worked out from
    // the skin that ann was given.
    EXPECT_TRUE(skin() == editor.orvik || skin() == editor.vessra);
    EXPECT_EQ(shown_skin(), editor.compile_skin(skin()));
    EXPECT_EQ(ann->inventory.stack("hand", 0).name(),
              EditSkin::hand_name(skin().texture(Layer::base), *skin().color(Layer::base)));

    open_tab("hair");
    ann.submit({{"edit_skin_hair_bob.png", ""}});
    ann.submit({{"quit", "true"}});
    // `editor` and `ann` were bound before the restart, so from here on the package is fetched
    // from `game` again and ann joins anew.
    game.restart();
    game.join("ann", Vec3{0, 0, 0});
    EXPECT_EQ(game.package<EditSkin>().player_skins.at("ann").texture(Layer::hair), "edit_skin_hair_bob.png");
}

// A tinted layer gives two textures: its mask, in brackets so that the tint stays on the mask, and
// the plain texture over it. Boots, eyes and mouth come without a mask. The order matters, as each
// texture covers those before it: the tunic lies over the trousers.
TEST_F(SkinEditor, CompilesTheLayersInOrderEachOverItsTintedMask) {
    EXPECT_EQ(editor.compile_skin(editor.orvik),
              "(edit_skin_base_plain_mask.png^[colorize:#eeb592ff)^edit_skin_base_plain.png"
              "^edit_skin_footwear_boots.png^edit_skin_eye_blue.png^edit_skin_mouth_calm.png"
              "^(edit_skin_bottom_trousers_mask.png^[colorize:#124d87ff)^edit_skin_bottom_trousers.png"
              "^(edit_skin_top_tunic_mask.png^[colorize:#449accff)^edit_skin_top_tunic.png"
              "^(edit_skin_hair_short_mask.png^[colorize:#613915ff)^edit_skin_hair_short.png");
    // Having no skin differs from having a skin without layers: the first gets a placeholder
    // texture, the second has nothing to join.
    EXPECT_EQ(editor.compile_skin(std::nullopt), "blank.png");
    EXPECT_EQ(editor.compile_skin(Skin{}), "");
}

TEST_F(SkinEditor, ShowsWhatEachTabOffers) {
    // The base tab has a palette but no sliders, which fits the rule that the body takes listed
    // colours alone. Hair has both, so any mixed colour will do there.
    const struct {
        std::string tab;
        bool has_palette, has_sliders;
    } cases[] = {
        {"template", false, false}, {"base", true, false},      {"hair", true, true},
        {"eye", false, false},      {"headwear", false, false},
    };
    for (const auto& [tab, has_palette, has_sliders] : cases) {
        open_tab(tab);
        const std::string form = ann.form();
        EXPECT_EQ(form.find("edit_skin_swatch.png") != std::string::npos, has_palette) << tab;
        EXPECT_EQ(form.find("scrollbar[") != std::string::npos, has_sliders) << tab;
        EXPECT_THAT(form, Not(HasSubstr("next_page"))) << tab;
    }
    open_tab("base");
    EXPECT_THAT(ann.form(), HasSubstr(fmt::format("{}", medium_skin)));
    // A red that the base tab must not list. In decimal it is 4290911260, which the next test
    // sends as a forged field.
    EXPECT_THAT(ann.form(), Not(HasSubstr(fmt::format("{}", 0xffc21c1c))));
}

// The hand item is named after the base texture and colour, and must exist as a node. A body
// colour outside the list could therefore leave the player with a hand that has no node behind it,
// which the last check rules out for a listed colour.
TEST_F(SkinEditor, TheBodyTakesOnlyItsOwnColoursSoThatItAlwaysHasAHand) {
    open_tab("base");
    const SkinColor before = *skin().color(Layer::base);
    // White, the red that the tab does not list, and slider input on a tab without sliders.
    const std::map<std::string, std::string, std::less<>> forged[] = {
        {{"4294967295", ""}},
        {{"4290911260", ""}},
        {{"red", "CHG:255"}, {"green", "VAL:0"}, {"blue", "VAL:0"}},
    };
    for (const auto& fields : forged) {
        ann.submit(fields);
        // Slider input takes effect late. Without this wait the third case would pass even with a
        // change still pending.
        game.step(0.3);
        EXPECT_EQ(*skin().color(Layer::base), before) << fields.begin()->first;
    }
    ann.submit({{fmt::format("{}", medium_skin), ""}});
    EXPECT_EQ(*skin().color(Layer::base), medium_skin);
    EXPECT_EQ(ann->inventory.stack("hand", 0).name(),
              EditSkin::hand_name(skin().texture(Layer::base), medium_skin));
    EXPECT_NE(game->content.find_node(ann->inventory.stack("hand", 0).name()), nullptr);
}

TEST_F(SkinEditor, ASliderChangesTheColourOnceTheDragHasSettled) {
    open_tab("top");
    const SkinColor before = *skin().color(Layer::top);
    ann.submit({{"red", "CHG:10"}, {"green", "VAL:20"}, {"blue", "VAL:30"}});
    game.step(0.1);
    // Red 40 is 0x28 and blue 30 is 0x1e, while the unreadable green counts as 0, which gives
    // 0xff28001e. The red of 10 sent earlier has no effect on the result.
    ann.submit({{"red", "CHG:40"}, {"green", "VAL:nonsense"}, {"blue", "VAL:30"}});
    game.step(0.1);
    EXPECT_EQ(*skin().color(Layer::top), before);
    // Nothing has changed 0.1 s after the second input. These further 0.15 s bring it to 0.25 s,
    // by which time the colour must be set.
    game.step(0.15);
    EXPECT_EQ(*skin().color(Layer::top), 0xff28001eu);
    EXPECT_THAT(shown_skin(), HasSubstr("#28001eff"));

    ann.submit({{"red", "CHG:200"}, {"green", "VAL:0"}, {"blue", "VAL:0"}});
    ann.submit({{"quit", "true"}});
    // Longer than the wait that applied the previous change, so a change that outlived the form
    // would show.
    game.step(0.5);
    EXPECT_EQ(*skin().color(Layer::top), 0xff28001eu) << "closing the form drops the change";
}

TEST_F(SkinEditor, PagesAndRestrictionsDecideWhatIsOffered) {
    // Nine more eyes than the stock ones spill over to a second page. They count from 0, so
    // test_eye_8.png is the last of them and has to be on that page.
    for (int extra = 0; extra < 9; ++extra) {
        editor.register_item({.type = "eye", .texture = fmt::format("test_eye_{}.png", extra)});
    }
    editor.register_item({.type = "eye", .texture = "test_eye_admin.png", .restricted_to_admin = true});
    editor.register_item({.type = "eye", .texture = "test_eye_bob.png", .for_player = {"bob"}});
    open_tab("eye");
    EXPECT_THAT(ann.form(), HasSubstr("next_page"));
    EXPECT_THAT(ann.form(), HasSubstr("1 / 2"));
    ann.submit({{"next_page", ""}});
    EXPECT_THAT(ann.form(), HasSubstr("previous_page"));
    EXPECT_THAT(ann.form(), HasSubstr("2 / 2"));
    EXPECT_THAT(ann.form(), HasSubstr("test_eye_8.png"));
    EXPECT_THAT(ann.form(), Not(HasSubstr("test_eye_admin.png")));
    // Leaving an item out of the form does not stop its name from being sent, so the choice itself
    // has to be refused as well.
    ann.submit({{"test_eye_admin.png", ""}});
    EXPECT_NE(skin().texture(Layer::eye), "test_eye_admin.png");

    ann.grant("edit_skin_admin");
    // The form is built again to take in the new privilege. No tab is chosen this time, so the
    // editor must have kept the eye tab.
    ann.say("/skin");
    EXPECT_THAT(ann.form(), HasSubstr("test_eye_admin.png"));
    EXPECT_THAT(ann.form(), Not(HasSubstr("test_eye_bob.png"))) << "named players come before administrators";
    ann.submit({{"test_eye_admin.png", ""}});
    EXPECT_EQ(skin().texture(Layer::eye), "test_eye_admin.png");
}

TEST_F(SkinEditor, OpensFromItsTabWhileTheInventoryStaysHome) {
    auto& pages = game.package<tabrel::Tabrel>();
    const std::vector<std::string>& tabs = pages.contexts().at("ann").nav;
    const auto tab = std::find(tabs.begin(), tabs.end(), "edit_skin");
    ASSERT_NE(tab, tabs.end());
    // The field carries the tab's place counted from 1, whereas the iterator difference counts
    // from 0.
    ann.submit({{std::string(tabrel::Tabrel::nav_field), fmt::format("{}", tab - tabs.begin() + 1)}});
    EXPECT_EQ((*ann->open_form())->name, EditSkin::form_name);
    EXPECT_EQ(pages.get_page(ann.player()), pages.get_homepage_name(ann.player()));
}

/// Keeps the skin under its armour.
struct Armoury : Package, Armour {
    explicit Armoury(const Services& services) : Package(services) {
        // A default for the editor to replace: the test below reads the compiled skin back through
        // this same function.
        get_player_skin = [](const std::string&) { return std::string("armoury_default.png"); };
    }
    void register_armor(const std::string&, ArmourDef) override {}
    std::string default_skin() const override { return "armoury_default"; }
    bool capes_enabled() const override { return false; }
    bool dresses(const std::string&) const override { return true; }
    void set_skin(const std::string& name, const std::string& texture) override { skins[name] = texture; }
    void update_player_visuals(Player&) override { ++updates; }

    std::map<std::string, std::string> skins;
    int updates = 0;
};

TEST(SkinUnderArmour, IsHandedToTheArmourAtEveryChange) {
    TestWorld game{{}, game_with(package_entry<Armoury>("armoury"))};
    game.join("ann");
    game.step(0.1);
    auto& armoury = game.package<Armoury>();
    const std::string compiled =
        game.package<EditSkin>().compile_skin(game.package<EditSkin>().player_skins.at("ann"));
    EXPECT_EQ(armoury.skins.at("ann"), compiled);
    // `skins` keeps just the latest texture of a player, so the counter is what tells two
    // refreshes from one.
    EXPECT_EQ(armoury.updates, 2) << "once at the join, and once after the armour has dressed the player";
    EXPECT_EQ(armoury.get_player_skin("ann"), compiled);
}

/// Every outside inventory at once, each remembering what it was asked.
struct Inventories : Package, TabbedInventory, PageButtons, UnifiedInventory, InventoryPlus, SmartInventory {
    explicit Inventories(const Services& services) : Package(services) {
        // The qualified name is needed: here `register_button` is a function object held by the
        // base, and the two overrides of that name below would hide it.
        InventoryPlus::register_button = [this](Player& player, const std::string& name, const std::string&) {
            asked.push_back(fmt::format("plus button {} for {}", name, player.player_name()));
        };
    }
    // The tab is stored and not noted in `asked`, so that a test can call its `fields` directly.
    void new_tab(std::string name, Tab tab) override { tabs[name] = std::move(tab); }
    void set_tab(Player&, const std::string& tab) override { asked.push_back("tab " + tab); }
    void set_fs(Player&) override { asked.push_back("form"); }
    // This override and the next differ only in the type of button, by which each answers to its
    // own base.
    void register_button(std::string name, PageButtons::Button) override {
        asked.push_back("page button " + name);
    }
    void register_button(std::string name, UnifiedInventory::Button) override {
        asked.push_back("unified button " + name);
    }
    void register_page(Page page) override {
        asked.push_back(fmt::format("page {} {}", page.name, page.sequence));
    }

    std::map<std::string, Tab> tabs;
    std::vector<std::string> asked;
};

TEST(OutsideInventories, EachOpensTheEditorInItsOwnWay) {
    TestWorld game{{}, game_with(package_entry<Inventories>("inventories"))};
    auto& inventories = game.package<Inventories>();
    // These are asked for while the world loads, before anyone joins. The exact list also shows
    // that nothing registers twice.
    EXPECT_THAT(inventories.asked, testing::ElementsAre("page button edit_skin", "unified button edit_skin",
                                                        "page skin_edit 100"));
    EXPECT_EQ(game.package<tabrel::Tabrel>().find_page("edit_skin"), nullptr) << "the buttons take its place";

    auto& ann = game.join("ann");
    EXPECT_THAT(inventories.asked, testing::Contains("plus button edit_skin for ann"));
    EXPECT_THAT(inventories.asked, testing::Contains("form")) << "the tabbed inventory hears of every change";
    // Stands for input on the editor's tab, which sends the inventory back to its own tab and
    // opens the editor's form.
    inventories.tabs.at("edit_skin").fields(ann.player(), {});
    EXPECT_THAT(inventories.asked, testing::Contains("tab inventory"));
    EXPECT_EQ((*ann->open_form())->name, EditSkin::form_name);

    ann.submit({{"quit", "true"}});
    ann->close_form();
    // With the editor closed, the button's name arrives as a field, which is how InventoryPlus
    // reports a press.
    ann.submit({{"edit_skin", "Skin"}});
    EXPECT_EQ((*ann->open_form())->name, EditSkin::form_name);
}

TEST(SkinList, AnUnknownLayerStopsTheLoad) {
    // The type is matched to a layer at registration, so a wrong name fails here and not when a
    // form is shown.
    TestWorld game;
    EXPECT_THROW(game.package<EditSkin>().register_item({.type = "cloak"}), Error);
}

}  // namespace
}  // namespace tessalune::edit_skin
