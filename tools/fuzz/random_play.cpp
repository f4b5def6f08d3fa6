// tessalune-random-play: plays the whole game at random, from one seed, with several players, and stops at
// the first fault: a callback that throws, an exception out of the engine, or an error in the log. Under the
// sanitizers their report ends the run as well, after the last actions have been printed. See README.md.

#include <array>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/objects/player.h"
#include "mods/game.h"
#include "tools/harness/harness.h"

// The sanitizers' runtime offers this; elsewhere the weak declaration stays null.
extern "C" void __sanitizer_set_death_callback(void (*callback)())  // NOLINT(bugprone-reserved-identifier)
    __attribute__((weak));

namespace tessalune {
namespace {

constexpr std::size_t actions_kept = 40;
/// How far from home a player wanders, and how far they go to let the blocks at home unload.
constexpr int wander = 12;
constexpr int far_away = 1500;
constexpr int reach = 4;

/// What the run has done lately, for whoever reads about its end.
struct Diary {
    std::uint64_t seed = 0;
    bool trace = false;
    long number = 0;
    std::deque<std::string> lines;

    void write(std::string line) {
        lines.push_back(fmt::format("#{} {}", number, std::move(line)));
        if (lines.size() > actions_kept) {
            lines.pop_front();
        }
    }
    void print(std::FILE* to) const {
        std::fprintf(to, "random play: seed %llu, action %ld; the last actions were:\n",
                     static_cast<unsigned long long>(seed), number);
        for (const std::string& line : lines) {
            std::fprintf(to, "  %s\n", line.c_str());
        }
        std::fflush(to);
    }
};

Diary diary;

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

class RandomPlay {
public:
    RandomPlay(std::uint64_t seed, int players, std::string terrain)
        : random_(mix_seed(seed, 0x52414E44)),
          game_(game_packages(), {.terrain = std::move(terrain), .seed = seed, .multiplayer = players > 1},
                [this](LogLevel level, std::string_view line) {
                    if (level == LogLevel::error) {
                        errors_.emplace_back(line);
                    }
                }) {
        for (int index = 1; index <= players; ++index) {
            names_.push_back(fmt::format("rover{}", index));
        }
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
        std::string what = choose_and_run();
        diary.lines.back() = fmt::format("#{} {}", diary.number, what);
        if (diary.trace) {
            std::cout << diary.lines.back() << '\n';
        }
        return take_faults(fmt::format("action {} ({})", diary.number, what));
    }

    void finish() {
        game_->shut_down();
        take_faults("shutting down");
    }

    const std::vector<std::string>& faults() const { return faults_; }

private:
    using Action = std::string (RandomPlay::*)(SimulatedPlayer&);

    struct Choice {
        int weight;
        Action run;
    };

    std::string choose_and_run() {
        if (game_->stop_requested()) {
            game_.restart();
            rejoin_all();
            return "a restart after /shutdown";
        }
        static constexpr Choice choices[] = {
            {12, &RandomPlay::wield},       {14, &RandomPlay::place},       {10, &RandomPlay::punch_node},
            {14, &RandomPlay::click_node},  {8, &RandomPlay::dig},          {6, &RandomPlay::punch_object},
            {8, &RandomPlay::click_object}, {3, &RandomPlay::use},          {12, &RandomPlay::transfer},
            {8, &RandomPlay::submit},       {2, &RandomPlay::submit_stray}, {6, &RandomPlay::command},
            {1, &RandomPlay::chat},         {2, &RandomPlay::die},          {2, &RandomPlay::respawn},
            {6, &RandomPlay::walk},         {1, &RandomPlay::go_far},       {1, &RandomPlay::leave},
            {4, &RandomPlay::step},         {2, &RandomPlay::keys},         {2, &RandomPlay::spawn},
            {1, &RandomPlay::drop},         {1, &RandomPlay::hurt},
        };
        SimulatedPlayer* actor = pick_player();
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
        if (random_.one_in(3000)) {
            game_.crash_and_restart();
            rejoin_all();
            return "a crash and restart";
        }
        int total = 0;
        for (const Choice& choice : choices) {
            total += choice.weight;
        }
        int drawn = random_.integer(1, total);
        for (const Choice& choice : choices) {
            if ((drawn -= choice.weight) <= 0) {
                const std::string who = (*actor)->player_name();
                diary.lines.back() = fmt::format("#{} {}: (cut short)", diary.number, who);
                return fmt::format("{} {}", who, (this->*choice.run)(*actor));
            }
        }
        return "nothing";
    }

