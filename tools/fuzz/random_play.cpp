// tessalune-random-play: plays the whole game at random, from one seed, with several players, and stops at
// the first fault: a callback that throws, an exception out of the engine, or an error in the log. Under the
// sanitizers their report ends the run as well, after the last actions have been printed. See README.md.

#include <array>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <numbers>

#include <CLI/CLI.hpp>

#include "engine/core/translation.h"
#include "engine/objects/player.h"
#include "mods/game.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/ostervane/ostervane.h"
#include "tools/harness/harness.h"

// The sanitizers' runtime offers this; elsewhere the weak declaration stays null.
extern "C" void __sanitizer_set_death_callback(void (*callback)())  // NOLINT(bugprone-reserved-identifier)
    __attribute__((weak));

namespace tessalune {
namespace {

// One line is kept for each action, so this is how many actions back a reader of the report can
// look.
constexpr std::size_t actions_kept = 40;
/// How far from home a player wanders, and how far they go to let the blocks at home unload.
constexpr int wander = 12;
constexpr int far_away = 1500;
// The half-width of the box that near() draws from. Two searches go a little beyond it:
// target_node takes a remembered node up to reach + 1 = 5 away, and nearby_object looks reach + 2
// = 6 around.
constexpr int reach = 4;

/// What the run has done lately, for whoever reads about its end.
struct Diary {
    // The seed stands in the report because it is what repeats a run, together with the same
    // number of players and the same terrain.
    std::uint64_t seed = 0;
    bool trace = false;
    // The action in play, counted from 1 by the loop in main, which uses this field as its
    // counter. It is 0 while the world starts.
    long number = 0;
    std::deque<std::string> lines;

    // Adds one line and drops at most one, so the diary never holds more than actions_kept lines.
    // The number is put in front here; code that replaces the last line afterwards has to write it
    // again.
    void write(std::string line) {
        lines.push_back(fmt::format("#{} {}", number, std::move(line)));
        if (lines.size() > actions_kept) {
            lines.pop_front();
        }
    }
    // Called at an ordinary end and also from the crash callbacks.
    void print(std::FILE* to) const {
        std::fprintf(to, "random play: seed %llu, action %ld; the last actions were:\n",
                     static_cast<unsigned long long>(seed), number);
        for (const std::string& line : lines) {
            std::fprintf(to, "  %s\n", line.c_str());
        }
        // The crash handler leaves through std::_Exit, which need not write out buffered output,
        // so the lines are pushed out here.
        std::fflush(to);
    }
};

// Global because the callbacks that print it after a crash take no pointer to any state of ours,
// and could not reach a diary that lived in main.
Diary diary;

/// Set by SIGTERM or SIGINT: the game ends after the action in play, and says how many it played.
volatile std::sig_atomic_t stop_asked = 0;

/// Texts that a careless or hostile player might send.
constexpr std::array junk_texts = {
    "",
    " ",
    "0",
    "-1",
    "1",
    "2147483647",
    "-2147483648",
    "99999999999999999999",
    "1e308",
    "-1e308",
    "nan",
    "inf",
    "0.5",
    "3,4,5",
    "-3,-4,-5",
    "(1,2,3)",
    "true",
    "false",
    "default:dirt",
    "default:dirt 99",
    "default:dirt 65535 65535",
    "nothing:here",
    ":",
    "::",
    "a b c",
    "\n",
    "\t\r\n",
    "]",
    "[",
    ";",
    ",",
    "\\",
    "\"",
    "${}",
    "%s%s%s%n",
    "{}",
    "{0}",
    "../../../etc/passwd",
    "/",
    "\x1b(T@x)",
    "\x1b",
    "\xff\xfe",
    "\xc3\x28",
    "\xe2\x82",
    "singleplayer",
    "rover1",
    "rover2",
    "CHG:1",
    "DCL:1",
    "quit",
    "true,1,2",
};

// Names that random_fields falls back on when it does not take one from the form itself, or when
// the form has no named element.
constexpr std::array field_names = {
    "quit",     "key_enter", "key_enter_field",
    "text",     "name",      "amount",
    "ok",       "save",      "cancel",
    "close",    "exit",      "page",
    "next",     "prev",      "search",
    "list",     "channel",   "owner",
    "infotext", "title",     "tab",
    "select",   "buy",       "sell",
    "set",      "add",       "remove",
    "delete",   "help",      "confirm",
    "accept",   "decline",   "trade",
    "color",    "count",     "selected",
    "filter",   "sort",      "toggle",
    "input",
};

// Holds one game and plays it action by action. act() has choose_and_run draw a player and an
// action, then checks the dragons and gathers the faults. Choices are drawn from one generator
// seeded by the run's seed, so a draw that is added, removed or moved changes what an old seed
// plays from there on. Each action returns its text for the diary, and actions may call one
// another, as talk does with bring_villager when no villager is near.
class RandomPlay {
public:
    // Starts the world, then lets the players rover1, rover2 and so on join it. More than one
    // player makes it a multiplayer game.
    RandomPlay(std::uint64_t seed, int players, std::string terrain)
        : random_(mix_seed(seed, 0x52414E44)),
          game_(game_packages(), {.terrain = std::move(terrain), .seed = seed, .multiplayer = players > 1},
                [this](LogLevel level, std::string_view line) {
                    // Only errors count as faults; lower levels are dropped. The log may call this
                    // in the middle of an action, so the line is merely put by until take_faults
                    // collects it.
                    if (level == LogLevel::error) {
                        errors_.emplace_back(line);
                    }
                }) {
        for (int index = 1; index <= players; ++index) {
            names_.push_back(fmt::format("rover{}", index));
        }
        // Has to come before the first join, which grants from the list of privileges that is
        // learned here.
        learn_names();
        take_faults("starting the world");
        for (const std::string& name : names_) {
            join(name);
        }
    }

    /// Plays one action. Returns the faults that it showed.
    std::vector<std::string> act() {
        // The diary hears of the action before it runs, so that a crash inside it names it.
        diary.write("(the action was cut short)");
        // The last line of the diary may be replaced in there by one that names the player and the
        // action. It is still the line of this action.
        std::string what = choose_and_run();
        // Takes the place of the line written above instead of adding another, so that one action
        // keeps to one line.
        diary.lines.back() = fmt::format("#{} {}", diary.number, what);
        if (diary.trace) {
            std::cout << diary.lines.back() << '\n';
        }
        // Runs before the faults are taken, so that a doubled dragon is blamed on the action that
        // doubled it and not on the next one.
        check_dragons();
        return take_faults(fmt::format("action {} ({})", diary.number, what));
    }

    /// A dragon never exists twice: no two that are loaded share an id, and none of them is also held in a
    /// binder that a player carries.
    void check_dragons() {
        // Collects, for each dragon's id, the places where it was seen. An id with object 12 and
        // rover1's binder has two places and becomes an error; one place is right. Ids are
        // compared among loaded objects and the main lists of the players who are in the game.
        std::map<std::string, std::vector<std::string>, std::less<>> places;
        for (const ObjectRef& object : game_->objects.all()) {
            const auto* dragon = object.as<ostervane::Dragon>();
            // A removed object may still be listed here after its dragon went into a binder, and
            // would count as a second one. A dragon without an id cannot be told from another, so
            // it is passed over.
            if (dragon && !dragon->is_removed() && !dragon->dragon_id.empty()) {
                places[dragon->dragon_id].push_back(fmt::format("object {}", object.id()));
            }
        }
        for (const std::string& name : present_names()) {
            for (const ItemStack& stack : game_.player(name)->inventory.list("main")) {
                // What makes a binder full is its staticdata. An emptied binder may go on knowing
                // its dragon's id, to call it, and does not hold it.
                if (stack.name() == ostervane::dragonbinder && !stack.meta.get_string("staticdata").empty()) {
                    places[stack.meta.get_string("dragon_id")].push_back(name + "'s binder");
                }
            }
        }
        for (const auto& [id, where] : places) {
            if (where.size() > 1) {
                errors_.push_back(fmt::format("the dragon {} exists {} times: {}", id, where.size(),
                                              tessalune::join(where, ", ")));
            }
        }
    }

    // Shutting down can show faults too. They land in the list that faults() returns, so the
    // caller has to look there again after this call.
    void finish() {
        game_->shut_down();
        take_faults("shutting down");
    }

