// tessalune-crash: kills a world's server with SIGKILL at random moments while two players pass marked tools
// between each other, a chest and the ground, and after every kill checks that the world opens, that each
// tool exists exactly once, and that no more than the last autosave's worth of play is lost.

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
#include "mods/game.h"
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

bool is_marked(const ItemStack& stack) {
    return stack.name() == tool && stack.wear() >= first_wear && stack.wear() < first_wear + marked_count;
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

/// Plays at the speed of real time, and writes the clock's steps to standard output after every step.
/// It ends only when it is killed.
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
        SimulatedPlayer& player = *players[chance(2)];
        Inventory& own = player->inventory;
        Inventory& box = game.meta(chest).inventory;
        switch (chance(4)) {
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
            std::printf("%lld\n", static_cast<long long>(game->clock.steps()));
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
};

Inspection inspect(const std::filesystem::path& folder) {
    Inspection found;
    std::vector<std::string> errors;
    try {
        Harness game = open_world(folder, &errors);
        found.saved_steps = game->clock.steps();
        std::array<int, marked_count> copies{};
        const auto tally = [&](const ItemStack& stack, std::string_view where) {
            if (is_marked(stack)) {
                ++copies[stack.wear() - first_wear];
                ++found.holders[std::string(where)];
            } else if (stack.name() == tool) {
                found.faults.push_back(
                    fmt::format("a tool that was never made, {}, is in {}", stack.to_string(), where));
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
        game->shut_down();
    } catch (const std::exception& fault) {
        found.faults.push_back(fmt::format("the world does not open: {}", fault.what()));
    }
    for (const std::string& error : errors) {
        found.faults.push_back("the server reported: " + error);
    }
    return found;
}

/// Starts a player, waits until it has played for the given time, kills it, and returns the last step it
/// reported, or nothing if it ended by itself.
std::optional<std::int64_t> play_and_kill(const std::filesystem::path& folder, std::uint64_t seed,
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
    std::optional<std::int64_t> last;
    std::optional<Clocked::time_point> deadline;
    long long step = 0;
    while (std::fscanf(lines, "%lld", &step) == 1) {
        last = step;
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
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        return std::nullopt;
    }
    return last;
}

int run(int kills, std::uint64_t seed, std::optional<std::filesystem::path> folder) {
    std::optional<TemporaryFolder> temporary;
    const std::filesystem::path world = folder ? *folder : temporary.emplace().path();
    if (!std::filesystem::exists(world / "world.sqlite")) {
        make_world(world);
    }
    if (kills == 0) {
        const Inspection found = inspect(world);
        std::cout << fmt::format("saved at step {}: {}\n", found.saved_steps,
                                 found.faults.empty() ? "every tool exists once" : "FAILED");
        for (const std::string& fault : found.faults) {
            std::cout << "    " << fault << '\n';
        }
        return found.faults.empty() ? 0 : 1;
    }
    std::mt19937_64 random(seed);
    int failed = 0;
    std::int64_t most_lost = 0;
    for (int round = 1; round <= kills; ++round) {
        const auto lifetime = std::chrono::milliseconds(200 + random() % 8000);
        const std::optional<std::int64_t> reached = play_and_kill(world, random(), lifetime);
        if (!reached) {
            std::cout << fmt::format("kill {}: the player ended by itself\n", round);
            return 1;
        }
        Inspection found = inspect(world);
        const std::int64_t lost = *reached - found.saved_steps;
        most_lost = std::max(most_lost, lost);
        if (lost > max_lost_steps || lost < 0) {
            found.faults.push_back(
                fmt::format("{} steps were played, {} are saved", *reached, found.saved_steps));
        }
        std::string holders;
        for (const auto& [where, count] : found.holders) {
            holders += fmt::format(" {} {}", where, count);
        }
        std::cout << fmt::format("kill {} after {:.1f} s: {} s lost, {} ({})\n", round,
                                 lifetime.count() / 1000.0, static_cast<double>(lost) / steps_per_second,
                                 found.faults.empty() ? "every tool exists once" : "FAILED", trim(holders));
        for (const std::string& fault : found.faults) {
            std::cout << "    " << fault << '\n';
        }
        failed += found.faults.empty() ? 0 : 1;
    }
    std::cout << fmt::format("{} of {} kills left the world whole; at most {:.2f} s of play was lost\n",
                             kills - failed, kills, static_cast<double>(most_lost) / steps_per_second);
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
