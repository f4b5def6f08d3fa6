// The villagers' social life as the village's people live it: their lines and what a player answers, gifts
// and marriage, and trade.
#include <cctype>

#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold_npc/data/data.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using keldrin::Dialogue;
using keldrin::ProcessState;
using keldrin::Relationship;
using keldrin::TradeListEntry;
using keldrin::TradeOffer;
using keldrin::Villager;
using keldrin::VillagerRecord;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Puts one villager and one player on bare stone and calls the dialogue, gift and trade code
// directly, without schedules or a house. Answers go through the simulated player's forms, and
// results are read from chat lines, inventories, the villager's record and the state of its
// current process, which must return to READY after every finished talk.
class Social : public testing::Test {
protected:
    Social() { game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:stone"); }

    // Name and gender are fixed because the expected chat lines begin with the name and the gift
    // lines depend on the sex. Relationships and gifts are switched on by hand, and the trader
    // data is emptied, so a test starts with no status, no offers and no trade list, whatever
    // initialize() set up.
    Villager& villager(std::string gender = "female", std::string name = "Mira") {
        Villager& v = *game.spawn(TarrowfoldNpc::villager, {0, 0, 0}).as<Villager>();
        const keldrin::NpcInfo info{.gender = gender, .name = keldrin::NameChoice{.value = name}};
        v.initialize({0, 0, 0}, nullptr, &info);
        v.record.can_have_relationship = v.record.can_receive_gifts = true;
        v.record.trader_data = {};
        // A process to watch wait and get ready.
        keldrin.engine.enqueue_program(v.record, "keldrin:internal_property_change", keldrin::make_args(),
                                       {});
        return v;
    }
    // Needs a current process, as the reference is used without a check. The program queued in
    // villager() provides it, and these tests seldom step the game, so it stays in place.
    ProcessState state(const Villager& v) const {
        return keldrin.engine.get_current_process(v.record)->state;
    }
    // Finds the player's relationship or adds a blank one. The reference points into a vector that
    // a later call may enlarge, so the tests ask for the entry anew instead of keeping it.
    Relationship& entry(Villager& v, std::string_view name = "ann") {
        for (Relationship& r : v.record.relationships)
            if (r.name == name)
                return r;
        v.record.relationships.push_back({.name = std::string(name)});
        return v.record.relationships.back();
    }
    // Gives an empty string when no form is open, so a test can check for a closed form with the
    // same comparison.
    std::string open_form(SimulatedPlayer& player) const {
        const auto& open = *player->open_form();
        return open ? open->name : "";
    }
    std::string last_chat(SimulatedPlayer& player) const {
        return player.chat_lines.empty() ? "" : player.chat_lines.back();
    }
    void give(SimulatedPlayer& player, ItemStack stack) {
        // Replaces the whole main list with 32 empty slots first. Later counts then start from
        // exactly the given stack, and giving an empty stack leaves the player with nothing.
        player->inventory.set_list("main", std::vector<ItemStack>(32));
        player.wield(std::move(stack));
    }

    // Declared before the references below, which are taken from it while the fixture is being
    // built.
    TestWorld game{{.settings = {"time_speed=0", "log_level=info"}}};
    keldrin::Keldrin& keldrin = game.package<keldrin::Keldrin>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -2});
};

// The lines and their keys.

TEST_F(Social, TheLinesKeepTheirKeys) {
    const keldrin::Dialogues& lines = keldrin.dialogue;
    // Keys are handed out in the order of registration and are used as plain numbers elsewhere in
    // these tests, such as 9 and 10 for the money errand. A line registered earlier than these
    // would shift them all.
    EXPECT_EQ(lines.find(1)->text, "I'm looking to buy some items, are you interested?");
    EXPECT_EQ(lines.find(2)->text, "I have some items to sell, are you interested?");
    EXPECT_EQ(lines.find(3)->dialogue_type, keldrin::dialogue_type::dedicated_trade);
    EXPECT_THAT(*lines.find(4)->tags, ElementsAre("unisex", "phase1"));
    EXPECT_EQ(lines.find(9)->flag->name, received_money_help);
    EXPECT_THAT(*lines.find(12)->tags, ElementsAre("male", "default_farmer"));
    EXPECT_TRUE(game.logged("[keldrin] INFO: Registered gift items count: 44"));
    // Each of the 44 gift registrations adds two lines, a hint and a response, after the twelve
    // others: 12 + 2 * 44 = 100.
    EXPECT_TRUE(game.logged("[keldrin] INFO: Registered dialogues count: 100"));

    // Hint and response of each registration in turn, each naming its item as the inventory shows it.
    for (int key = 13; key <= 100; ++key) {
        const Dialogue& line = *lines.find(key);
        const keldrin::Tags& tags = *line.tags;
        EXPECT_THAT(tags, Contains(key % 2 == 1 ? "gift_item_hint" : "gift_item_response")) << key;
        const auto item = std::find_if(tags.begin(), tags.end(),
                                       [](const std::string& t) { return t.find(':') != t.npos; });
        ASSERT_NE(item, tags.end()) << key;
        EXPECT_THAT(line.text, HasSubstr(plain_text(game->content.item(*item).description)))
            << key << ": " << line.text;
    }
    // Lines of the later phases come after every other, the jobs' too.
    for (const auto& [name, def] : keldrin.occupations.registered_occupations()) {
        // A job may have no lines of its own. For those that do, every key must lie below the
        // fallback key, or a job's line would be taken for one of the later phases.
        if (!def.dialogues)
            continue;
        for (const int key : def.dialogues->keys)
            EXPECT_LT(key, *keldrin.conversation.fallback_key) << name;
    }
}