    // The faults of the whole run, each with what was going on at the time. The list is only added
    // to, unlike the result of act(), which covers one action.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    using Action = std::string (RandomPlay::*)(SimulatedPlayer&);

    // A row of the table of actions. The weight is the row's share of the sum of all weights, so
    // raising one makes the others rarer.
    struct Choice {
        int weight;
        Action run;
        /// For the diary, should the action not come to its end.
        const char* name;
    };

    // Plays one thing and tells what it was. A requested restart goes first, then a join if
    // pick_player gives nobody, then the rare restarts and crashes, and otherwise an action drawn
    // by weight.
    std::string choose_and_run() {
        // A command that a player said may have asked for this in an earlier action. It is dealt
        // with before a player is picked, as rejoin_all settles anew who is in the game.
        if (game_->stop_requested()) {
            game_.restart();
            rejoin_all();
            return "a restart after /shutdown";
        }
        static constexpr Choice choices[] = {
            {12, &RandomPlay::wield, "wield"},
            {14, &RandomPlay::place, "place"},
            {10, &RandomPlay::punch_node, "punch_node"},
            {14, &RandomPlay::click_node, "click_node"},
            {8, &RandomPlay::dig, "dig"},
            {6, &RandomPlay::punch_object, "punch_object"},
            {8, &RandomPlay::click_object, "click_object"},
            {3, &RandomPlay::use, "use"},
            {12, &RandomPlay::transfer, "transfer"},
            {8, &RandomPlay::submit, "submit"},
            {2, &RandomPlay::submit_stray, "submit_stray"},
            {6, &RandomPlay::command, "command"},
            {1, &RandomPlay::chat, "chat"},
            {2, &RandomPlay::die, "die"},
            {2, &RandomPlay::respawn, "respawn"},
            {6, &RandomPlay::walk, "walk"},
            {1, &RandomPlay::go_far, "go_far"},
            {1, &RandomPlay::leave, "leave"},
            {4, &RandomPlay::step, "step"},
            {2, &RandomPlay::keys, "keys"},
            {2, &RandomPlay::spawn, "spawn"},
            {1, &RandomPlay::drop, "drop"},
            {1, &RandomPlay::hurt, "hurt"},
            {6, &RandomPlay::talk, "talk"},
            {1, &RandomPlay::bring_villager, "bring_villager"},
            {6, &RandomPlay::dragon, "dragon"},
            {1, &RandomPlay::bring_dragon, "bring_dragon"},
            {2, &RandomPlay::nest, "nest"},
            {3, &RandomPlay::sign, "sign"},
            {2, &RandomPlay::plot_marker, "plot_marker"},
            {1, &RandomPlay::villages, "villages"},
        };
        SimulatedPlayer* actor = pick_player();
        // Nobody is in the game, or someone is missing and it is time for a join. The name is
        // drawn from all players, and join() does nothing for one who is there already.
        if (!actor) {
            const std::string name = random_.pick(names_);
            join(name);
            return fmt::format("{} joins", name);
        }
        // Rare events of the whole world.
        if (random_.one_in(1500)) {
            game_.restart();
            rejoin_all();
            return "a restart";
        }
        // Unlike the restart above, this one goes through crash_and_restart, so the game is not
        // first brought to an orderly end by this code.
        if (random_.one_in(3000)) {
            game_.crash_and_restart();
            rejoin_all();
            return "a crash and restart";
        }
        // Summed from the table on each call, so that a new row needs no other change. The weights
        // now add up to 148.
        int total = 0;
        for (const Choice& choice : choices) {
            total += choice.weight;
        }
        // Walks down the table and takes each weight off the drawn number until nothing is left. A
        // draw of 30 becomes 18 after wield, 4 after place and -6 after punch_node, which is
        // therefore played; 27 to 36 all lead there.
        int drawn = random_.integer(1, total);
        for (const Choice& choice : choices) {
            if ((drawn -= choice.weight) <= 0) {
                // Copied before the action runs, because the player may be out of the game when it
                // returns, as after leave.
                const std::string who = (*actor)->player_name();
                // Names the action before it starts. Should it crash, this is the line that the
                // report ends with.
                diary.lines.back() = fmt::format("#{} {}: {} (cut short)", diary.number, who, choice.name);
                return fmt::format("{} {}", who, (this->*choice.run)(*actor));
            }
        }
        // Not reached while the weights are positive: the number drawn is at most their sum, so
        // the last row brings it to zero at the latest.
        return "nothing";
    }

    // Empties both sources of faults, the harness's list and the errors of the log, and returns
    // what is new. A copy that says what was going on is added to faults_ for the final report.
    std::vector<std::string> take_faults(const std::string& during) {
        std::vector<std::string> found = game_.take_faults();
        for (std::string& error : errors_) {
            found.push_back("log: " + error);
        }
        // Cleared at once, or the next action would be blamed for the same lines again.
        errors_.clear();
        // The guard reports what it catches in the log as well; a fault counts once.
        if (found.size() > 1) {
            // Two faults are taken as one if either text contains the other. The harness's own
            // come first in the list, so "x failed" is kept and a later "log: x failed" is
            // dropped.
            std::vector<std::string> unique;
            for (std::string& fault : found) {
                const bool seen = std::any_of(unique.begin(), unique.end(), [&](const std::string& other) {
                    return other.find(fault) != std::string::npos || fault.find(other) != std::string::npos;
                });
                if (!seen) {
                    unique.push_back(std::move(fault));
                }
            }
            found = std::move(unique);
        }
        for (const std::string& fault : found) {
            faults_.push_back(fmt::format("during {}: {}", during, fault));
        }
        return found;
    }

    // Reads from the running game what the actions can name: items, entities, commands, privileges
    // and meats. It runs at the start and again after each restart, so the lists are refilled and
    // not added to.
    void learn_names() {
        items_.clear();
        for (const ItemDef* item : game_->content.items()) {
            // An item may be registered under the empty name; it is left out, as it could not be
            // told from an empty hand.
            if (!item->name.empty()) {
                items_.push_back(item->name);
            }
        }
        entities_ = game_->objects.entity_names();
        commands_.clear();
        for (const auto& [name, command] : game_->commands.registered()) {
            commands_.push_back(name);
        }
        privileges_.clear();
        for (const auto& [name, privilege] : game_->privileges.registered()) {
            privileges_.push_back(name);
        }
        meats_.clear();
        for (const ItemDef* item : game_->content.items()) {
            if (item->group("food_meat") > 0) {
                meats_.push_back(item->name);
            }
        }
    }

    // Returns one of the players who are in the game, or null to ask the caller for a join. Null
    // comes when nobody is there, and one time in 40 while somebody is missing.
    SimulatedPlayer* pick_player() {
        std::vector<SimulatedPlayer*> present;
        for (const std::string& name : names_) {
            try {
                // The harness throws for a name that is not in the game, and that is the test used
                // here.
                present.push_back(&game_.player(name));
            } catch (const Error&) {
                // Not in the game now.
            }
        }
        if (present.empty() || (present.size() < names_.size() && random_.one_in(40))) {
            return nullptr;
        }
        return random_.pick(present);
    }

    // Brings a player into the game, or does nothing if they are there. The rights are drawn anew
    // at each join.
    void join(const std::string& name) {
        const std::vector<std::string> present = present_names();
        // Callers such as rejoin_all and the join in choose_and_run pass names without looking
        // first, so a second join is stopped here.
        if (std::find(present.begin(), present.end(), name) != present.end()) {
            return;
        }
        SimulatedPlayer& player = game_.join(name);
        // Some players may do everything, so that every command is tried with its rights.
        if (random_.one_in(3)) {
            for (const std::string& privilege : privileges_) {
                player.grant(privilege);
            }
        }
        // Where the first player of the run appears becomes home and stays so, through restarts as
        // well. The walks are measured from it, which keeps the players near one another and near
        // what they built.
        if (!home_) {
            home_ = player->position().rounded();
        }
    }

    // Keeps the order of names_, so that loops which draw a number per player do so in the same
    // order in each run of a seed.
    std::vector<std::string> present_names() {
        std::vector<std::string> present;
        for (const std::string& name : names_) {
            try {
                game_.player(name);
                present.push_back(name);
            } catch (const Error&) {
            }
        }
        return present;
    }

