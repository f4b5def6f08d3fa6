// The whole game behind its messages: how soon a single player sees the land, and how a server bears a crowd.

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/host/dedicated_server.h"
#include "engine/host/pace.h"
#include "engine/host/single_player.h"
#include "engine/protocol/definitions.h"
#include "mods/game.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/bench/server_runs.h"

namespace tessalune {
namespace {

constexpr int view_range = 160;  // nodes

class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    Pace::Time start_ = std::chrono::steady_clock::now();
};

ServerOptions new_world(const TemporaryFolder& folder) {
    return {.folder = folder.path(),
            .packages = game_packages(),
            .settings = {"log_level=warning", "enable_damage=false"},
            .seed = 1,
            .admin = "owner"};
}

/// The processor time of the calling thread: on a machine that others load, a step's own cost.
double thread_processor_ms() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

double resident_megabytes() {
    const std::vector<std::string> pages = split_words(read_file("/proc/self/statm").value());
    return parse_number(pages.at(1)).value() * getpagesize() / (1 << 20);
}

void single_player_sees_the_land(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        const Stopwatch watch;
        SinglePlayer game(new_world(folder));
        Connection connection = game.connect();
        connection.send(message::SetViewRange{view_range});
        for (bool complete = false; !complete && connection.state() != Connection::State::closed;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const ServerMessage& message : connection.poll()) {
                const auto* view = std::get_if<message::ViewStatus>(&message);
                complete |= view && view->complete && view->range == view_range;
                state.counters["blocks"] += std::holds_alternative<message::BlockData>(message);
            }
            if (game.progress().share < 1) {
                state.counters["standing_s"] = watch.seconds();
            }
        }
        state.counters["whole_view_s"] = watch.seconds();
        game.stop();
    }
}
BENCHMARK(single_player_sees_the_land)->Iterations(1)->Unit(benchmark::kSecond);

/// Walks straight on over the land, digs what it can of the ground, and chats now and then.
/// Of the land it keeps only the top node of each column. The bots share one copy of the definitions, as
/// they get the same: a game of its own would hold them in its own process, and be no part of the server's
/// memory.
class Bot {
public:
    Bot(std::uint16_t port, int number, double yaw, std::shared_ptr<const Content>& shared_content)
        : connection_(dial_pipe(fmt::format("127.0.0.1:{}", port)), fmt::format("bot{}", number), Identity()),
          shared_content_(shared_content),
          yaw_(yaw),
          steps_(number * 7) {
        connection_.send(message::SetViewRange{view_range});
    }

    void step() {
        for (const ServerMessage& message : connection_.poll()) {
            std::visit([this](const auto& news) { take(news); }, message);
        }
        if (connection_.state() != Connection::State::playing) {
            return;
        }
        if (++steps_ % (15 * steps_per_second) == 0) {
            connection_.send(message::Chat{fmt::format("I am at {}", position_.rounded())});
        }
        if (dig_) {
            go_on_digging();
        } else if (steps_ % (3 * steps_per_second) == 0) {
            start_digging();
        } else {
            walk();
        }
        connection_.send(message::Move{.position = position_, .yaw = yaw_});
    }

private:
    struct Top {
        std::int16_t y = -world_limit;
        ContentId id = ignore_id;
    };
    struct Digging {
        Pos pos;
        double seconds_left;
    };

    void take(const auto&) {}
    void take(const message::Definitions& definitions) {
        if (!shared_content_) {
            shared_content_ = make_content(definitions);
        }
        content_ = shared_content_;
    }
    void take(const message::Placed& placed) { position_ = placed.position; }
    void take(const message::ForgetBlocks&) {
        std::erase_if(tops_, [&](const auto& column) {
            return distance(column.first * block_size, position_.with_y(0)) > 2 * view_range;
        });
    }
    void take(const message::BlockData& data) {
        auto& tops = tops_[data.pos.with_y(0)];
        for (int index = 0; index < block_volume && !data.block.is_uniform(); ++index) {
            const Pos pos = node_in_block(data.pos, index);
            const ContentId id = data.block.get(index).id;
            if (Top& top = tops[place_of(pos)]; content_->flags(id).walkable && pos.y >= top.y) {
                top = {static_cast<std::int16_t>(pos.y), id};
            }
        }
    }