    std::vector<std::string> take_faults(const std::string& during) {
        std::vector<std::string> found = game_.take_faults();
        for (std::string& error : errors_) {
            found.push_back("log: " + error);
        }
        errors_.clear();
        // The guard reports what it catches in the log as well; a fault counts once.
        if (found.size() > 1) {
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

    void learn_names() {
        items_.clear();
        for (const ItemDef* item : game_->content.items()) {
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
    }

    SimulatedPlayer* pick_player() {
        std::vector<SimulatedPlayer*> present;
        for (const std::string& name : names_) {
            try {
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

    void join(const std::string& name) {
        const std::vector<std::string> present = present_names();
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
        if (!home_) {
            home_ = player->position().rounded();
        }
    }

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
        const Pos at = player->position().rounded();
        return at + Pos{random_.integer(-radius, radius), random_.integer(-radius + 1, radius + 1),
                        random_.integer(-radius, radius)};
    }

    /// Mostly a node that something has happened to, so that chests and machines get used again.
    Pos target_node(SimulatedPlayer& player) {
        if (!interesting_.empty() && random_.one_in(2)) {
            const Pos pos = random_.pick(interesting_);
            if (distance(Vec3(pos), player->position()) <= reach + 1) {
                return pos;
            }
        }
        // Something solid, more often than the air around.
        Pos pos = near(player);
        for (int tries = 0; tries < 6 && game_->world.node(pos).is_air(); ++tries) {
            pos = near(player);
        }
        return pos;
    }

    void remember(Pos pos) {
        if (interesting_.size() < 64) {
            interesting_.push_back(pos);
        } else {
            interesting_[random_.integer(0, static_cast<int>(interesting_.size()) - 1)] = pos;
        }
    }

    std::string random_item() {
        if (random_.one_in(50)) {
            return random_.pick(junk_texts);
        }
        return random_.pick(items_);
    }

    ItemStack random_stack() {
        const std::string name = random_item();
        const ItemDef& def = game_->content.item(name);
        const int count = random_.one_in(3) ? 1 : random_.integer(1, std::max(1, def.stack_max));
        const int wear = random_.one_in(4) ? random_.integer(0, 65535) : 0;
        try {
            return ItemStack(name, count, wear);
        } catch (const Error&) {
            return ItemStack();
        }
    }

    std::string junk() {
        switch (random_.integer(0, 5)) {
        case 0: return std::to_string(random_.integer(-1000, 1000));
        case 1: return random_item();
        case 2: {
            std::string bytes(static_cast<std::size_t>(random_.integer(1, 40)), ' ');
            for (char& byte : bytes) {
                byte = static_cast<char>(random_.integer(1, 255));
            }
            return bytes;
        }
        case 3: return std::string(static_cast<std::size_t>(random_.integer(100, 5000)), 'x');
        case 4: return names_.empty() ? "" : random_.pick(names_);
        default: return random_.pick(junk_texts);
        }
    }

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
        const std::string text = stack.to_string();
        player.wield(std::move(stack));
        return fmt::format("wields {}", quoted(text));
    }

    std::string place(SimulatedPlayer& player) {
        const Pos pos = near(player);
        if (!containers_.empty() && random_.one_in(4)) {
            player.wield(ItemStack(random_.pick(containers_)));
        } else if (random_.one_in(2)) {
            player.wield(random_stack());
        }
        const std::string text = player->wielded_item().to_string();
        const std::string name = player->wielded_item().name();
        player.place(player->wielded_item(), pos);
        remember(pos);
        // Nodes that hold inventories are placed again more often, for the moves between them.
        const NodeMeta* meta = game_->world.find_meta(pos);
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
        const Pos face = pos + random_.pick(std::array{Pos{0, 1, 0}, Pos{0, -1, 0}, Pos{1, 0, 0},
                                                       Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}});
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
        const std::string name = game_->world.node(pos).name();
        const std::optional<double> seconds = player.dig(pos);
        return fmt::format("digs {} ({}) {}", pos, name, seconds ? "to the end" : "in vain");
    }

    std::string punch_object(SimulatedPlayer& player) {
        const std::optional<ObjectRef> object = nearby_object(player);
        if (!object) {
            return use(player);
        }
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
        std::vector<ListAddress> lists;
        for (const auto& [name, stacks] : player->inventory.lists()) {
            lists.push_back({.list = name});
        }
        if (const std::optional<OpenForm>& open = *player->open_form()) {
            for (ListAddress address : parse_form(open->text).lists()) {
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
            lists.push_back({.list = junk()});
        }
        return random_.pick(lists);
    }

    int random_slot(SimulatedPlayer& player, const ListAddress& list) {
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

    ItemStack stack_at(SimulatedPlayer& player, const SlotAddress& slot) {
        const Inventory* inventory =
            slot.list.owner == ListAddress::Owner::player ? &player->inventory
            : slot.list.owner == ListAddress::Owner::node
                ? (game_->world.find_meta(slot.list.pos) ? &game_->world.find_meta(slot.list.pos)->inventory
                                                         : nullptr)
                : nullptr;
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
        const int count = random_.one_in(2) ? 0 : random_.integer(1, 99);
        const int moved = player.transfer(from, to, count);
        return fmt::format("moves {} from {} to {}: {} moved", count, describe(from), describe(to), moved);
    }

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
            const std::string name = !names.empty() && !random_.one_in(4) ? random_.pick(names)
                                     : random_.one_in(3)                  ? junk()
                                                         : std::string(random_.pick(field_names));
            fields[name] = junk();
        }
        return fields;
    }

    std::string submit(SimulatedPlayer& player) {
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
        game_->input.submit(player.player(), name, {std::move(fields)});
        return fmt::format("submits {} to the form {}, which is not open", shown, quoted(name));
    }

    /// Quoted and shortened, with every byte that would not print shown as a number.
    static std::string quoted(std::string_view text) {
        std::string shown = "\"";
        for (const char byte : text.substr(0, 60)) {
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

    std::string command(SimulatedPlayer& player) {
        std::string line = "/" + (random_.one_in(20) ? junk() : random_.pick(commands_));
        const int words = random_.integer(0, 4);
        for (int word = 0; word < words; ++word) {
            line += " " + junk();
        }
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
        player->set_hp(0);
        return "dies";
    }

    std::string hurt(SimulatedPlayer& player) {
        const int hp = random_.integer(-5, 30);
        player->set_hp(hp);
        return fmt::format("is set to {} hp", hp);
    }

    std::string respawn(SimulatedPlayer& player) {
        player.respawn();
        return "asks to respawn";
    }

    std::string walk(SimulatedPlayer& player) {
        const Pos base = home_.value_or(Pos{});
        Vec3 to = Vec3(base) +
                  Vec3{random_.real(-wander, wander), random_.real(-2, 4), random_.real(-wander, wander)};
        if (random_.one_in(3) && !interesting_.empty()) {
            to = Vec3(random_.pick(interesting_)) + Vec3{random_.real(-2, 2), 1, random_.real(-2, 2)};
        }
        player.move_to(to);
        player.look(Vec3{random_.real(-1, 1), random_.real(-1, 1), random_.real(-1, 1)});
        return fmt::format("walks to {}", to.rounded());
    }

    std::string go_far(SimulatedPlayer& player) {
        const Pos base = home_.value_or(Pos{});
        const Vec3 to = Vec3(base) + Vec3{double(random_.pick(std::array{-far_away, far_away})), 0,
                                          double(random_.pick(std::array{-far_away, far_away}))};
        if (random_.one_in(3)) {
            // Everyone, for long enough that the blocks at home are put away; they come back as they walk.
            for (const std::string& name : present_names()) {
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
        game_.leave(player);
        return "leaves";
    }

    std::string step(SimulatedPlayer&) {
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
        game_.step(random_.real(0.05, 1));
        return "holds keys a while";
    }

    std::string spawn(SimulatedPlayer& player) {
        if (entities_.empty()) {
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

    Random random_;
    std::vector<std::string> errors_;
    Harness game_;
    std::vector<std::string> names_;
    std::vector<std::string> items_, entities_, commands_, privileges_;
    std::vector<std::string> containers_;
    std::vector<Pos> interesting_;
    std::optional<Pos> home_;
    std::vector<std::string> faults_;
};

void print_on_death() {
    diary.print(stderr);
}

}  // namespace
}  // namespace tessalune

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;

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
    CLI11_PARSE(program, argc, argv);
    diary.seed = parse_seed(seed);

    // The sanitizers report a crash with its stack, and then call back; without them a crash is only named.
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(print_on_death);
    } else {
        std::signal(SIGSEGV, [](int) {
            print_on_death();
            std::_Exit(3);
        });
    }

    try {
        RandomPlay play(diary.seed, players, terrain);
        for (diary.number = 1; diary.number <= actions; ++diary.number) {
            if (!play.act().empty()) {
                break;
            }
        }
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
    std::cout << fmt::format("random play: seed {}, {} actions, {} players: no fault\n", diary.seed, actions,
                             players);
}