    // The names are learned first because join grants from them. Each player comes back three
    // times in four; if none does, pick_player returns null and the next action is a join.
    void rejoin_all() {
        learn_names();
        for (const std::string& name : names_) {
            if (!random_.one_in(4)) {
                join(name);
            }
        }
    }

    // Targets.

    Pos near(SimulatedPlayer& player, int radius = reach) {
        // The height is shifted up by one, since the position is at the player's feet. With a
        // radius of 4, x and z run from -4 to 4 and y from -3 to 5.
        const Pos at = player->position().rounded();
        return at + Pos{random_.integer(-radius, radius), random_.integer(-radius + 1, radius + 1),
                        random_.integer(-radius, radius)};
    }

    /// Mostly a node that something has happened to, so that chests and machines get used again.
    Pos target_node(SimulatedPlayer& player) {
        // A remembered node is used only if it is within 5 of the player. One that is farther off
        // is not drawn again; the search goes on with the nodes around.
        if (!interesting_.empty() && random_.one_in(2)) {
            const Pos pos = random_.pick(interesting_);
            if (distance(Vec3(pos), player->position()) <= reach + 1) {
                return pos;
            }
        }
        // Something solid, more often than the air around.
        Pos pos = near(player);
        // Gives up after six more tries, so in the open the result can still be air. Actions have
        // to bear that as well.
        for (int tries = 0; tries < 6 && game_->world.node(pos).is_air(); ++tries) {
            pos = near(player);
        }
        return pos;
    }

    // Keeps up to 64 positions, and then overwrites one at random. A node that is used twice may
    // stand here twice and is then drawn more often. Nothing is taken out when a node is dug, so a
    // position may since have become air or something else.
    void remember(Pos pos) {
        if (interesting_.size() < 64) {
            interesting_.push_back(pos);
        } else {
            interesting_[random_.integer(0, static_cast<int>(interesting_.size()) - 1)] = pos;
        }
    }

    // One time in 50 the name is a junk text instead of a registered item. Callers must expect a
    // name that no item has.
    std::string random_item() {
        if (random_.one_in(50)) {
            return random_.pick(junk_texts);
        }
        return random_.pick(items_);
    }

    ItemStack random_stack() {
        const std::string name = random_item();
        const ItemDef& def = game_->content.item(name);
        // One time in three a single item, otherwise anything up to a full stack. The lower bound
        // of 1 keeps the range valid should an item give a smaller stack_max.
        const int count = random_.one_in(3) ? 1 : random_.integer(1, std::max(1, def.stack_max));
        const int wear = random_.one_in(4) ? random_.integer(0, 65535) : 0;
        try {
            return ItemStack(name, count, wear);
        } catch (const Error&) {
            // Some junk names are no item names at all, and the constructor may refuse them. The
            // caller then gets an empty stack, and the run goes on.
            return ItemStack();
        }
    }

    // Text for places where a player may send anything: a number, an item's name, raw bytes, a
    // long run of one letter, a player's name or one of the junk texts.
    std::string junk() {
        switch (random_.integer(0, 5)) {
        case 0: return std::to_string(random_.integer(-1000, 1000));
        case 1: return random_item();
        case 2: {
            std::string bytes(static_cast<std::size_t>(random_.integer(1, 40)), ' ');
            for (char& byte : bytes) {
                // Starts at 1, so these bytes never hold a NUL, but they are often not valid
                // UTF-8.
                byte = static_cast<char>(random_.integer(1, 255));
            }
            return bytes;
        }
        case 3: return std::string(static_cast<std::size_t>(random_.integer(100, 5000)), 'x');
        case 4: return names_.empty() ? "" : random_.pick(names_);
        default: return random_.pick(junk_texts);
        }
    }

    // Something within 6 nodes, or nothing. The search also finds the acting player, who is taken
    // out so that they do not punch or click themselves. On nothing, the callers turn to another
    // action.
    std::optional<ObjectRef> nearby_object(SimulatedPlayer& player) {
        std::vector<ObjectRef> found = game_->objects.in_radius(player->position(), reach + 2);
        std::erase_if(found, [&](const ObjectRef& object) { return object.get() == &player.player(); });
        if (found.empty()) {
            return std::nullopt;
        }
        return random_.pick(found);
    }

    // The actions. Each returns what it did, for the diary.

    std::string wield(SimulatedPlayer& player) {
        ItemStack stack = random_stack();
        // Written out before the stack is moved away, since a moved-from stack need not say what
        // it was.
        const std::string text = stack.to_string();
        player.wield(std::move(stack));
        return fmt::format("wields {}", quoted(text));
    }

    // Once containers are known, a quarter of the placements use one. Of the rest, half wield a
    // random stack and half place whatever is in hand, which may be nothing.
    std::string place(SimulatedPlayer& player) {
        const Pos pos = near(player);
        if (!containers_.empty() && random_.one_in(4)) {
            player.wield(ItemStack(random_.pick(containers_)));
        } else if (random_.one_in(2)) {
            player.wield(random_stack());
        }
        // Placing can use up the stack in hand, so its text and name are read first.
        const std::string text = player->wielded_item().to_string();
        const std::string name = player->wielded_item().name();
        player.place(player->wielded_item(), pos);
        remember(pos);
        // Nodes that hold inventories are placed again more often, for the moves between them.
        const NodeMeta* meta = game_->world.find_meta(pos);
        // The name must match what was in hand, because the placing may have been refused and the
        // inventory may belong to a node that stood there before. Each name is learned once, so
        // containers are drawn evenly.
        if (meta && !meta->inventory.lists().empty() && game_->world.node(pos).name() == name &&
            std::find(containers_.begin(), containers_.end(), name) == containers_.end()) {
            containers_.push_back(name);
        }
        return fmt::format("places {} at {}", quoted(text), pos);
    }

    std::string punch_node(SimulatedPlayer& player) {
        const Pos pos = target_node(player);
        player.punch(pos);
        return fmt::format("punches {} with \"{}\"", pos, player->wielded_item().to_string());
    }

    std::string click_node(SimulatedPlayer& player) {
        const Pos pos = target_node(player);
        const std::string held = player->wielded_item().to_string();
        // One of the six neighbours, whether or not the player could see that side. A click from
        // below or through a wall is tried in this way too.
        const Pos face = pos + random_.pick(std::array{Pos{0, 1, 0}, Pos{0, -1, 0}, Pos{1, 0, 0},
                                                       Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}});
        // The text of the held stack was taken above, since a click may place, use up or change
        // it.
        player.click(pos, face);
        remember(pos);
        std::string done = fmt::format("right-clicks {} towards {} with \"{}\"", pos, face, held);
        // A form that the click opened is answered at once, now and then.
        if (player->open_form()->has_value() && random_.one_in(2)) {
            done += ", then " + submit(player);
        }
        return done;
    }

    std::string dig(SimulatedPlayer& player) {
        const Pos pos = target_node(player);
        // Read before the digging, after which another node, mostly air, stands at this place.
        const std::string name = game_->world.node(pos).name();
        const std::optional<double> seconds = player.dig(pos);
        return fmt::format("digs {} ({}) {}", pos, name, seconds ? "to the end" : "in vain");
    }

    std::string punch_object(SimulatedPlayer& player) {
        const std::optional<ObjectRef> object = nearby_object(player);
        // With nothing near to punch, the action becomes a use in the air and its weight in the
        // table is not wasted.
        if (!object) {
            return use(player);
        }
        // The name is taken before the punch, which may kill or remove the object. The same holds
        // for the click below.
        const std::string name(((*object)->is_player() ? "a player" : (*object)->entity_name()));
        player.punch(*object);
        return fmt::format("punches object {} ({}) with \"{}\"", object->id(), name,
                           player->wielded_item().to_string());
    }

    std::string click_object(SimulatedPlayer& player) {
        const std::optional<ObjectRef> object = nearby_object(player);
        if (!object) {
            return click_node(player);
        }
        const std::string name(((*object)->is_player() ? "a player" : (*object)->entity_name()));
        const std::string held = player->wielded_item().to_string();
        player.click(*object);
        return fmt::format("right-clicks object {} ({}) with \"{}\"", object->id(), name, held);
    }

    std::string use(SimulatedPlayer& player) {
        const std::string held = player->wielded_item().to_string();
        if (random_.one_in(2)) {
            player.use();
            return fmt::format("uses \"{}\" at nothing", held);
        }
        player.secondary_use();
        return fmt::format("right-uses \"{}\" at nothing", held);
    }