    static int place_of(Pos pos) { return (pos.z & 15) * block_size + (pos.x & 15); }
    Top top_at(Pos pos) { return tops_[block_of(pos).with_y(0)][place_of(pos)]; }

    void walk() {
        position_ += yaw_to_dir(yaw_) * (walk_speed * step_seconds);
        if (const Top top = top_at(position_.rounded()); top.id != ignore_id) {
            const double ground = std::max<int>(top.y, Terrain::water_level) + 0.5;
            position_.y = std::clamp(ground, position_.y - 1, position_.y + jump_speed * step_seconds);
        }
    }

    void start_digging() {
        const Top top = top_at(position_.rounded());
        const Pos pos = position_.rounded().with_y(top.y);
        if (const auto dig = content_->dig_params(content_->node(top.id), {}); dig && top.id != ignore_id) {
            connection_.send(message::LeftClick{{PointedThing::Type::node, pos, pos.above(), pos}});
            dig_ = {pos, dig->seconds};
        }
    }

    void go_on_digging() {
        dig_->seconds_left -= step_seconds;
        if (dig_->seconds_left <= 0) {
            connection_.send(message::Dig{std::exchange(dig_, std::nullopt)->pos});
        }
    }

    Connection connection_;
    std::shared_ptr<const Content>& shared_content_;
    std::shared_ptr<const Content> content_;
    std::unordered_map<Pos, std::array<Top, block_size * block_size>> tops_;
    Vec3 position_;
    double yaw_;
    int steps_;
    std::optional<Digging> dig_;
};

void run_bots(std::uint16_t port, int count, const std::atomic<bool>& stop) {
    std::shared_ptr<const Content> content;
    std::vector<Bot> bots;
    bots.reserve(count);
    for (int number = 0; number < count; ++number) {
        bots.emplace_back(port, number, 2 * pi * number / count, content);
    }
    for (Pace pace; !stop; std::this_thread::sleep_until(pace.due())) {
        pace.begin_step();
        for (Bot& bot : bots) {
            bot.step();
        }
    }
}

/// The names of the save listeners' parts, "saving" and the package's name, and of the parts of taking the
/// land in, "land in" and the part's or the package's name, which the laps must outlive.
struct PartNames {
    std::map<std::string_view, std::string> saving, land_in;

    std::string_view of(std::map<std::string_view, std::string>& names, std::string_view prefix,
                        std::string_view part) {
        auto [name, is_new] = names.try_emplace(part);
        if (is_new) {
            name->second = fmt::format("{} {}", prefix, part);
        }
        return name->second;
    }
};

/// Each part of a step, in the order they ran: the host's, with the server's step taken apart into its own
/// parts, and those into the blocks' parts, the world's timers, each periodic action's and the liquids',
/// each step listener's and each save listener's.
std::vector<StepLaps::Lap> parts_of_the_step(Host& host, PartNames& names) {
    Server& server = host.server();
    std::vector<StepLaps::Lap> parts;
    for (const StepLaps::Lap& lap : host.laps.laps()) {
        if (lap.first != "server") {
            parts.push_back(lap);
            continue;
        }
        for (const StepLaps::Lap& inner : server.laps.laps()) {
            if (inner.first == "save listeners") {
                for (const auto& [package, taken] : server.save_listener_laps.laps()) {
                    parts.emplace_back(names.of(names.saving, "saving", package), taken);
                }
                continue;
            }
            const StepLaps* within = inner.first == "blocks"     ? &server.world.blocks().laps
                                     : inner.first == "world"    ? &server.world.laps
                                     : inner.first == "schedule" ? &server.schedule.laps
                                                                 : nullptr;
            if (within) {
                parts.insert(parts.end(), within->laps().begin(), within->laps().end());
                if (within == &server.world.blocks().laps) {
                    // Taking the land in, taken apart once more, beside its whole.
                    for (const auto& [part, taken] : server.world.blocks().land_in_laps().laps()) {
                        parts.emplace_back(names.of(names.land_in, "land in", part), taken);
                    }
                }
                // The world's step is taken apart by action, and given whole as well.
                if (within == &server.world.laps) {
                    parts.push_back(inner);
                }
            } else {
                parts.push_back(inner);
            }
        }
    }
    return parts;
}