TEST_F(Social, GiftListsAndTheirLines) {
    const keldrin::Relationships& gifts = keldrin.relationships;
    // The lists add up to the 44 registrations in the log: ten phase1 gifts for each sex, two for
    // each of the five later phases and each sex, and two disliked items for each sex, so 20 + 20
    // + 4.
    EXPECT_EQ(gifts.liked("female", "phase1").size(), 10u);
    EXPECT_EQ(gifts.liked("male", "phase1").size(), 10u);
    EXPECT_THAT(gifts.liked("female", "phase2"), ElementsAre("farming:cotton", "wool:white"));
    for (const char* phase : {"phase3", "phase4", "phase5", "phase6"})
        EXPECT_THAT(gifts.liked("female", phase), ElementsAre("default:apple", "farming:bread"));
    for (const char* phase : {"phase2", "phase3", "phase4", "phase5", "phase6"})
        EXPECT_THAT(gifts.liked("male", phase), ElementsAre("default:apple", "farming:bread"));
    for (const char* gender : {"female", "male"})
        EXPECT_THAT(gifts.disliked(gender), ElementsAre("default:stone", "default:cobble"));

    // One pair of lines per item and sex, the same in every phase.
    std::set<std::pair<std::string, std::string>> pairs;
    // Steps by two to take each hint with the response that follows it. The set drops repeats, so
    // 44 registrations leave 26 different pairs: an item listed again in a later phase has the
    // same lines.
    for (int key = 13; key <= 100; key += 2)
        pairs.insert({keldrin.dialogue.find(key)->text, keldrin.dialogue.find(key + 1)->text});
    EXPECT_EQ(pairs.size(), 26u);
}

TEST_F(Social, AFemaleVillagerInALaterPhaseLikesWhatThatPhaseLists) {
    // The choice is random, so a single draw could be right by luck. Twenty draws of two items
    // each make a pick from another phase or list likely to show.
    for (int i = 0; i < 20; ++i) {
        const keldrin::GiftPair two = keldrin.relationships.select_random_favorite_items("female", "phase2");
        for (const auto& item : two)
            EXPECT_TRUE(item == "farming:cotton" || item == "wool:white") << *item;
        for (const auto& item : keldrin.relationships.select_random_disliked_items("male"))
            EXPECT_TRUE(item == "default:stone" || item == "default:cobble") << *item;
    }
}

// Saying a line.

TEST_F(Social, AFlagDecidesWhetherALineIsSaid) {
    Villager& mira = villager();
    // One case: the value the flag holds, or none at all, the value the line asks for, and whether
    // the line is then said.
    struct Case {
        std::optional<Value> held;
        Value expected;
        bool said;
    };
    // An unset flag meets an expected false or 0 but not true or 1. Once a flag is set, the values
    // must match in type too: a held false meets false but not 0.
    const Case cases[] = {
        {{}, false, true},    {{}, 0, true},     {{}, true, false},  {{}, 1, false},
        {false, false, true}, {false, 0, false}, {true, true, true}, {2, 2, true},
    };
    for (const Case& c : cases) {
        // Flags outlive a talk, so the one from the case before has to go first, or a case without
        // a held value would not be testing an unset flag.
        mira.record.flags.clear();
        if (c.held)
            keldrin::add_flag(mira.record, "f", *c.held);
        const Dialogue line{.text = "Flagged.", .flag = keldrin::DialogueFlag{"f", c.expected}};
        EXPECT_EQ(keldrin.conversation.process_dialogue(mira, line, "ann"), c.said)
            << keldrin::dump(c.expected);
        // Said or refused, with no form left open the villager goes on.
        EXPECT_EQ(state(mira), ProcessState::READY);
    }
}

TEST_F(Social, AnswersAreButtonsAndTheChosenAnswerRunsItsOwnAction) {
    Villager& mira = villager();
    std::vector<std::string> ran;
    // The action runs long after this call, when the form is answered. It therefore copies the
    // text but refers to the list, which lives until the end of the test.
    const auto doing = [&ran](const std::string& what) {
        return keldrin::Response{.text = what,
                                 .action_type = "function",
                                 .action = [&ran, what](Villager&, Player&) { ran.push_back(what); }};
    };
    // Two follow-ups whose answers share depth and position.
    const auto follow_up = [&](const std::string& what) {
        // Leads to a second question with a single answer. For "left" and "right" alike that
        // answer is opt1 of the second form, so only the branch taken earlier can tell which
        // action should run.
        return keldrin::Response{.text = what,
                                 .action_type = "dialogue",
                                 .dialogue = std::make_shared<Dialogue>(
                                     Dialogue{.text = "And then?", .responses = std::vector{doing(what)}})};
    };
    const int key = keldrin.dialogue.register_dialogue(
        {.text = "Which way?",
         .responses = std::vector{follow_up("left"), follow_up("right"), doing("stay")}});

    keldrin.conversation.process_dialogue(mira, key, "ann");
    EXPECT_EQ(last_chat(ann), "Mira: Which way?");
    EXPECT_EQ(open_form(ann), "keldrin:options");
    EXPECT_THAT(ann.form(), HasSubstr("size[7,3.2]"));
    for (const char* button : {"opt1", "opt2", "opt3", "exit;Nevermind"})
        EXPECT_THAT(ann.form(), HasSubstr(button));
    EXPECT_EQ(state(mira), ProcessState::WAITING_USER_INPUT);

    // The second button opens the follow-up "right". Pressing it closes the first form, but the
    // villager must keep waiting, because the next form is already open.
    ann.submit({{"opt2", "right"}, {"quit", "true"}});
    EXPECT_EQ(state(mira), ProcessState::WAITING_USER_INPUT) << "the follow-up's own form is open";
    ann.submit({{"opt1", "right"}, {"quit", "true"}});
    // Exactly one entry: neither the other branch nor the first form's third answer may have run.
    EXPECT_THAT(ran, ElementsAre("right"));
    EXPECT_EQ(state(mira), ProcessState::READY);

    // Closing the form answers nothing and frees the villager.
    keldrin.conversation.process_dialogue(mira, key, "ann");
    // A form closed without a button sends only the quit field. No action is added to the list,
    // and the waiting process is released all the same.
    ann.submit({{"quit", "true"}});
    EXPECT_THAT(ran, ElementsAre("right"));
    EXPECT_EQ(state(mira), ProcessState::READY);
}