    /// A list that the player might reach: their own, one that the open form shows, or a nearby node's.
    ListAddress random_list(SimulatedPlayer& player) {
        // Gathers the lists in reach and draws one. The result need not exist: the name may be
        // junk, and the main list is returned without a look at the others.
        std::vector<ListAddress> lists;
        for (const auto& [name, stacks] : player->inventory.lists()) {
            lists.push_back({.list = name});
        }
        if (const std::optional<OpenForm>& open = *player->open_form()) {
            for (ListAddress address : parse_form(open->text).lists()) {
                // In a form, "context" stands for the node that the form belongs to. A form opened
                // at 3,4,5 with the list context;src gives the node list src at 3,4,5. Without a
                // node there is nothing to address, and the list is left out.
                if (address.owner == ListAddress::Owner::context && open->node) {
                    address = {.owner = ListAddress::Owner::node, .pos = *open->node, .list = address.list};
                }
                if (address.owner != ListAddress::Owner::context) {
                    lists.push_back(address);
                }
            }
        }
        const Pos at = player->position().rounded();
        for (const Pos pos : game_->world.find_nodes_with_meta(Area::around(at, reach))) {
            if (const NodeMeta* meta = game_->world.find_meta(pos)) {
                for (const auto& [name, stacks] : meta->inventory.lists()) {
                    lists.push_back({.owner = ListAddress::Owner::node, .pos = pos, .list = name});
                }
            }
        }
        // The main list holds the most, so it is the likeliest end.
        if (random_.one_in(3)) {
            return {.list = "main"};
        }
        if (random_.one_in(30)) {
            // A list name that most likely nobody has, so that the engine is asked to move stacks
            // from or to a missing list.
            lists.push_back({.list = junk()});
        }
        return random_.pick(lists);
    }

    // Mostly a slot that the list has, and one time in 40 one from just outside either end as
    // well. A list of 8 gives 0 to 7, or else -3 to 11.
    int random_slot(SimulatedPlayer& player, const ListAddress& list) {
        // Stands for lists whose size is not looked up here, such as detached ones, and for nodes
        // without metadata. They get slot 0, apart from the rare stray index.
        int size = 1;
        if (list.owner == ListAddress::Owner::player) {
            size = player->inventory.size(list.list);
        } else if (list.owner == ListAddress::Owner::node) {
            if (const NodeMeta* meta = game_->world.find_meta(list.pos)) {
                size = meta->inventory.size(list.list);
            }
        }
        return random_.one_in(40) ? random_.integer(-3, size + 3) : random_.integer(0, std::max(0, size - 1));
    }

    // What lies in the slot now, or an empty stack if the list cannot be looked up here or has no
    // such slot.
    ItemStack stack_at(SimulatedPlayer& player, const SlotAddress& slot) {
        const Inventory* inventory =
            slot.list.owner == ListAddress::Owner::player ? &player->inventory
            : slot.list.owner == ListAddress::Owner::node
                ? (game_->world.find_meta(slot.list.pos) ? &game_->world.find_meta(slot.list.pos)->inventory
                                                         : nullptr)
                : nullptr;
        // random_slot hands out indexes outside the list on purpose, so they are sorted out before
        // the inventory is asked.
        if (!inventory || slot.index < 0 || slot.index >= inventory->size(slot.list.list)) {
            return {};
        }
        return inventory->stack(slot.list.list, slot.index);
    }

    static std::string describe(const SlotAddress& slot) {
        switch (slot.list.owner) {
        case ListAddress::Owner::node:
            return fmt::format("{} {}[{}]", slot.list.pos, slot.list.list, slot.index);
        case ListAddress::Owner::detached:
            return fmt::format("detached {} {}[{}]", slot.list.detached, slot.list.list, slot.index);
        default: return fmt::format("own {}[{}]", slot.list.list, slot.index);
        }
    }

    std::string transfer(SimulatedPlayer& player) {
        // Something to move, now and then.
        if (random_.one_in(3)) {
            player->inventory.add_item("main", random_stack());
        }
        const ListAddress from_list = random_list(player);
        const ListAddress to_list = random_list(player);
        SlotAddress from{from_list, random_slot(player, from_list)};
        // Mostly from a slot that holds something.
        for (int tries = 0; tries < 8 && stack_at(player, from).empty(); ++tries) {
            from.index = random_slot(player, from_list);
        }
        const SlotAddress to{to_list, random_slot(player, to_list)};
        // Half of the moves ask for 0, the others for up to 99, which can be more than the slot
        // holds. The number that really moved is written beside it in the diary.
        const int count = random_.one_in(2) ? 0 : random_.integer(1, 99);
        const int moved = player.transfer(from, to, count);
        return fmt::format("moves {} from {} to {}: {} moved", count, describe(from), describe(to), moved);
    }

    // Made-up answers to a form, up to six. Names may be drawn twice, and the later value then
    // replaces the earlier, so there can be fewer.
    std::map<std::string, std::string, std::less<>> random_fields(const std::string& form_text) {
        std::vector<std::string> names;
        for (const FormElement& element : parse_form(form_text).elements) {
            if (!element.name.empty()) {
                names.push_back(element.name);
            }
        }
        std::map<std::string, std::string, std::less<>> fields;
        const int count = random_.integer(0, 6);
        for (int field = 0; field < count; ++field) {
            // Three times in four a name from the form, if it has any. Otherwise one time in three
            // junk, and else one of the common field names.
            const std::string name = !names.empty() && !random_.one_in(4) ? random_.pick(names)
                                     : random_.one_in(3)                  ? junk()
                                                         : std::string(random_.pick(field_names));
            fields[name] = junk();
        }
        return fields;
    }

    std::string submit(SimulatedPlayer& player) {
        // A copy, because the submission may close the form or open another, and its name is still
        // needed for the diary. Without an open form the fields are sent all the same.
        const std::optional<OpenForm> open = *player->open_form();
        const std::string form = open ? open->name : "the inventory";
        auto fields = random_fields(open ? open->text : "");
        const std::string shown = fields_text(fields);
        player.submit(std::move(fields));
        return fmt::format("submits {} to {}", shown, form);
    }

    /// A form that the player may not have open: the engine must turn it away, whatever its name.
    std::string submit_stray(SimulatedPlayer& player) {
        std::string name = random_.one_in(2) ? junk() : random_.pick(items_);
        auto fields = random_fields("");
        const std::string shown = fields_text(fields);
        // Goes to the game's input directly, since the simulated player's own submit takes no form
        // name.
        game_->input.submit(player.player(), name, {std::move(fields)});
        return fmt::format("submits {} to the form {}, which is not open", shown, quoted(name));
    }

    /// Quoted and shortened, with every byte that would not print shown as a number.
    static std::string quoted(std::string_view text) {
        // At most 60 bytes are shown, and dots mark a longer text. A line feed appears as \x0a and
        // a quote as \x22; a backslash is written as \x5c, so a shown \x is never part of the text
        // itself.
        std::string shown = "\"";
        for (const char byte : text.substr(0, 60)) {
            // A char may be signed, and a byte such as 0xff would then be negative: it would miss
            // the comparisons meant for it and print as a negative number.
            const auto code = static_cast<unsigned char>(byte);
            shown += code >= 0x20 && code < 0x7f && byte != '"' && byte != '\\'
                         ? std::string(1, byte)
                         : fmt::format("\\x{:02x}", code);
        }
        return shown + (text.size() > 60 ? "...\"" : "\"");
    }

    static std::string fields_text(const std::map<std::string, std::string, std::less<>>& fields) {
        std::string text;
        for (const auto& [name, value] : fields) {
            text += fmt::format("{}{}={}", text.empty() ? "" : ", ", quoted(name), quoted(value));
        }
        return "{" + text + "}";
    }

    // Says a registered command, or one time in 20 a junk one, with up to four junk words behind
    // it. The words take no account of what the command expects.
    std::string command(SimulatedPlayer& player) {
        std::string line = "/" + (random_.one_in(20) ? junk() : random_.pick(commands_));
        const int words = random_.integer(0, 4);
        for (int word = 0; word < words; ++word) {
            line += " " + junk();
        }
        // One junk word can have 5000 letters. The cut may fall inside a word, or inside a
        // character of several bytes.
        if (line.size() > 400) {
            line.resize(400);
        }
        player.say(line);
        return fmt::format("says {}", quoted(line));
    }

    std::string chat(SimulatedPlayer& player) {
        const std::string line = junk();
        player.say(line);
        return fmt::format("says {}", quoted(line));
    }

    std::string die(SimulatedPlayer& player) {
        // The player is not respawned here. That is an action of its own, so others in between are
        // tried on a dead player.
        player->set_hp(0);
        return "dies";
    }

    std::string hurt(SimulatedPlayer& player) {
        // Reaches below zero on purpose; 0 and less are tried here as well as in die.
        const int hp = random_.integer(-5, 30);
        player->set_hp(hp);
        return fmt::format("is set to {} hp", hp);
    }

    std::string respawn(SimulatedPlayer& player) {
        player.respawn();
        return "asks to respawn";
    }

    std::string walk(SimulatedPlayer& player) {
        // Measured from home and not from where the player stands, so a single walk also brings
        // back someone who went far away.
        const Pos base = home_.value_or(Pos{});
        Vec3 to = Vec3(base) +
                  Vec3{random_.real(-wander, wander), random_.real(-2, 4), random_.real(-wander, wander)};
        if (random_.one_in(3) && !interesting_.empty()) {
            // One time in three the walk ends beside a remembered node, one above its height, so
            // that the nodes already used come within reach again.
            to = Vec3(random_.pick(interesting_)) + Vec3{random_.real(-2, 2), 1, random_.real(-2, 2)};
        }
        player.move_to(to);
        player.look(Vec3{random_.real(-1, 1), random_.real(-1, 1), random_.real(-1, 1)});
        return fmt::format("walks to {}", to.rounded());
    }

    std::string go_far(SimulatedPlayer& player) {
        const Pos base = home_.value_or(Pos{});
        // Each axis goes 1500 one way or the other, so the place is always a corner, about 2121
        // from home.
        const Vec3 to = Vec3(base) + Vec3{double(random_.pick(std::array{-far_away, far_away})), 0,
                                          double(random_.pick(std::array{-far_away, far_away}))};
        if (random_.one_in(3)) {
            // Everyone, for long enough that the blocks at home are put away; they come back as they walk.
            for (const std::string& name : present_names()) {
                // Each player lands within 5 of the spot along x and z. All of them must go, as
                // one who stayed would keep the blocks around home loaded.
                game_.player(name).move_to(to + Vec3{random_.real(-5, 5), 0, random_.real(-5, 5)});
            }
            const double seconds = random_.real(31, 40);
            game_.step(seconds);
            return fmt::format("leads everyone far away, to {}, for {:.0f} s", to.rounded(), seconds);
        }
        player.move_to(to);
        game_.step(random_.real(1, 6));
        return fmt::format("goes far away, to {}", to.rounded());
    }

    std::string leave(SimulatedPlayer& player) {
        // From here the player is out of the game. Nothing of them is read afterwards, as
        // choose_and_run has copied the name.
        game_.leave(player);
        return "leaves";
    }

    std::string step(SimulatedPlayer&) {
        // One wait in ten is long, from 5 to 60 seconds, to let slow things such as timers come
        // due; the others last 2 seconds at most.
        const double seconds = random_.one_in(10) ? random_.real(5, 60) : random_.real(0.05, 2);
        game_.step(seconds);
        return fmt::format("waits {:.2f} s", seconds);
    }

    std::string keys(SimulatedPlayer& player) {
        Controls controls;
        controls.up = random_.one_in(2);
        controls.down = random_.one_in(4);
        controls.left = random_.one_in(4);
        controls.right = random_.one_in(4);
        controls.jump = random_.one_in(3);
        controls.sneak = random_.one_in(3);
        controls.aux1 = random_.one_in(4);
        controls.dig = random_.one_in(4);
        controls.place = random_.one_in(4);
        player.hold(controls);
        // The held keys can only have an effect while time passes, so the game steps at once.
        game_.step(random_.real(0.05, 1));
        return "holds keys a while";
    }

    std::string spawn(SimulatedPlayer& player) {
        if (entities_.empty()) {
            // spawn, talk, dragon and others turn to another action when they have nothing to work
            // with.
            return step(player);
        }
        const std::string name = random_.pick(entities_);
        const Vec3 at =
            player->position() + Vec3{random_.real(-3, 3), random_.real(0, 2), random_.real(-3, 3)};
        game_.spawn(name, at);
        return fmt::format("sees a {} appear at {}", name, at.rounded());
    }

    std::string drop(SimulatedPlayer& player) {
        const int count = random_.integer(0, 5);
        const int dropped =
            game_->input.drop(player.player(), own_slot("main", random_.integer(0, 8)), count);
        return fmt::format("drops {} of {}", dropped, count);
    }

    // Forms answered as a client answers them.

    /// A number, a position, a name or an item near what the field held, or junk now and then.
    std::string plausible_text(const std::string& given) {
        // Three of the eight numbers leave the text as it was. As plausible_fields asks for one
        // field in four, about 5 in 32 of them, or 16 percent, are sent with another source for
        // their text.
        switch (random_.integer(0, 7)) {
        case 0: return std::to_string(random_.integer(-5, 120));
        case 1:
            return fmt::format("({},{},{})", random_.integer(-40, 40), random_.integer(-10, 30),
                               random_.integer(-40, 40));
        case 2: return random_.pick(items_);
        case 3: return names_.empty() ? given : random_.pick(names_);
        case 4: return junk();
        default: return given;
        }
    }

    /// What the client sends when its player uses one element of the form: every field, list and bar as
    /// it stands, and that element's own event; now and then a field holds something else.
    std::map<std::string, std::string, std::less<>> plausible_fields(const std::string& form_text) {
        // Goes through the named elements once. Each adds what it would send as it stands, and the
        // events that its use would cause are put by; at the end one event is chosen and laid over
        // the fields.
        std::map<std::string, std::string, std::less<>> fields;
        std::vector<std::pair<std::string, std::string>> events;
        bool exits = false;
        // Runs parallel to events: exiting[i] tells whether events[i] closes the form. A branch
        // that adds an event must add an entry here too, or the entries after it belong to the
        // wrong events.
        std::vector<bool> exiting;
        for (const FormElement& element : parse_form(form_text).elements) {
            const std::string& name = element.name;
            if (name.empty()) {
                continue;
            }
            if (const auto* input = std::get_if<element::TextInput>(&element.kind)) {
                const std::string text = plain_text(input->text);
                fields[name] = random_.one_in(4) ? plausible_text(text) : text;
                events.emplace_back("key_enter_field", name);
                exiting.push_back(input->closes_on_enter);
            } else if (const auto* bar = std::get_if<element::Scrollbar>(&element.kind)) {
                // The bar at rest is sent with VAL. If its own event is chosen below, the CHG
                // value overwrites this one under the same name.
                fields[name] = fmt::format("VAL:{}", bar->value);
                events.emplace_back(name, fmt::format("CHG:{}", random_.integer(bar->min, bar->max)));
                exiting.push_back(false);
            } else if (const auto* dropdown = std::get_if<element::Dropdown>(&element.kind)) {
                // The selection counts from 1: with the entries a,b,c, a selected 2 reads
                // entries[1], which is b. A selection outside the entries sends no value.
                if (dropdown->selected >= 1 && dropdown->selected <= std::ssize(dropdown->entries)) {
                    fields[name] = dropdown->entries[dropdown->selected - 1];
                }
                // Nothing can be picked from an empty list, so such a dropdown causes no event.
                if (!dropdown->entries.empty()) {
                    events.emplace_back(name, random_.pick(dropdown->entries));
                    exiting.push_back(false);
                }
            } else if (const auto* button = std::get_if<element::Button>(&element.kind)) {
                events.emplace_back(name, button->label);
                exiting.push_back(button->exits);
            } else if (const auto* checkbox = std::get_if<element::Checkbox>(&element.kind)) {
                // The event carries the state after the click, hence the opposite of what the form
                // shows.
                events.emplace_back(name, checkbox->checked ? "false" : "true");
                exiting.push_back(false);
            } else if (const auto* tabs = std::get_if<element::Tabs>(&element.kind)) {
                if (!tabs->captions.empty()) {
                    events.emplace_back(name, std::to_string(random_.integer(1, int(tabs->captions.size()))));
                    exiting.push_back(false);
                }
            } else if (const auto* table = std::get_if<element::Table>(&element.kind)) {
                // The cells lie in one run, row after row. The four cells #fff,a,#0f0,b in two
                // columns make two rows, so an event may be CHG:2:1. A table without columns is
                // counted as having one, which avoids a division by zero.
                const int rows = int(table->cells.size() / std::max<std::size_t>(1, table->columns.size()));
                events.emplace_back(name, fmt::format("{}:{}:{}", random_.one_in(3) ? "DCL" : "CHG",
                                                      random_.integer(1, std::max(1, rows)),
                                                      random_.integer(1, int(table->columns.size()))));
                exiting.push_back(false);
            }
        }
        // Exactly one event is sent with a form. A form in which nothing can be used can only be
        // closed, and so it is answered with quit.
        if (!events.empty()) {
            const int chosen = random_.integer(0, int(events.size()) - 1);
            const auto& [name, value] = events[chosen];
            fields[name] = value;
            // Enter in a field f sends key_enter_field=f and key_enter=true. If that field closes
            // the form on enter, quit=true is added below.
            if (name == "key_enter_field") {
                fields["key_enter"] = "true";
            }
            exits = exiting[chosen];
        } else {
            exits = true;
        }
        // One time in 20 the form is closed as well, although the chosen element would have left
        // it open.
        if (exits || random_.one_in(20)) {
            fields["quit"] = "true";
        }
        return fields;
    }

    /// Answers whatever form is open, page after page, mostly as a client would.
    std::string answer_forms(SimulatedPlayer& player, int pages) {
        // The open form is read anew for each page, since the answer to one often opens the next.
        // It ends early when no form is open or the player has been put out of the game.
        std::string done;
        for (int page = 0; page < pages; ++page) {
            const std::optional<OpenForm> open = *player->open_form();
            if (!open) {
                break;
            }
            // One page in six is answered with made-up fields, the others as a client would
            // answer.
            auto fields = random_.one_in(6) ? random_fields(open->text) : plausible_fields(open->text);
            done += fmt::format(", answers {} with {}", quoted(open->name), fields_text(fields));
            player.submit(std::move(fields));
            if (random_.one_in(4) && !wait(player, random_.real(0.05, 1))) {
                break;
            }
        }
        return done;
    }

    /// Lets time pass in the middle of an action; false if the player was put out of the game meanwhile, as
    /// a kicked player is at the next step.
    bool wait(SimulatedPlayer& player, double seconds) {
        // Callers must stop using the player when this returns false, and only return the text
        // that they have so far.
        game_.step(seconds);
        return player.is_connected();
    }

    // Going up to things.

    static Vec3 middle(const Object& object) {
        const Box box = object.selection_box();
        return (box.min + box.max) / 2;
    }

    /// Stands the player a step or two from the point, looking at it.
    void approach(SimulatedPlayer& player, Vec3 at, double below) {
        // Picks a place on a ring 1.2 to 2.8 around the point. `below` is how far under the point
        // the player's feet go. The look is worked out after the move, because it starts from the
        // new eye position.
        const double angle = random_.real(0, 2 * std::numbers::pi);
        const double away = random_.real(1.2, 2.8);
        player.move_to({at.x + away * std::cos(angle), at.y - below, at.z + away * std::sin(angle)});
        const Vec3 look = at - player->eye_position();
        // Eye and point may fall together, and a vector of no length cannot be scaled to length
        // one. The player then keeps the old direction.
        if (look.length() > 0.01) {
            player.look(look / look.length());
        }
    }

    void approach(SimulatedPlayer& player, const ObjectRef& object) {
        const Box box = object->selection_box();
        // Puts the feet level with the bottom of the object. For a box from y = 10 to y = 12 the
        // middle is 11 and `below` is 1, so the player stands at 10 and looks at 11.
        approach(player, middle(*object), middle(*object).y - box.min.y);
    }

    // The objects around the player that are of the given kind, in the order in which the search
    // finds them. The kind may be a base, as Draconic is used for dragons and wyverns alike.
    template <class Kind>
    std::vector<ObjectRef> nearby(SimulatedPlayer& player, double radius) {
        std::vector<ObjectRef> found;
        for (const ObjectRef& object : game_->objects.in_radius(player->position(), radius)) {
            if (object.as<Kind>()) {
                found.push_back(object);
            }
        }
        return found;
    }

    void press(SimulatedPlayer& player, bool sneak) {
        // Starts from fresh controls, so this also lets go of every other key. With false it
        // releases all of them.
        Controls controls;
        controls.sneak = sneak;
        player.hold(controls);
    }

    // The villagers.

    std::string talk(SimulatedPlayer& player) {
        // Picks a villager within 32 nodes, goes up to it, puts something in hand and clicks it,
        // then answers the forms that follow. With none around, one is brought in for later.
        const std::vector<ObjectRef> villagers = nearby<keldrin::Villager>(player, 32);
        if (villagers.empty()) {
            return bring_villager(player);
        }
        const ObjectRef villager = random_.pick(villagers);
        const keldrin::VillagerRecord& record = villager.as<keldrin::Villager>()->record;
        // Copied, as the record belongs to the villager and the click may change it or remove its
        // owner.
        const std::string name = record.npc_name;
        approach(player, villager);
        // An earlier action may have left the sneak key held, which could turn the click into
        // another one.
        press(player, false);
        std::string with = "an empty hand";
        switch (random_.integer(0, 5)) {
        case 0:
        case 1: player.wield(ItemStack()); break;
        case 2: {
            // What it likes or dislikes, which a gift changes the most.
            const std::optional<std::string> liked = random_.pick(std::array{
                record.gift_data.fav1, record.gift_data.fav2, record.gift_data.dis1, record.gift_data.dis2});
            // The gift is optional and its name need not belong to a registered item. Without a
            // usable one the hand is left as it is.
            if (liked && game_->content.find_item(*liked)) {
                player.wield(ItemStack(*liked, random_.integer(1, 3)));
                with = *liked;
            }
            break;
        }
        case 3: {
            // Money, for its trades.
            const std::string tier = random_.pick(std::array{"tier1", "tier2", "tier3"});
            const std::string coin = game_.package<keldrin::Keldrin>().prices.get_currency_itemstring(tier);
            if (game_->content.find_item(coin)) {
                player->inventory.add_item("main", ItemStack(coin, random_.integer(1, 99)));
            }
            player.wield(ItemStack());
            with = "money in the bag and an empty hand";
            break;
        }
        default: {
            player.wield(random_stack());
            with = player->wielded_item().to_string();
        }
        }
        player.click(villager);
        std::string done =
            fmt::format("talks to villager {} ({}) with {}", villager.id(), quoted(name), quoted(with));
        // With 0 pages, or too few, a form stays open. Later actions then find it, as submit and
        // random_list do.
        return done + answer_forms(player, random_.integer(0, 4));
    }

    std::string bring_villager(SimulatedPlayer& player) {
        const std::string kind = "tarrowfold_npc:npc";
        // Half of the villagers come from the spawner item, whose form is answered as well; the
        // others are put straight into the world.
        if (random_.one_in(2)) {
            const Pos pos = near(player, 3);
            player.place(ItemStack(kind + "_spawn_egg"), pos);
            return fmt::format("places an NPC spawner at {}", pos) + answer_forms(player, 2);
        }
        const Vec3 at =
            player->position() + Vec3{random_.real(-3, 3), random_.real(0, 1), random_.real(-3, 3)};
        game_.spawn(kind, at);
        return fmt::format("sees a villager appear at {}", at.rounded());
    }

    // The dragons.

    std::string bring_dragon(SimulatedPlayer& player) {
        const Vec3 at =
            player->position() + Vec3{random_.real(-4, 4), random_.real(0, 2), random_.real(-4, 4)};
        const std::string kind(random_.pick(
            std::array{ostervane::fire_dragon, ostervane::ice_dragon, ostervane::jungle_wyvern}));
        // Spread from hatchlings to full age, so that a short run meets dragons of several sizes.
        // Only spawn_dragon is given the age; the wyvern is spawned as a plain entity.
        const int age = random_.pick(std::array{1, 3, 10, 35, 50, 100});
        const ObjectRef added =
            kind == ostervane::jungle_wyvern
                ? game_.spawn(kind, at)
                : game_.package<ostervane::Ostervane>().spawn_dragon(at, kind, false, age);
        std::string done = fmt::format("sees a {} of age {} appear at {}", kind, age, at.rounded());
        auto* dragon = added.as<ostervane::Draconic>();
        // The spawning may have given no dragon, and then there is nobody to give an owner to.
        if (!dragon) {
            return done;
        }
        // Often their own, as a hatchling of theirs would be, so that they ride, store and command it; or
        // tamed by an admin's command.
        if (random_.one_in(2)) {
            dragon->set_owner(player->player_name());
            done += ", and it is theirs";
        } else if (random_.one_in(2)) {
            approach(player, added);
            // Only said, as a player would. Whether the command works is up to the game and to the
            // player's rights.
            player.say("/tamedragon");
            done += ", and tries to tame it";
        }
        return done;
    }