/// What the longest steps are made of: the mean of each part over the steps at or above the 99th
/// percentile, and the parts of the longest step, each as a counter of its own where it came to half a
/// millisecond or more; and each save listener's mean over the steps that save, and the most that each part
/// of taking the land in took.
class LongSteps {
public:
    void add(double milliseconds, std::vector<StepLaps::Lap> parts) {
        bool is_save = false;
        for (const auto& [part, taken] : parts) {
            totals_[std::string(part)] += taken;
            if (part.starts_with("land in")) {
                double& most = most_[std::string(part)];
                most = std::max(most, taken);
            }
            if (part.starts_with("saving ")) {
                save_totals_[std::string(part)] += taken;
                is_save = true;
            }
        }
        saves_ += is_save ? 1 : 0;
        ++steps_;
        if (milliseconds >= kept_above_ms) {
            long_.push_back({milliseconds, std::move(parts)});
        }
    }

    void count_into(benchmark::State& state, double p99_ms) const {
        const auto name = [](std::string_view prefix, std::string_view part) {
            std::string counter = fmt::format("{}{}_ms", prefix, part);
            std::ranges::replace(counter, ' ', '_');
            return counter;
        };
        for (const auto& [part, total] : totals_) {
            if (total / static_cast<double>(steps_) >= 0.1) {
                state.counters[name("mean_", part)] = total / static_cast<double>(steps_);
            }
        }
        // The most that each part of taking the land in took in any step.
        for (const auto& [part, most] : most_) {
            if (most >= 0.5) {
                state.counters[name("most_", part)] = most;
            }
        }
        // Each save listener's own, in the steps that save.
        for (const auto& [part, total] : save_totals_) {
            state.counters[name("per_save_", part)] = total / static_cast<double>(saves_);
        }
        std::map<std::string, double> over_p99;
        int count = 0;
        for (const Step& step : long_) {
            if (step.milliseconds >= p99_ms) {
                ++count;
                for (const auto& [part, taken] : step.parts) {
                    over_p99[std::string(part)] += taken;
                }
            }
        }
        for (const auto& [part, total] : over_p99) {
            if (total / count >= 0.5) {
                state.counters[name("p99_steps_", part)] = total / count;
            }
        }
        if (const auto longest = std::ranges::max_element(long_, {}, &Step::milliseconds);
            longest != long_.end()) {
            std::map<std::string, double> parts;
            for (const auto& [part, taken] : longest->parts) {
                parts[std::string(part)] += taken;
            }
            for (const auto& [part, taken] : parts) {
                if (taken >= 0.5) {
                    state.counters[name("max_step_", part)] = taken;
                }
            }
        }
    }

private:
    /// Below the lowest 99th percentile that a run is asked for.
    static constexpr double kept_above_ms = 20;
    struct Step {
        double milliseconds;
        std::vector<StepLaps::Lap> parts;
    };
    std::map<std::string, double> totals_;
    std::map<std::string, double> save_totals_;
    std::map<std::string, double> most_;
    std::int64_t steps_ = 0;
    std::int64_t saves_ = 0;
    std::vector<Step> long_;
};

/// The village generator, its path search and the villagers that need it.
std::vector<PackageEntry> without_villages(std::vector<PackageEntry> packages) {
    std::erase_if(packages, [](const PackageEntry& entry) {
        return entry.name == "tarrowfold" || entry.name == "mob_world_interaction" ||
               entry.name == "tarrowfold_npc";
    });
    return packages;
}