TEST_F(Social, AnAnswerForAVillagerThatIsGoneDoesNothing) {
    Villager& mira = villager();
    mira.record.inventory = {"default:apple 5"};
    const TradeOffer offer{.offer_type = "sell", .item = "default:apple 5", .price = {"default:iron_lump 5"}};
    mira.record.trader_data.sell_offers = {offer};
    give(ann, ItemStack("default:iron_lump 5"));
    keldrin.trade.show_trade_offer_formspec(mira, ann.player(), "sell");
    // The offer form was opened while the villager still existed. The step lets the removal take
    // effect, so the answer that follows refers to a villager that can no longer be found, and
    // neither side's goods may change.
    mira.remove();
    game.step();
    ann.submit({{"yes_option", "Buy"}, {"quit", "true"}});
    EXPECT_EQ(ann.count("default:iron_lump"), 5);
    EXPECT_EQ(ann.count("default:apple"), 0);
}

TEST_F(Social, AVillagerWithNothingToSaySaysItsFallbackAndGoesOn) {
    Villager& mira = villager();
    // With its lines emptied and gift hints switched off, the villager has nothing to choose from
    // and must use its fallback line. Either of the two left in place could bring up another line.
    mira.record.dialogues = {};
    mira.record.gift_data.enable_gift_items_hints = false;
    keldrin.conversation.start_dialogue(mira, ann.player(), true);
    EXPECT_EQ(last_chat(ann), "Mira: Hm? Oh, sorry, I was miles away.");
    EXPECT_EQ(state(mira), ProcessState::READY);

    // Lines that it may never say: it stops trying, and goes on.
    mira.record.dialogues.normal = {10};  // thanks for a help never given
    ann.chat_lines.clear();
    keldrin.conversation.start_dialogue(mira, ann.player(), true);
    EXPECT_THAT(ann.chat_lines, IsEmpty());
    EXPECT_EQ(state(mira), ProcessState::READY);
}

TEST_F(Social, LinesOfEveryPhase) {
    Villager& mira = villager();
    // Phase1 is left out; the check is that each later phase has ordinary lines of its own to pick
    // from, so that a better acquaintance does not leave the villager silent.
    for (const char* phase : {"phase2", "phase3", "phase4", "phase5", "phase6"})
        EXPECT_THAT(keldrin.dialogue.select_random_dialogues_for_npc(mira.record, phase, game->random).normal,
                    Not(IsEmpty()))
            << phase;
}

TEST_F(Social, TheMoneyErrandTakesThreeIronLumpsOnce) {
    Villager& mira = villager();
    // The villager already has iron from its initialisation, in an amount the test doesn't fix. It
    // is read first so that the payment can be checked as a difference.
    const int held_before =
        keldrin::get_item_count(keldrin::inventory_contains(mira.record, "default:iron_lump")->item_string);
    give(ann, ItemStack("default:iron_lump 2"));
    keldrin.conversation.process_dialogue(mira, 9, "ann");
    // The errand takes two answers: the first brings up the request, which names the three lumps,
    // and the second pays. With two lumps the payment fails, nothing is taken and the flag stays
    // unset, so the errand can be asked again.
    ann.submit({{"opt1", ""}, {"quit", "true"}});
    EXPECT_THAT(last_chat(ann), HasSubstr("3 Iron lump"));
    ann.submit({{"opt1", ""}, {"quit", "true"}});
    EXPECT_EQ(ann.count("default:iron_lump"), 2) << "two are not enough";
    EXPECT_TRUE(keldrin::get_flag(mira.record, received_money_help).is_nothing());

    give(ann, ItemStack("default:iron_lump 5"));
    keldrin.conversation.process_dialogue(mira, 9, "ann");
    ann.submit({{"opt1", ""}, {"quit", "true"}});
    ann.submit({{"opt1", ""}, {"quit", "true"}});
    // 5 - 3 = 2 lumps are left, and the villager has three more than before. The count of 2 is the
    // same as after the failed try, so the villager's side and the flag are what prove the
    // payment.
    EXPECT_EQ(ann.count("default:iron_lump"), 2);
    EXPECT_EQ(
        keldrin::get_item_count(keldrin::inventory_contains(mira.record, "default:iron_lump")->item_string),
        held_before + 3);
    EXPECT_EQ(keldrin::get_flag(mira.record, received_money_help), Value(true));
    EXPECT_FALSE(keldrin.conversation.process_dialogue(mira, 9, "ann")) << "asked once";
    EXPECT_TRUE(keldrin.conversation.process_dialogue(mira, 10, "ann"));
    EXPECT_EQ(state(mira), ProcessState::READY);
}

// Gifts, talk and marriage.

TEST_F(Social, PhasesByPoints) {
    // The upper bound belongs to the lower phase: 10 is still phase1 and 10.2 is phase2, 100 is
    // phase5 and 100.2 is phase6. Points below zero stay in phase1.
    for (const auto& [points, phase] : std::vector<std::pair<double, std::string>>{{-3, "phase1"},
                                                                                   {10, "phase1"},
                                                                                   {10.2, "phase2"},
                                                                                   {25, "phase2"},
                                                                                   {45.5, "phase4"},
                                                                                   {100, "phase5"},
                                                                                   {100.2, "phase6"}})
        EXPECT_EQ(keldrin::Relationships::get_relationship_phase_by_points(points), phase) << points;
}