    // The first binder in the main list that is full, or that is empty, as asked. With `full`
    // true, a binder with staticdata gives false != true and matches; an empty one gives true !=
    // true and does not.
    std::optional<int> binder_slot(SimulatedPlayer& player, bool full) {
        const std::vector<ItemStack>& main = player->inventory.list("main");
        for (int slot = 0; slot < int(main.size()); ++slot) {
            if (main[slot].name() == ostervane::dragonbinder &&
                main[slot].meta.get_string("staticdata").empty() != full) {
                return slot;
            }
        }
        return std::nullopt;
    }

    /// Wields the first slot's stack again: the binder that was found in the bag.
    void wield_slot(SimulatedPlayer& player, int slot) {
        // The slot is emptied before the copy is wielded. If both stayed, a full binder would be
        // there twice, and check_dragons would report its dragon as doubled.
        const ItemStack stack = player->inventory.stack("main", slot);
        player->inventory.set_stack("main", slot, ItemStack());
        player.wield(stack);
    }

    std::string dragon(SimulatedPlayer& player) {
        // A dragon that waits in a binder is let out first.
        if (const std::optional<int> full = binder_slot(player, true); full && random_.one_in(2)) {
            wield_slot(player, *full);
            const Pos pos = target_node(player);
            player.click(pos);
            return fmt::format("lets the dragon out of a binder at {}", pos);
        }
        // The search looks for Draconic, so wyverns are found here as well as the dragons that
        // check_dragons follows.
        std::vector<ObjectRef> dragons = nearby<ostervane::Draconic>(player, 40);
        if (dragons.empty()) {
            return bring_dragon(player);
        }
        // Mostly one's own, which does the most for its owner.
        std::vector<ObjectRef> own;
        std::copy_if(dragons.begin(), dragons.end(), std::back_inserter(own), [&](const ObjectRef& object) {
            return object.as<ostervane::Draconic>()->owner == player->player_name();
        });
        // Two times in three one of the player's own, if there are any. Otherwise one of all those
        // near, which may again be their own.
        const ObjectRef dragon = random_.pick(!own.empty() && !random_.one_in(3) ? own : dragons);
        const auto& body = *dragon.as<ostervane::Draconic>();
        // Made up before anything is done, since the dragon may be in a binder, dead or under
        // another owner afterwards. `body` is not read after this.
        const std::string name = fmt::format("{} {} of {}", dragon->entity_name(), dragon.id(),
                                             body.owner.empty() ? "nobody" : body.owner);
        approach(player, dragon);
        // Ten equal chances: riding has two of them, the plain right-click at the end has two, and
        // the others have one each.
        switch (random_.integer(0, 9)) {
        case 0:
            player.say(random_.one_in(3) ? fmt::format("/set_dragon_owner {}", random_.pick(names_))
                                         : std::string("/tamedragon"));
            return fmt::format("tames {}", name);
        case 1:
            if (!meats_.empty()) {
                player.wield(ItemStack(random_.pick(meats_), random_.integer(1, 20)));
            }
            player.click(dragon);
            return fmt::format("feeds {} with {}", name, quoted(player->wielded_item().to_string()));
        case 2: {
            player.wield(ItemStack());
            // Sneaking with an empty hand sets this click apart from the one that climbs on. The
            // key is let go right after it, or the next actions would sneak too.
            press(player, true);
            player.click(dragon);
            press(player, false);
            return fmt::format("asks {} how it is", name) + answer_forms(player, random_.integer(1, 5));
        }
        case 3:
        case 4: return ride(player, dragon, name);
        case 5: {
            // An empty binder from the bag goes before a new one, as it may already know a dragon
            // from earlier and can then call it.
            if (const std::optional<int> empty = binder_slot(player, false)) {
                wield_slot(player, *empty);
            } else {
                player.wield(ItemStack(ostervane::dragonbinder));
            }
            press(player, random_.one_in(6));
            std::string done;
            // Out of 16 times, 4 call with the binder, 3 hold it to a node and 9 hold it to the
            // dragon. One time in six all this is done sneaking.
            if (random_.one_in(4)) {
                // A binder that knows its dragon calls it from wherever it is.
                player.secondary_use();
                done = fmt::format("calls {} with a binder", name);
            } else if (random_.one_in(4)) {
                const Pos pos = target_node(player);
                player.click(pos);
                done = fmt::format("holds a binder to {} near {}", pos, name);
            } else {
                player.click(dragon);
                done = fmt::format("holds a binder to {}", name);
            }
            press(player, false);
            return done;
        }
        case 6:
            player.wield(ItemStack(ostervane::libri));
            player.secondary_use();
            return fmt::format("reads of dragons near {}", name) +
                   answer_forms(player, random_.integer(0, 3));
        case 7:
            player.wield(random_stack());
            player.punch(dragon);
            return fmt::format("punches {} with {}", name, quoted(player->wielded_item().to_string()));
        default:
            player.wield(random_.one_in(2) ? ItemStack() : random_stack());
            player.click(dragon);
            return fmt::format("right-clicks {} with {}", name, quoted(player->wielded_item().to_string()));
        }
    }

    /// Climbs on, flies about with random keys, breathes now and then, and often gets off again.
    std::string ride(SimulatedPlayer& player, const ObjectRef& dragon, const std::string& name) {
        // Climbing on takes an empty hand and no sneak key, so both are seen to before the click.
        player.wield(ItemStack());
        press(player, false);
        player.click(dragon);
        std::string done = fmt::format("climbs on {}", name);
        // A rider is attached to what they ride. Without a parent the dragon did not take them,
        // for instance because it is not theirs.
        if (!player->parent()) {
            return done + " in vain";
        }
        const int turns = random_.integer(1, 6);
        for (int turn = 0; turn < turns; ++turn) {
            Controls controls;
            controls.up = random_.one_in(2);
            controls.down = random_.one_in(5);
            controls.left = random_.one_in(5);
            controls.right = random_.one_in(5);
            controls.jump = random_.one_in(2);
            controls.dig = random_.one_in(3);
            controls.aux1 = random_.one_in(6);
            player.look(Vec3{random_.real(-1, 1), random_.real(-1, 0.5), random_.real(-1, 1)});
            player.hold(controls);
            done += controls.dig ? ", breathes" : ", flies";
            // The player may be out of the game after any of these waits, and must then not be
            // given more keys.
            if (!wait(player, random_.real(0.1, 2))) {
                return done;
            }
        }
        // Three rides in four end with the sneak key, held for 0.2 s so that the game sees it. In
        // the others the player stays on, and later actions are tried from the dragon's back.
        if (!random_.one_in(4)) {
            press(player, true);
            done += ", gets off";
            if (!wait(player, 0.2)) {
                return done;
            }
            press(player, false);
        }
        return done;
    }