/// The bots fan out from the spawn into land that has yet to be made. They share the process, so their own
/// memory is counted too.
void run_server_with_bots(benchmark::State& state, bool villages) {
    const auto seconds = static_cast<double>(state.range(1));
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        ServerOptions options = new_world(folder);
        if (!villages) {
            options.packages = without_villages(std::move(options.packages));
        }
        DedicatedServer server(options, "127.0.0.1", 0);
        LongSteps long_steps;
        PartNames part_names;
        server.host().server().actions.on_dig.add([&](Pos, Node, Actor&) { state.counters["digs"] += 1; });
        std::atomic<bool> stop = false;
        std::thread bots(run_bots, server.port(), static_cast<int>(state.range(0)), std::cref(stop));

        std::vector<double> steps, processor_steps;
        // When the longest step came, in seconds from the start.
        double longest_ms = 0, longest_at_s = 0;
        const Stopwatch watch;
        double processor_ms = thread_processor_ms();
        // The most that one step did of the work that is spread over steps.
        BlockKeeper::Counts before = server.host().server().world.blocks().counts();
        std::int64_t added_before = 0, missed_before = 0;
        const auto most_in_a_step = [&](std::string_view name, std::int64_t BlockKeeper::Counts::*count,
                                        const BlockKeeper::Counts& now) {
            double& most = state.counters[fmt::format("most_{}", name)].value;
            most = std::max(most, static_cast<double>(now.*count - before.*count));
        };
        server.run([&](double took) {
            const BlockKeeper::Counts counts = server.host().server().world.blocks().counts();
            most_in_a_step("woken", &BlockKeeper::Counts::woken, counts);
            most_in_a_step("written", &BlockKeeper::Counts::written, counts);
            most_in_a_step("unloaded", &BlockKeeper::Counts::unloaded, counts);
            before = counts;
            const std::int64_t missed = server.host().encoded_blocks().missed();
            double& most_missed = state.counters["most_land_missed"].value;
            most_missed =
                std::max(most_missed, static_cast<double>(missed - std::exchange(missed_before, missed)));
            const std::int64_t added = server.host().encoded_objects().added();
            double& most_added = state.counters["most_objects_added"].value;
            most_added =
                std::max(most_added, static_cast<double>(added - std::exchange(added_before, added)));
            steps.push_back(took * 1000);
            // The longest that a step took to hear the peers, logins among it, whichever step it was.
            double listening = 0;
            for (const auto& [part, taken] : server.host().laps.laps()) {
                if (part == "server") {
                    break;
                }
                listening += taken;
            }
            double& most_listening = state.counters["most_listening_ms"].value;
            most_listening = std::max(most_listening, listening);
            if (took * 1000 > longest_ms) {
                longest_ms = took * 1000;
                longest_at_s = watch.seconds();
            }
            long_steps.add(took * 1000, parts_of_the_step(server.host(), part_names));
            // The network's share, which is served on the same thread, is counted in as well.
            const double now = thread_processor_ms();
            processor_steps.push_back(now - std::exchange(processor_ms, now));
            const double share = watch.seconds() / seconds;
            const int quarter = std::min(1 + static_cast<int>(share * 4), 4);
            state.counters[fmt::format("MB_quarter_{}", quarter)] = resident_megabytes();
            // What holds the memory: the blocks in memory, and those of them that are neither uniform nor
            // packed. Counted seldom, since it takes a millisecond or two of the game's thread.
            if (steps.size() % (30 * steps_per_second) == 0) {
                const auto& blocks = server.host().server().world.map().blocks();
                state.counters[fmt::format("blocks_quarter_{}", quarter)] =
                    static_cast<double>(blocks.size());
                // The heap's bytes in use, against the resident memory, which keeps what was freed.
                state.counters[fmt::format("heap_MB_quarter_{}", quarter)] =
                    static_cast<double>(mallinfo2().uordblks) / (1 << 20);
                state.counters[fmt::format("objects_quarter_{}", quarter)] =
                    static_cast<double>(server.host().server().objects.all().size());
                state.counters[fmt::format("unpacked_quarter_{}", quarter)] =
                    static_cast<double>(std::ranges::count_if(
                        blocks, [](const auto& block) { return block.second.voxels() != nullptr; }));
            }
            state.counters["players"] = static_cast<double>(server.host().server().players.all().size());
            return share < 1;
        });
        stop = true;
        bots.join();
        // What the village table's save has to look over by the end.
        if (const auto* table = server.host().server().packages.find<tarrowfold::Tarrowfold>()) {
            double plots = 0;
            double beds = 0;
            for (const auto& [id, village] : table->all_villages) {
                plots += static_cast<double>(village.to_add_data.bpos.size());
                for (const village_records::PlotEntry& plot : village.to_add_data.bpos) {
                    beds += static_cast<double>(plot.beds.size());
                }
            }
            state.counters["villages"] = static_cast<double>(table->all_villages.size());
            state.counters["village_plots"] = plots;
            state.counters["village_beds"] = beds;
        }

        std::sort(steps.begin(), steps.end());
        std::sort(processor_steps.begin(), processor_steps.end());
        state.counters["steps_per_s"] = static_cast<double>(steps.size()) / seconds;
        state.counters["median_ms"] = steps[steps.size() / 2];
        state.counters["p99_ms"] = steps[steps.size() * 99 / 100];
        state.counters["p99_cpu_ms"] = processor_steps[processor_steps.size() * 99 / 100];
        state.counters["max_ms"] = steps.back();
        state.counters["max_step_at_s"] = longest_at_s;
        const EncodedBlocks& encoded = server.host().encoded_blocks();
        state.counters["blocks_encoded"] = static_cast<double>(encoded.encoded());
        state.counters["blocks_sent"] = static_cast<double>(encoded.encoded() + encoded.reused());
        state.counters["land_missed"] = static_cast<double>(encoded.missed());
        const EncodedObjects& objects = server.host().encoded_objects();
        state.counters["objects_added"] = static_cast<double>(objects.added());
        state.counters["object_messages_encoded"] = static_cast<double>(objects.encoded());
        state.counters["object_messages_sent"] = static_cast<double>(objects.encoded() + objects.reused());
        const BlockKeeper::Counts counts = server.host().server().world.blocks().counts();
        state.counters["written_per_s"] = static_cast<double>(counts.written) / seconds;
        state.counters["written_to_unload_per_s"] = static_cast<double>(counts.written_to_unload) / seconds;
        state.counters["max_cpu_ms"] = processor_steps.back();
        long_steps.count_into(state, steps[steps.size() * 99 / 100]);
    }
}