TEST_F(Social, AFavouriteGiftIsThankedForAndTheNextWaits) {
    Villager& mira = villager();
    // The fields are two favourites, two disliked items and the switch for hints. Naming the same
    // item twice checks that a gift is counted once and not once per match.
    mira.record.gift_data = {"default:apple", "default:apple", "default:stone", "default:stone", true};
    give(ann, ItemStack("default:apple 3"));
    EXPECT_FALSE(keldrin.relationships.receive_gift(mira, ann.player())) << "a new acquaintance waits 360 s";
    EXPECT_EQ(last_chat(ann), "Mira: Thanks, but I don't need anything for now");
    EXPECT_EQ(ann.count("default:apple"), 3);

    // The timer has to reach 360 before a gift is taken. It is set by hand here instead of
    // stepping the game for six minutes, and an accepted gift puts it back to 0, which is why the
    // next one is refused.
    entry(mira).gift_timer_value = 360;
    EXPECT_TRUE(keldrin.relationships.receive_gift(mira, ann.player()));
    EXPECT_EQ(entry(mira).points, 5) << "a favourite twice over counts once";
    EXPECT_EQ(last_chat(ann), "Mira: An Apple! I'll bake it into a little pie, just for us.");
    EXPECT_EQ(ann.count("default:apple"), 2);
    EXPECT_EQ(entry(mira).gift_timer_value, 0);
    EXPECT_FALSE(keldrin.relationships.receive_gift(mira, ann.player()));

    // Disliked: points lost, smoke, dismay.
    entry(mira).gift_timer_value = 360;
    give(ann, ItemStack("default:stone"));
    ann.particles.clear();
    keldrin.relationships.receive_gift(mira, ann.player());
    // A disliked gift takes away what a favourite gives: 5 - 5 = 0.
    EXPECT_EQ(entry(mira).points, 0);
    EXPECT_EQ(last_chat(ann), "Mira: Stone? What am I to do with Stone?");
    ASSERT_FALSE(ann.particles.empty());
    EXPECT_EQ(ann.particles.back().texture, "default_item_smoke.png");
}

TEST_F(Social, AFavouriteThatChangesThePhaseAnswersForThePhaseBefore) {
    Villager& mira = villager("male", "Oren");
    mira.record.gift_data = {"default:apple", "farming:bread", {}, {}, true};
    // At 97.5 any gain of more than 2.5 passes 100 and moves the entry to phase6. The stored phase
    // must change, while the thanks still come from phase5, the phase in which the gift was handed
    // over.
    entry(mira) = {.name = "ann", .points = 97.5, .phase = "phase5", .gift_timer_value = 360};
    give(ann, ItemStack("default:apple"));
    ann.particles.clear();
    keldrin.relationships.receive_gift(mira, ann.player());
    EXPECT_EQ(entry(mira).phase, "phase6");
    EXPECT_EQ(last_chat(ann), "Oren: An Apple! Just the thing to keep me going till supper.");
    ASSERT_FALSE(ann.particles.empty());
    EXPECT_EQ(ann.particles.back().amount, 8);
}

TEST_F(Social, ARingAtAHundredPointsSometimesWinsASpouse) {
    Villager& mira = villager();
    int accepted = 0, refused = 0;
    // Acceptance is random, so the proposal is repeated until both outcomes have been seen, at
    // most 40 times. Owner, points, timer and ring are set afresh each time, since an accepted
    // ring changes all four.
    for (int i = 0; i < 40 && (accepted == 0 || refused == 0); ++i) {
        mira.own.owner = "";
        entry(mira) = {.name = "ann", .points = 100, .phase = "phase5", .gift_timer_value = 360};
        give(ann, ItemStack("keldrin:marriage_ring"));
        keldrin.relationships.receive_gift(mira, ann.player());
        if (mira.owner_name() == "ann") {
            ++accepted;
            // A wedding takes the ring and lifts the points from 100 to 200. A refusal leaves the
            // ring with the suitor, who can try again.
            EXPECT_EQ(entry(mira).points, 200);
            EXPECT_EQ(ann.count("keldrin:marriage_ring"), 0);
            EXPECT_EQ(ann.particles.back().amount, 20);
        } else {
            ++refused;
            EXPECT_EQ(last_chat(ann), "Mira: Dear, I feel the same as you. But maybe not yet...");
            EXPECT_EQ(ann.count("keldrin:marriage_ring"), 1);
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);

    // A suitor at 100 points gives nothing but a ring; a married villager takes nothing from anyone else.
    SimulatedPlayer& bob = game.join("bob", Vec3{1, 0, -2});
    mira.own.owner = "";
    entry(mira, "bob") = {.name = "bob", .points = 100, .phase = "phase5", .gift_timer_value = 360};
    give(bob, ItemStack("default:apple"));
    // True here does not mean that the gift was taken: the apple stays with Bob and his points
    // stay at 100. The villager did answer him, though, so his timer starts again from 0.
    EXPECT_TRUE(keldrin.relationships.receive_gift(mira, bob.player()));
    EXPECT_EQ(last_chat(bob), "Mira: enough gifts for now. Maybe we should go a step further");
    EXPECT_EQ(bob.count("default:apple"), 1);
    EXPECT_EQ(entry(mira, "bob").points, 100);
    EXPECT_EQ(entry(mira, "bob").gift_timer_value, 0);
    mira.own.owner = "ann";
    // The timer is full again, so it can't be the reason for the refusal. What turns Bob away is
    // that the villager now has another owner, though the words are the same as for a gift too
    // early.
    entry(mira, "bob").gift_timer_value = 360;
    EXPECT_FALSE(keldrin.relationships.receive_gift(mira, bob.player()));
    EXPECT_EQ(last_chat(bob), "Mira: Thanks, but I don't need anything for now");
    EXPECT_EQ(bob.count("default:apple"), 1);
}

TEST_F(Social, TheSpouseIsGreetedAsSuchAndFollowsWhenAsked) {
    Villager& mira = villager();
    mira.own.owner = "ann";
    // The talk timer is full, so this talk counts. The spouse earns 1 point, 150 to 151, where an
    // acquaintance earns 0.2.
    entry(mira) = {.name = "ann", .points = 150, .phase = "phase6", .talk_timer_value = 360};
    mira.start_dialogue(ann.player(), true);
    EXPECT_EQ(last_chat(ann), "Mira: Hi darling!");
    EXPECT_EQ(entry(mira).points, 151) << "the spouse's talk counts 1";
    ann.submit({{"opt3", "Please, come with me!"}, {"quit", "true"}});
    EXPECT_EQ(last_chat(ann), "Mira: Ok, let's go!");
    // One answer has to change three things together: the flag that the following checks, the
    // current process and the order. If only one of them changed, the villager would stop again or
    // not set out at all.
    EXPECT_EQ(keldrin::get_flag(mira.record, "follow_player"), Value(true));
    EXPECT_EQ(keldrin.engine.get_current_process(mira.record)->program_name, "keldrin:follow");
    EXPECT_EQ(mira.own.order, "follow");

    mira.start_dialogue(ann.player(), true);
    ann.submit({{"opt2", ""}, {"quit", "true"}});
    EXPECT_EQ(last_chat(ann), "Mira: Ok dear, I will wait here for you.");
    // Only the flag and the order change at once. The follow process ends when it next runs and
    // sees the flag, and no step happens here, so it is still the current one when Ann asks again.
    EXPECT_EQ(keldrin::get_flag(mira.record, "follow_player"), Value(false));
    EXPECT_EQ(mira.own.order, "stand");

    // Asked to come after all, before the following has seen that it was to wait: it goes on following.
    mira.start_dialogue(ann.player(), true);
    ann.submit({{"opt3", ""}, {"quit", "true"}});
    EXPECT_EQ(keldrin::get_flag(mira.record, "follow_player"), Value(true));
    EXPECT_EQ(keldrin.engine.get_current_process(mira.record)->program_name, "keldrin:follow");
}

TEST_F(Social, ATalkCountsOnceAnInterval) {
    Villager& mira = villager();
    mira.start_dialogue(ann.player(), true);
    // The first talk counts at once, unlike a first gift, which has to wait. The second comes
    // before the interval of 360 is over and adds nothing; with the timer full the points go from
    // 0.2 to 0.4.
    EXPECT_DOUBLE_EQ(entry(mira).points, 0.2);
    mira.start_dialogue(ann.player(), true);
    EXPECT_DOUBLE_EQ(entry(mira).points, 0.2);
    entry(mira).talk_timer_value = 360;
    mira.start_dialogue(ann.player(), true);
    EXPECT_DOUBLE_EQ(entry(mira).points, 0.4);

    // All of it is saved with the villager.
    const VillagerRecord back = VillagerRecord::load(mira.record.save());
    ASSERT_EQ(back.relationships.size(), 1u);
    EXPECT_DOUBLE_EQ(back.relationships[0].points, 0.4);
}

TEST_F(Social, ARightClickWithAnItemAsksFirst) {
    Villager& mira = villager();
    give(ann, ItemStack("default:apple"));
    ann.click(mira.ref());
    EXPECT_EQ(open_form(ann), "keldrin:yes_no");
    EXPECT_THAT(plain_text(ann.form()), HasSubstr("Do you want to give Apple to Mira?"));
    // The comma in the label is escaped because a bare one would separate values in the form's
    // text. The backslash is therefore part of what is expected.
    EXPECT_THAT(plain_text(ann.form()), HasSubstr("yes_option;Yes\\, give Apple"));
    EXPECT_EQ(state(mira), ProcessState::WAITING_USER_INPUT);
    ann.submit({{"yes_option", ""}, {"quit", "true"}});
    // Saying yes only hands the gift over to the usual rules. A new acquaintance still has to
    // wait, so the apple is declined and the process is released.
    EXPECT_EQ(last_chat(ann), "Mira: Thanks, but I don't need anything for now");
    EXPECT_EQ(state(mira), ProcessState::READY);
}

// Trade.

TEST_F(Social, TraderStatusesAndOffers) {
    keldrin::Trade& trade = keldrin.trade;
    // Offers are worked out from the record alone, so no villager has to stand in the world.
    VillagerRecord casual;
    casual.trader_data.trader_status = "casual";
    casual.inventory = {"default:iron_lump 5"};
    trade.generate_trade_offers_by_status(casual);
    ASSERT_EQ(casual.trader_data.buy_offers.size(), 1u);
    const TradeOffer& buy = casual.trader_data.buy_offers[0];
    EXPECT_EQ(keldrin::get_item_name(buy.price[0]), "default:iron_lump");
    // The price may not exceed the five lumps held. Iron is currency and not goods, so the same
    // five lumps bring no sell offer.
    EXPECT_LE(keldrin::get_item_count(buy.price[0]), 5);
    EXPECT_THAT(casual.trader_data.sell_offers, IsEmpty());

    EXPECT_EQ(trade.create_offer("sell", "default:cobble", nullptr, 0, 3)->price,
              std::vector<std::string>{"default:iron_lump 3"});
    // The buying price comes from the table for what five lumps can buy. Six apples then cost
    // three lumps, half a lump each.
    const auto apples =
        keldrin.prices.get_items_for_currency_count("default:iron_lump", 5, 0.5).at("default:apple");
    EXPECT_EQ(
        trade.create_offer("buy", "default:apple", &apples.price, apples.min_buyable_item_price, 6)->price,
        std::vector<std::string>{"default:iron_lump 3"});
    // An item without a price gives no offer and leaves a line in the log, instead of being
    // offered for nothing.
    EXPECT_FALSE(trade.create_offer("sell", "default:torch", nullptr, 0, 1));
    EXPECT_TRUE(game.logged("Found nil price for item: \"default:torch\""));

    casual.trader_data.trader_status = "none";
    // Losing the status must also clear the offers made before, or the villager would go on
    // trading from an old list.
    trade.generate_trade_offers_by_status(casual);
    EXPECT_THAT(casual.trader_data.buy_offers, IsEmpty());
}

// A casual trader speaks only of the trades it has, so each answer it offers opens its form.
TEST_F(Social, ACasualTraderOffersOnlyTheTradesItHas) {
    Villager& mira = villager();
    mira.record.gift_data.enable_gift_items_hints = false;
    mira.record.trader_data.trader_status = "casual";
    mira.record.inventory = {"default:iron_lump 5"};
    keldrin.trade.generate_trade_offers_by_status(mira.record);
    ASSERT_THAT(mira.record.trader_data.sell_offers, IsEmpty()) << "only currency: nothing to sell";

    const std::string buys = "Mira: I'm looking to buy some items, are you interested?";
    const std::string sells = "Mira: I have some items to sell, are you interested?";
    int asked_to_sell = 0;
    for (int talk = 0; talk < 60; ++talk) {
        // Emptied for each talk, so the checks see only what was said in this one.
        ann.chat_lines.clear();
        keldrin.conversation.start_dialogue(mira, ann.player(), false);
        EXPECT_THAT(ann.chat_lines, Not(Contains(sells)));
        if (last_chat(ann) == buys) {
            ++asked_to_sell;
            ann.submit({{"opt1", "Sell"}, {"quit", "true"}});
            EXPECT_EQ(open_form(ann), "keldrin:trade_offer") << "the answer opens the offer";
        }
        // Closes whatever form the talk left open and so frees the villager; the next talk then
        // starts from the same state.
        ann.submit({{"quit", "true"}});
    }
    // At that rate 60 talks give about 17 trades, so more than 3 is a loose bound that chance will
    // hardly miss. If the villager still picked the missing sell side half the time, the check
    // inside the loop would fail.
    EXPECT_GT(asked_to_sell, 3) << "about 29 in 100 talks turn to trade, all of them to its buy offer";

    // With goods to sell as well, it speaks of either.
    mira.record.inventory = {"default:iron_lump 5", "default:apple 4"};
    keldrin.trade.generate_trade_offers_by_status(mira.record);
    ASSERT_THAT(mira.record.trader_data.sell_offers, Not(IsEmpty()));
    bool said_sells = false;
    // Which side it speaks of is a random choice, so the talks go on until the sell line turns up,
    // 100 at most.
    for (int talk = 0; talk < 100 && !said_sells; ++talk) {
        ann.chat_lines.clear();
        keldrin.conversation.start_dialogue(mira, ann.player(), false);
        said_sells = last_chat(ann) == sells;
        ann.submit({{"quit", "true"}});
    }
    EXPECT_TRUE(said_sells);
}

TEST_F(Social, ADedicatedTraderDealsByItsList) {
    keldrin::Trade& trade = keldrin.trade;
    VillagerRecord trader;
    trader.trader_data.trader_status = "trader";
    trade.generate_trade_offers_by_status(trader);
    EXPECT_THAT(trader.trader_data.sell_offers, IsEmpty()) << "an empty list offers nothing";

    // Twenty priced items, all held: twelve offers.
    const char* items[] = {"default:cobble",
                           "flowers:geranium",
                           "default:apple",
                           "vessels:drinking_glass",
                           "default:tree",
                           "flowers:rose",
                           "flowers:dandelion_yellow",
                           "flowers:dandelion_white",
                           "default:stone",
                           "farming:seed_cotton",
                           "farming:seed_wheat",
                           "default:clay_lump",
                           "default:wood",
                           "mobs:meat_raw",
                           "flowers:chrysanthemum_green",
                           "default:sapling"};
    for (std::size_t i = 0; i < 16; ++i) {
        trader.inventory[i] = fmt::format("{} 5", items[i]);
        // Naming the key is enough: it adds an entry with default limits. Each of the 16 items is
        // then both held and listed, and the page is cut off at 12 offers.
        trader.trader_data.trade_list[items[i]];
    }
    trade.generate_trade_offers_by_status(trader);
    EXPECT_EQ(trader.trader_data.sell_offers.size(), 12u);

    // Keeping three back; selling two at most, then resting a rebuild; raw meat is no meat.
    VillagerRecord baker;
    baker.trader_data.trader_status = "trader";
    baker.inventory = {"farming:bread 3", "default:apple 4", "mobs:meat_raw 9", "default:iron_lump 10"};
    baker.trader_data.trade_list = {{"farming:bread", {.amount_to_keep = 3}},
                                    {"default:apple", {.max_item_sell_count = 2, .amount_to_keep = 3}},
                                    {"mobs:meat", {}}};
    trade.generate_trade_offers_by_status(baker);
    // Of three loaves three are kept, so no bread is offered. Of four apples three are kept, which
    // leaves one, below the limit of two. Names are compared whole, so the nine raw meat don't
    // count as "mobs:meat", and the trader wants to buy that.
    EXPECT_THAT(baker.trader_data.sell_offers,
                ElementsAre(testing::Field(&TradeOffer::item, "default:apple 1")));
    ASSERT_EQ(baker.trader_data.buy_offers.size(), 1u);
    EXPECT_EQ(baker.trader_data.buy_offers[0].item, "mobs:meat 2")
        << "it buys meat, it does not sell its raw meat";
    TradeListEntry& apple = baker.trader_data.trade_list["default:apple"];
    // Two sold reaches the limit of two. That rebuild leaves the apples out and sets the count to
    // 0, so the rebuild after it offers them again.
    apple.item_sold_count = 2;
    trade.generate_trade_offers_by_status(baker);
    EXPECT_THAT(baker.trader_data.sell_offers, IsEmpty());
    EXPECT_EQ(apple.item_sold_count, 0);
    trade.generate_trade_offers_by_status(baker);
    EXPECT_EQ(baker.trader_data.sell_offers.size(), 1u);

    // Bought up to five times without a limit of its own, up to a larger limit with one.
    TradeListEntry& meat = baker.trader_data.trade_list["mobs:meat"];
    meat.item_bought_count = 5;
    trade.generate_trade_offers_by_status(baker);
    EXPECT_EQ(baker.trader_data.buy_offers.size(), 1u);
    // A buying count must pass its limit, not just reach it: 5 is still allowed and 6 is not, and
    // the count then returns to 0. Selling stops as soon as the limit is reached.
    meat.item_bought_count = 6;
    trade.generate_trade_offers_by_status(baker);
    EXPECT_THAT(baker.trader_data.buy_offers, IsEmpty());
    EXPECT_EQ(meat.item_bought_count, 0);
    // A limit of its own replaces the usual five, so a count of ten with a limit of ten still
    // brings an offer.
    meat.max_item_buy_count = 10;
    meat.item_bought_count = 10;
    trade.generate_trade_offers_by_status(baker);
    EXPECT_EQ(baker.trader_data.buy_offers.size(), 1u);
}

TEST_F(Social, ACasualTraderNeverPaysMoreThanItHolds) {
    Villager& mira = villager();
    // The lumps lie in two slots, 1 + 2, with dirt between them. The price of 2 needs both slots
    // and leaves one lump, so the second trade fails before any apple moves.
    mira.record.inventory = {"default:iron_lump 1", "default:dirt 1", "default:iron_lump 2"};
    const TradeOffer offer{.offer_type = "buy", .item = "default:apple 4", .price = {"default:iron_lump 2"}};
    give(ann, ItemStack("default:apple 20"));
    EXPECT_TRUE(keldrin.trade.perform_trade(mira, "ann", offer)) << "paid from two slots";
    EXPECT_EQ(last_chat(ann), "Mira: Thank you!");
    EXPECT_EQ(ann.count("default:apple"), 16);
    EXPECT_EQ(ann.count("default:iron_lump"), 2);
    EXPECT_TRUE(keldrin.trade.perform_trade(mira, "ann", offer) == false) << "one lump left";
    EXPECT_EQ(ann.count("default:apple"), 16);
    EXPECT_EQ(ann.count("default:iron_lump"), 2);
    EXPECT_THAT(mira.record.inventory[1], "default:dirt 1");

    // Nothing moves when the villager has no room for what it gets.
    mira.record.inventory.fill("default:dirt 1");
    // Every other slot holds dirt, and paying 2 of 3 lumps does not empty the first one. The four
    // apples find no slot, so the whole exchange has to be called off, the payment included.
    mira.record.inventory[0] = "default:iron_lump 3";
    const keldrin::VillagerInventory before = mira.record.inventory;
    EXPECT_FALSE(keldrin.trade.perform_trade(mira, "ann", offer));
    EXPECT_EQ(mira.record.inventory, before);
    EXPECT_EQ(ann.count("default:apple"), 16);
}

TEST_F(Social, ThePlayersSideOfAnExchange) {
    Villager& mira = villager();
    mira.record.inventory = {"default:apple 5", "default:iron_lump 9"};
    const TradeOffer sell{.offer_type = "sell", .item = "default:apple 2", .price = {"default:iron_lump 2"}};
    const TradeOffer buy{.offer_type = "buy", .item = "default:cobble 20", .price = {"default:iron_lump 1"}};
    give(ann, {});
    EXPECT_FALSE(keldrin.trade.perform_trade(mira, "ann", buy));
    EXPECT_EQ(last_chat(ann), "Mira: Looks like you don't have what I want to buy...");
    EXPECT_FALSE(keldrin.trade.perform_trade(mira, "ann", sell));
    EXPECT_EQ(last_chat(ann), "Mira: Looks like you don't have what I'm asking for!");

    // All 32 slots are full stacks. Paying two lumps leaves 97 in a slot and frees none, so there
    // is no room for the apples although the price could be paid.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, ItemStack("default:iron_lump 99")));
    EXPECT_FALSE(keldrin.trade.perform_trade(mira, "ann", sell));
    EXPECT_EQ(last_chat(ann), "Mira: Looks like you can't carry anything else...");

    give(ann, ItemStack("default:iron_lump 3"));
    EXPECT_TRUE(keldrin.trade.perform_trade(mira, "ann", sell));
    EXPECT_EQ(ann.count("default:apple"), 2);
    EXPECT_EQ(ann.count("default:iron_lump"), 1);
    // 5 - 2 = 3 apples and 9 + 2 = 11 lumps. These totals also show that the three refused
    // exchanges before moved nothing on the villager's side.
    EXPECT_EQ(mira.record.inventory[0], "default:apple 3");
    EXPECT_EQ(mira.record.inventory[1], "default:iron_lump 11");
}

TEST_F(Social, ACustomOfferIsPaidInFull) {
    Villager& mira = villager();
    mira.record.inventory = {"default:diamond 2"};
    // Two payments of one item are paid twice over.
    mira.record.trader_data.custom_trades = {keldrin::Trade::create_custom_sell_trade_offer(
        "I found something shiny.", "A diamond for six iron lumps.", "Take it", "default:diamond 1",
        {"default:iron_lump 3", "default:iron_lump 3"})};
    give(ann, ItemStack("default:iron_lump 3"));
    keldrin.conversation.start_dialogue(mira, ann.player(), false);
    // The villager picks among its lines at random, so talks are closed and begun again until the
    // one with the custom offer opens its options, at most 100 times.
    for (int i = 0; i < 100 && open_form(ann) != "keldrin:options"; ++i) {
        ann.submit({{"quit", "true"}});
        keldrin.conversation.start_dialogue(mira, ann.player(), false);
    }
    EXPECT_EQ(last_chat(ann), "Mira: I found something shiny.");
    ann.submit({{"opt1", "Take it"}, {"quit", "true"}});
    EXPECT_EQ(open_form(ann), "keldrin:custom_trade_offer");
    EXPECT_THAT(ann.form(), HasSubstr("Mira: A diamond for six iron lumps."));
    for (const char* button : {"price1", "price2", "yes_option;Take it", "no_option;Nevermind"})
        EXPECT_THAT(ann.form(), HasSubstr(button));
    ann.submit({{"yes_option", ""}, {"quit", "true"}});
    // Three lumps would cover either payment alone but not both, 3 + 3 = 6. Checking each price on
    // its own would let this trade through.
    EXPECT_EQ(last_chat(ann), "Mira: Looks like you don't have what I'm asking for!");
    EXPECT_EQ(ann.count("default:iron_lump"), 3);
    EXPECT_EQ(ann.count("default:diamond"), 0);
    EXPECT_EQ(mira.record.inventory[0], "default:diamond 2");
    EXPECT_EQ(state(mira), ProcessState::READY);

    // Two payments of two items: both.
    const TradeOffer both{.offer_type = "sell",
                          .item = "default:diamond 1",
                          .price = {"default:iron_lump 3", "default:gold_lump 1"}};
    // The iron is there but the gold is not. The refusal must leave the three lumps untouched,
    // because the same call succeeds once the gold has been added.
    EXPECT_FALSE(keldrin.trade.perform_trade(mira, "ann", both));
    ann->inventory.add_item("main", ItemStack("default:gold_lump"));
    EXPECT_TRUE(keldrin.trade.perform_trade(mira, "ann", both));
    EXPECT_EQ(ann.count("default:diamond"), 1);
    EXPECT_EQ(ann.count("default:iron_lump") + ann.count("default:gold_lump"), 0);
    // Which slot takes which payment is left open, so the check looks for the three stacks
    // anywhere in the inventory.
    EXPECT_THAT(mira.record.inventory,
                testing::IsSupersetOf({"default:diamond 1", "default:iron_lump 3", "default:gold_lump 1"}));
}

TEST_F(Social, TradeForms) {
    Villager& mira = villager();
    mira.record.inventory = {"default:apple 5", "default:iron_lump 9"};
    mira.record.trader_data.sell_offers = {
        {.offer_type = "sell", .item = "default:apple 2", .price = {"default:iron_lump 2"}}};
    give(ann, ItemStack("default:iron_lump 5"));

    keldrin.trade.show_trade_offer_formspec(mira, ann.player(), "buy");
    EXPECT_EQ(open_form(ann), "") << "no buy offer, no form";
    keldrin.trade.show_trade_offer_formspec(mira, ann.player(), "sell");
    EXPECT_THAT(ann.form(), HasSubstr("Mira wants to sell to you"));
    ann.submit({{"no_option", ""}, {"quit", "true"}});
    EXPECT_EQ(last_chat(ann), "Talk to me if you change your mind!");
    keldrin.trade.show_trade_offer_formspec(mira, ann.player(), "sell");
    ann.submit({{"yes_option", ""}, {"quit", "true"}});
    EXPECT_EQ(ann.count("default:apple"), 2);

    // A trader with nothing on a side still shows the page, and says so instead of an empty grid.
    mira.record.trader_data.trader_status = "trader";
    // The trade list is still empty from villager(), so the rebuild removes the sell offer set by
    // hand above and leaves both sides bare.
    keldrin.trade.generate_trade_offers_by_status(mira.record);
    keldrin.trade.show_dedicated_trade_formspec(mira, ann.player(), "sell");
    EXPECT_THAT(ann.form(), HasSubstr("Mira has nothing to sell today."));
    keldrin.trade.show_dedicated_trade_formspec(mira, ann.player(), "buy");
    EXPECT_THAT(ann.form(), HasSubstr("Mira is buying nothing today."));
    ann.submit({{"exit", ""}, {"quit", "true"}});

    // A dedicated sale counts, and the form comes back with the offers rebuilt.
    mira.record.trader_data.trade_list = {{"default:apple", {}}};
    keldrin.trade.generate_trade_offers_by_status(mira.record);
    keldrin.trade.show_dedicated_trade_formspec(mira, ann.player(), "sell");
    EXPECT_THAT(ann.form(), HasSubstr("Click on the price button to buy item"));
    // No quit field this time: the player presses a price and the form stays in use. The apples go
    // from 2 to 3, one per sale, and the villager keeps waiting for the next press.
    ann.submit({{"price1", ""}});
    EXPECT_EQ(ann.count("default:apple"), 3);
    EXPECT_EQ(mira.record.trader_data.trade_list["default:apple"].item_sold_count, 1);
    EXPECT_EQ(open_form(ann), "keldrin:dedicated_trading_offers");
    EXPECT_EQ(state(mira), ProcessState::WAITING_USER_INPUT);
    // With her inventory emptied, Ann can't pay. The refusal must close the form as well as
    // release the villager, or it would wait for an answer to a form that is gone.
    give(ann, {});
    ann.submit({{"price1", ""}});
    EXPECT_EQ(open_form(ann), "") << "a refused exchange closes the form";
    EXPECT_EQ(state(mira), ProcessState::READY);
}

TEST_F(Social, AfterAKillEveryItemAndEveryFeelingIsAsSaved) {
    Villager& mira = villager();
    mira.own.owner = "ann";
    entry(mira) = {.name = "ann", .points = 140, .phase = "phase6"};
    keldrin::add_flag(mira.record, received_money_help, true);
    mira.record.inventory = {"default:apple 5", "default:iron_lump 9"};
    mira.record.trader_data.trader_status = "trader";
    mira.record.trader_data.trade_list = {{"default:apple", {}}};
    keldrin.trade.generate_trade_offers_by_status(mira.record);
    give(ann, ItemStack("default:iron_lump 5"));
    keldrin.trade.show_dedicated_trade_formspec(mira, ann.player(), "sell");
    ann.submit({{"price1", ""}});
    // Everything up to here has to come back: one sale, the marriage, the relationship and the
    // flag. The sale that follows has no save after it.
    game->save();
    // Not saved: lost with the kill, on both sides alike.
    ann.submit({{"price1", ""}});

    game.crash_and_restart();
    // The restart ends the old player and villager, so both are fetched anew; mira and ann must
    // not be used after this point.
    SimulatedPlayer& again = game.join("ann", Vec3{0, 0, -2});
    game.step();
    const auto found = game.entities(TarrowfoldNpc::villager);
    ASSERT_EQ(found.size(), 1u);
    const Villager& back = *found.front().as<Villager>();
    // The goods must add up across both sides: 1 + 4 = 5 apples and 4 + 10 = 14 lumps, the same as
    // before the first sale. If one side were saved later than the other, an item would be doubled
    // or lost.
    EXPECT_EQ(again.count("default:apple"), 1);
    EXPECT_EQ(again.count("default:iron_lump"), 4);
    EXPECT_EQ(back.record.inventory[0], "default:apple 4");
    EXPECT_EQ(back.record.inventory[1], "default:iron_lump 10");
    EXPECT_EQ(back.record.trader_data.trade_list.at("default:apple").item_sold_count, 1);
    EXPECT_EQ(back.owner_name(), "ann");
    ASSERT_EQ(back.record.relationships.size(), 1u);
    EXPECT_EQ(back.record.relationships[0].phase, "phase6");
    EXPECT_EQ(keldrin::get_flag(back.record, received_money_help), Value(true));
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