    /// Lays a nest of bone piles, sets an egg on it, warms or wets it, and now and then waits for it to
    /// hatch.
    std::string nest(SimulatedPlayer& player) {
        // Settles the kind of the whole nest: its nodes, its egg's colours and what is put to it,
        // flame for fire or water for ice.
        const bool fire = random_.one_in(2);
        const ostervane::EggKind& kind = fire ? ostervane::fire_eggs : ostervane::ice_eggs;
        // An egg that warms already is waited for, or taken up again.
        for (const ObjectRef& egg : nearby<ostervane::DragonEgg>(player, 16)) {
            if (random_.one_in(5)) {
                approach(player, egg);
                player.wield(ItemStack());
                player.click(egg);
                return fmt::format("takes up egg {}", egg.id());
            }
            if (egg.as<ostervane::DragonEgg>()->hatching && random_.one_in(3)) {
                // Longer than the whole time of hatching by 1 to 30 seconds, so an egg that has
                // only begun to warm can be done as well.
                const double seconds = ostervane::DragonEgg::hatching_seconds + random_.real(1, 30);
                game_.step(seconds);
                return fmt::format("waits {:.0f} s for egg {} to hatch", seconds, egg.id());
            }
        }
        const Pos centre =
            player->position().rounded() + Pos{random_.integer(-2, 2), 0, random_.integer(-2, 2)};
        // Nine nodes, three by three, one below the centre, so that the egg set at the centre has
        // the full nest under it. They are placed by the player, and so may be refused where the
        // ground is taken.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dz = -1; dz <= 1; ++dz) {
                player.place(ItemStack(kind.nest_node), centre + Pos{dx, -1, dz});
            }
        }
        const auto& colors = fire ? ostervane::colors_fire : ostervane::colors_ice;
        const std::string egg = ostervane::egg_node_name(kind, random_.pick(colors).name);
        player.place(ItemStack(egg), centre);
        std::string done = fmt::format("lays a nest at {} and sets {} on it", centre, egg);
        // One nest in three is left alone at this point, to be found by a later call or by other
        // actions.
        if (random_.one_in(3)) {
            return done;
        }
        // The egg wakes on its nest within seconds; then its node is free for the flame or the water.
        if (!wait(player, random_.real(6.5, 12))) {
            return done;
        }
        // One time in eight a random item is tried instead of what the egg needs.
        const std::string warmth = random_.one_in(8) ? random_item()
                                   : fire            ? std::string("fire:basic_flame")
                                                     : std::string("bucket:bucket_water");
        player.wield(ItemStack(warmth));
        // The click goes to the middle pile of the nest, the node right under the place where the
        // egg was set.
        player.click(centre.below());
        remember(centre);
        return done + fmt::format(", then puts {} to it", warmth);
    }

    // The buildings and the villages.

    std::string sign(SimulatedPlayer& player) {
        const Pos at = player->position().rounded();
        std::vector<Pos> signs = game_->world.find_nodes_in_area(Area::around(at, 12), "plandrel:build");
        // Signs within 12 nodes are used again, and one time in five a new one is set in spite of
        // them. A new sign is only remembered; opening it is left to a later action.
        if (signs.empty() || random_.one_in(5)) {
            const Pos pos = near(player, 3);
            player.place(ItemStack("plandrel:build"), pos);
            remember(pos);
            return fmt::format("places a construction sign at {}", pos);
        }
        const Pos pos = random_.pick(signs);
        approach(player, Vec3(pos), 0);
        player.wield(random_.one_in(4) ? random_stack() : ItemStack());
        player.click(pos);
        // Up to eight pages, more than other actions answer, so that a run gets deeper into the
        // sign's chain of forms.
        return fmt::format("opens the construction sign at {}", pos) +
               answer_forms(player, random_.integer(1, 8));
    }

    std::string plot_marker(SimulatedPlayer& player) {
        const Pos at = player->position().rounded();
        std::vector<Pos> markers =
            game_->world.find_nodes_in_area(Area::around(at, 40), "tarrowfold:plotmarker");
        if (markers.empty()) {
            // Without a marker within 40 nodes, two times in three the player says a village
            // command instead, which may take them to where markers are.
            if (!random_.one_in(3)) {
                return villages(player);
            }
            const Pos pos = near(player, 3);
            player.place(ItemStack("tarrowfold:plotmarker"), pos);
            // Taken as a marker without a look at whether the placing worked. The click below is
            // made in either case.
            markers.push_back(pos);
        }
        const Pos pos = random_.pick(markers);
        approach(player, Vec3(pos), 0);
        player.wield(ItemStack());
        player.click(pos);
        return fmt::format("opens the plot marker at {}", pos) + answer_forms(player, random_.integer(1, 6));
    }

    std::string villages(SimulatedPlayer& player) {
        // All four lines are built before one is picked, so both numbers are drawn each time.
        // Building only the chosen line would change what a seed plays.
        const std::string line = random_.pick(std::array{
            std::string("/villages"), std::string("/vmap"), fmt::format("/visit {}", random_.integer(0, 6)),
            fmt::format("/restore_plotmarkers {}", random_.integer(0, 30))});
        player.say(line);
        return fmt::format("says {}", quoted(line)) + answer_forms(player, random_.integer(0, 4));
    }

    // Declared before game_, because the constructor already draws the world's random choices from
    // the same seed and members are made in this order.
    Random random_;
    // Must stay before game_: the log callback adds to it while the game is being started, and
    // again while it is being destroyed, which happens in the reverse order.
    std::vector<std::string> errors_;
    Harness game_;
    std::vector<std::string> names_;
    // Filled by learn_names from the running game, and replaced after each restart.
    std::vector<std::string> items_, entities_, commands_, privileges_;
    /// What dragons eat.
    std::vector<std::string> meats_;
    // Names of placed nodes that turned out to hold inventories. place() learns them as it goes,
    // and draws from them to set more.
    std::vector<std::string> containers_;
    // Positions that actions have touched, kept by remember().
    std::vector<Pos> interesting_;
    // Empty until the first join; users fall back on the origin.
    std::optional<Pos> home_;
    std::vector<std::string> faults_;
};

// A plain function without arguments, as the sanitizers' callback has to be. It writes to the
// error stream, beside the sanitizer's own report.
void print_on_death() {
    diary.print(stderr);
}

}  // namespace
}  // namespace tessalune

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;

    // Kept as text, since parse_seed is what turns it into the number.
    std::string seed = "1";
    long actions = 10'000;
    int players = 3;
    std::string terrain = "v7";
    CLI::App program("Plays Tessalune at random from one seed, and stops at the first fault.");
    program.add_option("--seed", seed, "Fixes the world and every choice");
    program.add_option("--actions", actions, "How many actions to play")->check(CLI::PositiveNumber);
    program.add_option("--players", players, "How many players take turns")->check(CLI::Range(1, 8));
    program.add_option("--terrain", terrain, "A map generator: v7, v6, flat; or none");
    program.add_flag("--trace", diary.trace, "Print every action");
    // Returns from main at this point on a wrong option, and also after --help.
    CLI11_PARSE(program, argc, argv);
    // Set before the game is made, so that a crash during its start is reported with the right
    // seed.
    diary.seed = parse_seed(seed);

    // The sanitizers report a crash with its stack, and then call back; without them a crash is only named.
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(print_on_death);
    } else {
        // Prints the diary and ends the process with 3. It must not return, as the instruction
        // that failed would then run again. The other ends are 0 for no fault, 1 for a fault that
        // was found and 2 for an exception.
        std::signal(SIGSEGV, [](int) {
            print_on_death();
            std::_Exit(3);
        });
    }

    for (const int signal : {SIGTERM, SIGINT}) {
        // Only sets the flag, which is all that a signal handler may do freely. The loop below
        // looks at it between two actions, so the action in play comes to its end.
        std::signal(signal, [](int) { stop_asked = 1; });
    }

    try {
        // Made inside the try block, so that an exception while the world starts is reported like
        // one from an action.
        RandomPlay play(diary.seed, players, terrain);
        // The diary's own number is the counter, so its lines and the faults carry it. A break
        // leaves it at the action that showed the fault.
        for (diary.number = 1; diary.number <= actions && !stop_asked; ++diary.number) {
            if (!play.act().empty()) {
                break;
            }
        }
        // The game is shut down as a last test only if no fault came before. The second look at
        // the faults then finds those of the shutdown.
        if (play.faults().empty()) {
            play.finish();
        }
        if (!play.faults().empty()) {
            for (const std::string& fault : play.faults()) {
                std::cerr << fault << '\n';
            }
            diary.print(stderr);
            return 1;
        }
    } catch (const std::exception& fault) {
        std::cerr << "an exception left the engine: " << fault.what() << '\n';
        diary.print(stderr);
        return 2;
    }
    if (stop_asked) {
        // The counter has already moved on when the loop sees the flag. A stop asked for during
        // action 57 ends the loop at 58, and 57 is printed.
        std::cout << fmt::format("random play: seed {}, {} actions of {}, {} players: stopped, no fault\n",
                                 diary.seed, diary.number - 1, actions, players);
        return 0;
    }
    std::cout << fmt::format("random play: seed {}, {} actions, {} players: no fault\n", diary.seed, actions,
                             players);
}
