// tessalune-crash: kills a world's server with SIGKILL at random moments while two players pass marked tools
// between each other, a chest and the ground, trade diamonds for gold with a villager, give it mese crystals,
// and store their dragon in a binder and let it out again. After every kill it checks that the world opens,
// that each tool and the dragon exist exactly once, that no diamond or gold lump came or went, that the
// crystals given are gone and no others, and that no more than the last autosave's worth of play is lost.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/objects/dropped_item.h"
#include "engine/objects/player.h"
#include "mods/game.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"
#include "mods/ostervane/ostervane.h"
#include "tools/harness/harness.h"

namespace tessalune {
namespace {

using Clocked = std::chrono::steady_clock;

constexpr const char* tool = "default:pick_steel";
constexpr int marked_count = 12;
constexpr int first_wear = 101;
constexpr Pos chest{0, 0, 0};
const std::array<std::pair<const char*, Vec3>, 2> people = {{{"ann", {0, 0, 2}}, {"bob", {2, 0, 0}}}};
/// Play is saved every 5 s; the write itself may take a moment beyond that.
constexpr int max_lost_steps = 5 * steps_per_second + steps_per_second;

/// The villager trades one diamond for one gold lump either way, and takes crystals as gifts.
constexpr const char* goods = "default:diamond";
constexpr const char* coin = "default:gold_lump";
constexpr const char* gift = "default:mese_crystal";
constexpr const char* villager_kind = "tarrowfold_npc:npc";
constexpr Vec3 villager_home{-3, 0, -3};
constexpr Vec3 dragon_home{3, 0, -3};

bool is_marked(const ItemStack& stack) {
    return stack.name() == tool && stack.wear() >= first_wear && stack.wear() < first_wear + marked_count;
}

bool holds_dragon(const ItemStack& stack) {
    return stack.name() == ostervane::dragonbinder && !stack.meta.get_string("staticdata").empty();
}

keldrin::Villager* find_villager(const Harness& game) {
    for (const ObjectRef& object : game.entities(villager_kind)) {
        if (auto* villager = object.as<keldrin::Villager>(); villager && villager->record.initialized) {
            return villager;
        }
    }
    return nullptr;
}

ostervane::Dragon* find_dragon(const Harness& game) {
    for (const ObjectRef& object : game.entities(ostervane::fire_dragon)) {
        if (auto* dragon = object.as<ostervane::Dragon>()) {
            return dragon;
        }
    }
    return nullptr;
}

Harness open_world(const std::filesystem::path& folder, std::vector<std::string>* errors) {
    return Harness(game_packages(), {.multiplayer = true, .folder = folder},
                   [errors](LogLevel level, auto line) {
                       if (level == LogLevel::error && errors) {
                           errors->emplace_back(line);
                       } else if (level == LogLevel::error) {
                           std::cerr << line << std::endl;
                       }
                   });
}

/// A floor with a low wall around it, so that nothing thrown is lost in the air, a chest, and the tools.
void make_world(const std::filesystem::path& folder) {
    Harness game = open_world(folder, nullptr);
    game.fill({{-6, -1, -6}, {6, -1, 6}}, "default:stone");
    for (const Area& wall : {Area{{-6, 0, -6}, {6, 1, -6}}, Area{{-6, 0, 6}, {6, 1, 6}},
                             Area{{-6, 0, -6}, {-6, 1, 6}}, Area{{6, 0, -6}, {6, 1, 6}}}) {
        game.fill(wall, "default:stone");
    }
    game.set_node(chest, "default:chest");
    for (const auto& [name, position] : people) {
        game.join(name, position);
    }
    for (int index = 0; index < marked_count; ++index) {
        Inventory& holder = index % 2 ? game.player("bob")->inventory : game.meta(chest).inventory;
        holder.add_item("main", ItemStack(tool, 1, first_wear + index));
    }
    Inventory& ann = game.player("ann")->inventory;
    ann.add_item("main", ItemStack(goods, 20));
    ann.add_item("main", ItemStack(coin, 20));
    for (int stack = 0; stack < 3; ++stack) {
        ann.add_item("main", ItemStack(gift, 99));
    }
    ann.add_item("main", ItemStack(ostervane::dragonbinder));

    // A villager who may always trade and take gifts, with goods and money of its own.
    game.spawn(villager_kind, villager_home);
    if (!game.step_until([&] { return find_villager(game) != nullptr; }, 5)) {
        throw Error("the villager did not come to life");
    }
    keldrin::VillagerRecord& record = find_villager(game)->record;
    record.can_have_relationship = record.can_receive_gifts = true;
    keldrin::add_item_to_inventory(record, goods, 10);
    keldrin::add_item_to_inventory(record, coin, 10);

    // And ann's young dragon, which stays where it is told.
    auto& dragons = game.package<ostervane::Ostervane>();
    auto* dragon =
        dragons.spawn_dragon(dragon_home, ostervane::fire_dragon, false, 10).as<ostervane::Dragon>();
    if (!dragon) {
        throw Error("the dragon did not come to life");
    }
    dragon->set_owner("ann");
    dragon->order = "stay";
    dragon->memorize("order", std::string("stay"));
    game.step(1);
    game->shut_down();
}

int first_slot(const Inventory& inventory, const std::function<bool(const ItemStack&)>& wanted) {
    const std::vector<ItemStack>& slots = inventory.list("main");
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (wanted(slots[slot])) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

/// Stands the player next to the object, looking at it, so that a click reaches it.
void go_up_to(SimulatedPlayer& player, const Object& object, Vec3 side) {
    const Box box = object.selection_box();
    const Vec3 middle = (box.min + box.max) / 2;
    player.move_to(Vec3{middle.x, box.min.y, middle.z} + side);
    player.look(middle - player->eye_position());
}

/// One exchange at the villager's price: a diamond for a gold lump, or back. The offer is set just before
/// the form shows it, so that the villager's own offers, which change, do not matter. Tells whether the
/// goods changed hands.
bool trade(Harness& game, SimulatedPlayer& player, keldrin::Villager& villager, bool player_sells) {
    keldrin::Keldrin& keldrin = game.package<keldrin::Keldrin>();
    const std::string_view type = player_sells ? keldrin::OFFER_BUY : keldrin::OFFER_SELL;
    const keldrin::TradeOffer offer{.offer_type = std::string(type),
                                    .item = fmt::format("{} 1", goods),
                                    .price = {fmt::format("{} 1", coin)}};
    villager.record.trader_data.buy_offers = {offer};
    villager.record.trader_data.sell_offers = {offer};
    keldrin.trade.show_trade_offer_formspec(villager, player.player(), type);
    if (player.form().empty()) {
        return false;
    }
    const int before = player.count(goods);
    player.submit({{"yes_option", player_sells ? "Sell" : "Buy"}, {"quit", "true"}});
    return player.count(goods) != before;
}

/// Offers the villager a crystal and says yes. Tells whether one was taken.
bool give(SimulatedPlayer& player, keldrin::Villager& villager) {
    if (!player.take_in_hand(gift)) {
        return false;
    }
    // It is ready for a gift whenever one comes.
    for (keldrin::Relationship& relationship : villager.record.relationships) {
        relationship.gift_timer_value = relationship.gift_interval;
    }
    const int before = player.count(gift);
    go_up_to(player, villager, {0, 0, 1.5});
    player.click(villager.ref());
    if (!player->open_form()->has_value() || (*player->open_form())->name != keldrin::dialogue_form::yes_no) {
        return false;
    }
    player.submit({{"yes_option", "yes"}, {"quit", "true"}});
    return player.count(gift) < before;
}

/// Ann stores her dragon in the binder, or lets it out onto the floor.
void bind(Harness& game, SimulatedPlayer& ann) {
    if (!ann.take_in_hand(ostervane::dragonbinder)) {
        return;
    }
    if (holds_dragon(ann->wielded_item())) {
        ann.move_to({0, 0, 2});
        ann.click(dragon_home.rounded().below());
    } else if (ostervane::Dragon* dragon = find_dragon(game)) {
        go_up_to(ann, *dragon, {0, 0, 2.5});
        ann.click(dragon->ref());
    }
}

/// Plays at the speed of real time, and writes "step STEP" to standard output after every step, "gift STEP"
/// for every crystal that the villager took and "trade STEP" for every exchange. It ends only when it is
/// killed.
void play(const std::filesystem::path& folder, std::uint64_t seed) {
    Harness game = open_world(folder, nullptr);
    std::vector<SimulatedPlayer*> players;
    for (const auto& [name, position] : people) {
        players.push_back(&game.join(name, position));
        players.back()->look({0, -1, 0});
    }
    std::mt19937_64 random(seed);
    const auto chance = [&](int below) { return static_cast<int>(random() % below); };
    const std::int64_t first_step = game->clock.steps();
    const auto began = Clocked::now();
    const auto empty = [](const ItemStack& stack) { return stack.empty(); };
    for (;;) {
        const int who = chance(2);
        SimulatedPlayer& player = *players[who];
        // Back where they stand, after a walk to the villager or the dragon.
        if (distance(player->position(), people[who].second) > 0.5) {
            player.move_to(people[who].second);
            player.look({0, -1, 0});
        }
        Inventory& own = player->inventory;
        Inventory& box = game.meta(chest).inventory;
        switch (chance(7)) {
        case 4:
        case 5:
            if (keldrin::Villager* villager = find_villager(game)) {
                if (chance(2) == 0) {
                    go_up_to(player, *villager, {1.5, 0, 0});
                    if (trade(game, player, *villager, chance(2) == 0)) {
                        std::printf("trade %lld\n", static_cast<long long>(game->clock.steps()));
                    }
                } else if (give(player, *villager)) {
                    std::printf("gift %lld\n", static_cast<long long>(game->clock.steps()));
                }
            }
            break;
        case 6: bind(game, *players[0]); break;
        case 0:
            if (const int from = first_slot(own, is_marked), to = first_slot(box, empty);
                from >= 0 && to >= 0) {
                player.transfer(own_slot("main", from), node_slot(chest, "main", to));
            }
            break;
        case 1:
            if (const int from = first_slot(box, is_marked), to = first_slot(own, empty);
                from >= 0 && to >= 0) {
                player.transfer(node_slot(chest, "main", from), own_slot("main", to));
            }
            break;
        case 2:
            if (const int from = first_slot(own, is_marked); from >= 0) {
                game->input.drop(player.player(), own_slot("main", from), 1);
            }
            break;
        default:
            for (const ObjectRef& lying : game.entities(DroppedItem::name)) {
                if (is_marked(lying.as<DroppedItem>()->item())) {
                    player.punch(lying);
                    break;
                }
            }
        }
        for (int steps = 1 + chance(4); steps > 0; --steps) {
            game.step();
            std::printf("step %lld\n", static_cast<long long>(game->clock.steps()));
            std::fflush(stdout);
            std::this_thread::sleep_until(
                began +
                std::chrono::milliseconds((game->clock.steps() - first_step) * 1000 / steps_per_second));
        }
    }
}

struct Inspection {
    std::vector<std::string> faults;
    std::int64_t saved_steps = 0;
    /// How many tools each holder has, so that a run shows that they do move.
    std::map<std::string, int, std::less<>> holders;
    /// Of the goods, the coins and the gifts, wherever they are.
    std::map<std::string, int, std::less<>> totals;
    /// Where the dragon is: "the world" or "the binder".
    std::string dragon_in;
};

Inspection inspect(const std::filesystem::path& folder) {
    Inspection found;
    std::vector<std::string> errors;
    try {
        Harness game = open_world(folder, &errors);
        found.saved_steps = game->clock.steps();
        std::array<int, marked_count> copies{};
        std::vector<std::string> stored_dragons;
        const auto tally = [&](const ItemStack& stack, std::string_view where) {
            if (is_marked(stack)) {
                ++copies[stack.wear() - first_wear];
                ++found.holders[std::string(where)];
            } else if (stack.name() == tool) {
                found.faults.push_back(
                    fmt::format("a tool that was never made, {}, is in {}", stack.to_string(), where));
            } else if (stack.name() == goods || stack.name() == coin || stack.name() == gift) {
                found.totals[stack.name()] += stack.count();
            } else if (stack.name() == ostervane::dragonbinder) {
                ++found.totals[stack.name()];
                if (holds_dragon(stack)) {
                    stored_dragons.push_back(stack.meta.get_string("dragon_id"));
                }
            }
        };
        const auto tally_all = [&](const Inventory& inventory, std::string_view where) {
            for (const auto& [list, stacks] : inventory.lists()) {
                for (const ItemStack& stack : stacks) {
                    tally(stack, where);
                }
            }
        };
        tally_all(game.meta(chest).inventory, "the chest");
        for (const auto& [name, position] : people) {
            tally_all(game.join(name)->inventory, name);
        }
        game.step(0.5);
        for (const ObjectRef& lying : game.entities(DroppedItem::name)) {
            tally(lying.as<DroppedItem>()->item(), "the ground");
        }
        for (int index = 0; index < marked_count; ++index) {
            if (copies[index] != 1) {
                found.faults.push_back(
                    fmt::format("the tool of wear {} exists {} times", first_wear + index, copies[index]));
            }
        }
        const std::vector<ObjectRef> villagers = game.entities(villager_kind);
        if (villagers.size() != 1) {
            found.faults.push_back(fmt::format("there are {} villagers", villagers.size()));
        }
        for (const ObjectRef& villager : villagers) {
            for (const std::string& slot : villager.as<keldrin::Villager>()->record.inventory) {
                if (!slot.empty()) {
                    tally(ItemStack(slot), "the villager");
                }
            }
        }
        // The dragon by its id: in the world, or in the binder, and nowhere else.
        std::vector<std::string> dragons = stored_dragons;
        for (const std::string_view kind : {ostervane::fire_dragon, ostervane::ice_dragon}) {
            for (const ObjectRef& object : game.entities(kind)) {
                if (const auto* dragon = object.as<ostervane::Dragon>(); dragon && !dragon->is_removed()) {
                    dragons.push_back(dragon->dragon_id);
                }
            }
        }
        if (dragons.size() != 1) {
            found.faults.push_back(
                fmt::format("there are {} dragons: {}", dragons.size(), join(dragons, ", ")));
        }
        found.dragon_in = stored_dragons.empty() ? "the world" : "the binder";
        game->shut_down();
    } catch (const std::exception& fault) {
        found.faults.push_back(fmt::format("the world does not open: {}", fault.what()));
    }
    for (const std::string& error : errors) {
        found.faults.push_back("the server reported: " + error);
    }
    return found;
}

/// What one life of the player reported: its last step, the steps at which the villager took a gift, and
/// how many trades it made.
struct Life {
    std::int64_t last_step = 0;
    std::vector<std::int64_t> gifts;
    int trades = 0;
};

/// Starts a player, waits until it has played for the given time, kills it, and returns what it reported,
/// or nothing if it ended by itself.
std::optional<Life> play_and_kill(const std::filesystem::path& folder, std::uint64_t seed,
                                  std::chrono::milliseconds lifetime) {
    int output[2];
    if (pipe(output) != 0) {
        throw Error("cannot make a pipe");
    }
    const pid_t child = fork();
    if (child < 0) {
        throw Error("cannot start a process");
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        const std::string world = folder.string(), seed_text = std::to_string(seed);
        execl("/proc/self/exe", "tessalune-crash", "--play", world.c_str(), "--seed", seed_text.c_str(),
              nullptr);
        _exit(127);
    }
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    Life life;
    bool stepped = false;
    std::optional<Clocked::time_point> deadline;
    char word[16];
    long long step = 0;
    while (std::fscanf(lines, "%15s %lld", word, &step) == 2) {
        if (std::string_view(word) == "gift") {
            life.gifts.push_back(step);
            continue;
        }
        if (std::string_view(word) == "trade") {
            ++life.trades;
            continue;
        }
        life.last_step = step;
        stepped = true;
        // From its first step on, since opening the world takes a while that varies.
        deadline = deadline.value_or(Clocked::now() + lifetime);
        if (Clocked::now() >= *deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(lines);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || !stepped) {
        return std::nullopt;
    }
    return life;
}

/// The totals of the goods and coins, which only move, and of the binder; and the crystals, of which only the
/// gifts take any.
std::vector<std::string> compare_totals(const Inspection& before, const Inspection& after, const Life& life) {
    std::vector<std::string> faults;
    const auto total = [](const Inspection& found, std::string_view item) {
        const auto entry = found.totals.find(item);
        return entry == found.totals.end() ? 0 : entry->second;
    };
    for (const std::string_view item :
         {std::string_view(goods), std::string_view(coin), ostervane::dragonbinder}) {
        if (total(before, item) != total(after, item)) {
            faults.push_back(
                fmt::format("there were {} of {}, now {}", total(before, item), item, total(after, item)));
        }
    }
    // A gift at the saved step itself may be in the save or not.
    const auto given = [&](bool at_saved_step) {
        return std::count_if(life.gifts.begin(), life.gifts.end(), [&](std::int64_t step) {
            return step < after.saved_steps || (at_saved_step && step == after.saved_steps);
        });
    };
    const long most = total(before, gift) - given(false), least = total(before, gift) - given(true);
    if (total(after, gift) < least || total(after, gift) > most) {
        faults.push_back(fmt::format("there were {} crystals and {} were given by step {}, but {} are left",
                                     total(before, gift), given(true), after.saved_steps,
                                     total(after, gift)));
    }
    return faults;
}

void print(const Inspection& found) {
    for (const std::string& fault : found.faults) {
        std::cout << "    " << fault << '\n';
    }
}

int run(int kills, std::uint64_t seed, std::optional<std::filesystem::path> folder) {
    std::optional<TemporaryFolder> temporary;
    const std::filesystem::path world = folder ? *folder : temporary.emplace().path();
    if (!std::filesystem::exists(world / "world.sqlite")) {
        make_world(world);
    }
    Inspection last = inspect(world);
    if (kills == 0 || !last.faults.empty()) {
        std::cout << fmt::format("saved at step {}: {}\n", last.saved_steps,
                                 last.faults.empty() ? "every tool and the dragon exist once" : "FAILED");
        print(last);
        return last.faults.empty() ? 0 : 1;
    }
    std::mt19937_64 random(seed);
    int failed = 0, gifts = 0, trades = 0;
    std::int64_t most_lost = 0;
    std::map<std::string, int, std::less<>> dragon_places;
    for (int round = 1; round <= kills; ++round) {
        const auto lifetime = std::chrono::milliseconds(200 + random() % 8000);
        const std::optional<Life> life = play_and_kill(world, random(), lifetime);
        if (!life) {
            std::cout << fmt::format("kill {}: the player ended by itself\n", round);
            return 1;
        }
        Inspection found = inspect(world);
        const std::int64_t lost = life->last_step - found.saved_steps;
        most_lost = std::max(most_lost, lost);
        if (lost > max_lost_steps || lost < 0) {
            found.faults.push_back(
                fmt::format("{} steps were played, {} are saved", life->last_step, found.saved_steps));
        }
        for (std::string& fault : compare_totals(last, found, *life)) {
            found.faults.push_back(std::move(fault));
        }
        gifts += static_cast<int>(life->gifts.size());
        trades += life->trades;
        ++dragon_places[found.dragon_in];
        std::string holders;
        for (const auto& [where, count] : found.holders) {
            holders += fmt::format(" {} {}", where, count);
        }
        std::cout << fmt::format(
            "kill {} after {:.1f} s: {} s lost, {} ({}; {} gifts, {} trades; the dragon in {})\n", round,
            lifetime.count() / 1000.0, static_cast<double>(lost) / steps_per_second,
            found.faults.empty() ? "every tool and the dragon exist once" : "FAILED", trim(holders),
            life->gifts.size(), life->trades, found.dragon_in);
        print(found);
        failed += found.faults.empty() ? 0 : 1;
        last = std::move(found);
    }
    std::cout << fmt::format(
        "{} of {} kills left the world whole; at most {:.2f} s of play was lost; {} gifts and {} trades; "
        "the dragon was found {} times in the world and {} in the binder\n",
        kills - failed, kills, static_cast<double>(most_lost) / steps_per_second, gifts, trades,
        dragon_places["the world"], dragon_places["the binder"]);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tessalune

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;
    int kills = 100;
    std::uint64_t seed = std::random_device()();
    std::string folder, played;
    CLI::App program(
        "Kills a world's server at random moments and checks that the world survives each time.");
    program.add_option("--kills", kills, "How many times to kill it; 0 only checks the world")
        ->capture_default_str();
    program.add_option("--seed", seed, "Fixes the moments and the moves; random by default");
    program.add_option("--world", folder, "The world's folder; without it, a temporary one");
    program.add_option("--play", played, "Plays the world in this folder until killed")->group("");
    CLI11_PARSE(program, argc, argv);

    try {
        if (!played.empty()) {
            play(played, seed);
            return 0;
        }
        std::cout << "seed " << seed << std::endl;
        return run(kills, seed, folder.empty() ? std::nullopt : std::optional<std::filesystem::path>(folder));
    } catch (const std::exception& fault) {
        std::cerr << "tessalune-crash: " << fault.what() << '\n';
        return 1;
    }
}