void server_with_bots(benchmark::State& state) {
    run_server_with_bots(state, true);
}
// The small one is short enough to run under the sanitizers, and the long ones show whether memory levels
// off and the steps stay short once the land in memory is at its most.
BENCHMARK(server_with_bots)
    ->Args({32, 120})
    ->Args({4, 20})
    ->Args({32, 600})
    ->Args({64, 300})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// What the villages' share of a crowd's steps is.
void server_with_bots_without_villages(benchmark::State& state) {
    run_server_with_bots(state, false);
}
BENCHMARK(server_with_bots_without_villages)
    ->Args({32, 600})
    ->Args({64, 300})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// Eight players who stand apart, each in new land and sent the whole of their view: what the land sent costs
/// the game's thread for each block (`new_land_sent_us_a_block`), and in all. On a simulated clock, with the
/// land made in time for each step, so that callgrind counts the same work in every run.
void players_are_sent_new_land(benchmark::State& state) {
    constexpr int players_count = 8;
    constexpr int range = 96;         // nodes
    constexpr double distance = 400;  // nodes from the spawn
    constexpr int most_steps = 100 * steps_per_second;
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        ServerOptions options = new_world(folder);
        options.singleplayer = false;
        options.clock = Clock::Mode::simulated;
        Host host(options);
        Server& server = host.server();
        std::vector<Connection> players;
        std::vector<char> complete(players_count);
        const auto step = [&] {
            host.step(step_seconds);
            for (std::size_t index = 0; index < players.size(); ++index) {
                for (const ServerMessage& message : players[index].poll()) {
                    if (const auto* view = std::get_if<message::ViewStatus>(&message)) {
                        complete[index] = view->complete && view->range == range;
                    }
                }
            }
        };
        for (int number = 0; number < players_count; ++number) {
            auto [client_end, server_end] = make_local_pipe();
            host.admit(std::move(server_end));
            players.emplace_back(std::move(client_end), fmt::format("guest{}", number), Identity());
            players.back().send(message::SetViewRange{range});
        }
        while (std::ssize(server.players.all()) < players_count) {
            step();
        }
        for (int number = 0; number < players_count; ++number) {
            const Vec3 way = yaw_to_dir(2 * pi * number / players_count) * distance;
            const Pos column = way.rounded();
            const int ground = server.terrain.ground_level(column.x, column.z);
            server.players.find(fmt::format("guest{}", number))
                ->set_position(column.with_y(std::max(ground, Terrain::water_level) + 2).center());
        }
        std::ranges::fill(complete, 0);
        const EncodedBlocks& blocks = host.encoded_blocks();
        const std::int64_t sent_before = blocks.encoded() + blocks.reused();
        double sending_ms = 0;
        int steps = 0;
        for (; std::ranges::count(complete, 0) > 0 && steps < most_steps; ++steps) {
            step();
            for (const auto& [part, taken] : host.laps.laps()) {
                sending_ms += part == "new land sent" ? taken : 0;
            }
        }
        const auto sent = static_cast<double>(blocks.encoded() + blocks.reused() - sent_before);
        state.counters["steps"] = steps;
        state.counters["blocks_sent"] = sent;
        state.counters["new_land_sent_ms"] = sending_ms;
        state.counters["new_land_sent_us_a_block"] = sending_ms * 1000 / sent;
        host.shut_down("The benchmark is over.");
    }
}
BENCHMARK(players_are_sent_new_land)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Players who come upon a crowd of objects together, as the bots above come upon a village: 900 dropped
/// items on a floor of stone, kept in the world by one player who stands among them, and the others arriving
/// in one step. Gives the report's part that sends objects in the longest step, and in all steps until every
/// player has every item (`objects_sent_*`), how many steps that took, and its mean in a second after.
void players_come_upon_a_crowd_of_objects(benchmark::State& state) {
    const int arriving = static_cast<int>(state.range(0));
    constexpr int side = 30;
    constexpr double spacing = 1.5;  // nodes: more than items merge across
    for ([[maybe_unused]] auto _ : state) {
        const TemporaryFolder folder;
        ServerOptions options = quiet_world(folder.path());
        options.singleplayer = false;
        Host host(options);
        Server& server = host.server();
        std::vector<Connection> players;
        std::vector<std::set<ObjectId>> seen(arriving + 1);
        const auto step = [&] {
            host.step(step_seconds);
            for (std::size_t index = 0; index < players.size(); ++index) {
                for (const ServerMessage& message : players[index].poll()) {
                    if (const auto* update = std::get_if<message::ObjectUpdate>(&message);
                        update && update->player_name) {
                        seen[index].insert(update->id);
                    }
                }
            }
        };
        for (int number = 0; number <= arriving; ++number) {
            auto [client_end, server_end] = make_local_pipe();
            host.admit(std::move(server_end));
            players.emplace_back(std::move(client_end), fmt::format("guest{}", number), Identity());
        }
        while (std::ssize(server.players.all()) <= arriving) {
            step();
        }
        const Vec3 crowd{0, 10, 0};
        const Vec3 away = crowd.offset(400, 0, 0);
        const Area floor{Pos{-2, 8, -2}, Pos{side * 2 + 2, 8, side * 2 + 2}};
        server.world.load_area(floor);
        for (const Pos pos : floor) {
            server.world.set_node(pos, "default:stone");
        }
        for (int number = 0; number <= arriving; ++number) {
            server.players.find(fmt::format("guest{}", number))->set_position(number == 0 ? crowd : away);
        }
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                server.objects.add_item(crowd.offset(spacing * column, 0.5, spacing * row),
                                        ItemStack("default:stone"));
            }
        }
        for (int settling = 0; settling < 5 * steps_per_second; ++settling) {
            step();
        }

        for (int number = 1; number <= arriving; ++number) {
            server.players.find(fmt::format("guest{}", number))->set_position(crowd);
        }
        const std::size_t crowd_size = seen[0].size();
        double longest = 0, total = 0;
        int steps = 0;
        const auto all_seen = [&] {
            return std::ranges::all_of(seen, [&](const auto& ids) { return ids.size() >= crowd_size; });
        };
        for (; !all_seen() && steps < 10 * steps_per_second; ++steps) {
            step();
            double sent = 0;
            for (const auto& [part, taken] : host.laps.laps()) {
                sent += part == "objects sent" ? taken : 0;
            }
            longest = std::max(longest, sent);
            total += sent;
        }
        // Then what each step pays for a crowd in view that stands still.
        double standing = 0;
        for (int step_there = 0; step_there < steps_per_second; ++step_there) {
            step();
            for (const auto& [part, taken] : host.laps.laps()) {
                standing += part == "objects sent" ? taken / steps_per_second : 0;
            }
        }
        state.counters["objects_sent_standing_ms"] = standing;
        state.counters["objects"] = static_cast<double>(crowd_size);
        state.counters["objects_sent_longest_step_ms"] = longest;
        state.counters["objects_sent_ms"] = total;
        state.counters["steps"] = steps;
        server.shut_down();
    }
}
BENCHMARK(players_come_upon_a_crowd_of_objects)->Arg(31)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessalune
