/*
 * Runs a Host on a thread of its own and lets other threads steer it through a Runner. The thread
 * opens the world, steps it at the beat of Pace until told to stop, then shuts it down. Pause,
 * tasks, progress and the stop flag cross between threads under the mutex, which is released while
 * a step runs. An exception is kept as text in failure, which stop throws after joining the
 * thread.
 */
#include "engine/host/single_player.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/host/host.h"
#include "engine/host/pace.h"

namespace tessalune {
namespace {

/// How much of the wait is over once the world is open.
constexpr double opened_share = 0.3;

}  // namespace

struct SinglePlayer::Runner {
    using Task = std::function<void(Server&, Player&)>;

    void run(const ServerOptions& options, std::unique_ptr<Pipe> pipe) {
        std::optional<Host> host;
        // If the Host cannot be built, pipe has not been moved from yet, and the branch below can
        // still send the reason through it.
        attempt([&] {
            host.emplace(options);
            host->admit(std::move(pipe));
            play(*host);
        });
        if (host) {
            attempt([&] { host->shut_down(failure.empty() ? "The game has been closed." : failure); });
        } else {
            Outbox outbox;
            outbox.add(message::Goodbye{failure});
            pipe->send(outbox.take_packet(false));
        }
    }

    // An exception that left the thread's function would end the whole process. A later failure
    // replaces an earlier one.
    void attempt(const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& fault) {
            failure = fault.what();
        }
    }

    void play(Host& host) {
        Pace pace;
        std::unique_lock lock(mutex);
        progress = {opened_share, "Making the land"};
        // The wait gives true only when stopping is set. Reaching the due time gives false, and
        // the loop takes a step.
        while (!host.server().stop_requested() &&
               !wake.wait_until(lock, pace.due(), [&] { return stopping; })) {
            const Stay* stay = host.find_stay(name);
            if (stay && progress.share < 1) {
                // With a near share of 0.5 this is 0.3 + 0.7 * 0.5 = 0.65.
                progress.share = std::lerp(opened_share, 1.0, stay->land().near_share());
            }
            const bool stands_still = paused;
            // Tasks stay queued until the player has joined. They run without the lock, so one may
            // itself call post; what it posts waits for the next round.
            const std::vector<Task> due = stay ? std::exchange(tasks, {}) : std::vector<Task>();
            lock.unlock();

            for (const Task& task : due) {
                task(host.server(), stay->player());
            }
            if (stands_still) {
                host.step_paused(pace.begin_step());
            } else {
                host.step(pace.begin_step());
            }
            lock.lock();
        }
    }

    std::string name;
    std::unique_ptr<Pipe> client_end;
    std::thread thread;
    /// The thread's own until it has ended.
    std::string failure;

    mutable std::mutex mutex;
    std::condition_variable wake;
    Progress progress{0, "Opening the world"};
    bool paused = false, stopping = false;
    std::vector<Task> tasks;
};

SinglePlayer::SinglePlayer(ServerOptions options) : runner_(std::make_unique<Runner>()) {
    options.singleplayer = true;
    auto [client_end, server_end] = make_local_pipe();
    // Set before the thread starts, which reads the name without a lock, and before options is
    // moved from.
    runner_->name = options.admin;
    runner_->client_end = std::move(client_end);
    runner_->thread = std::thread(&Runner::run, runner_.get(), std::move(options), std::move(server_end));
}

SinglePlayer::~SinglePlayer() {
    try {
        stop();
    } catch (const Error& failure) {
        Log(Log::terminal()).error("{}", failure.what());
    }
}

Connection SinglePlayer::connect(std::string language) {
    if (!runner_->client_end) {
        throw Error("A single-player world takes one connection.");
    }
    return {std::move(runner_->client_end), runner_->name, Identity(), std::move(language)};
}

SinglePlayer::Progress SinglePlayer::progress() const {
    const std::lock_guard lock(runner_->mutex);
    return runner_->progress;
}

void SinglePlayer::set_paused(bool paused) {
    const std::lock_guard lock(runner_->mutex);
    runner_->paused = paused;
}

void SinglePlayer::post(std::function<void(Server&, Player&)> task) {
    const std::lock_guard lock(runner_->mutex);
    runner_->tasks.push_back(std::move(task));
}

void SinglePlayer::stop() {
    if (!runner_->thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(runner_->mutex);
        runner_->stopping = true;
    }
    runner_->wake.notify_one();
    // If the world is still opening, this waits for that, and play then ends before its first
    // step.
    runner_->thread.join();
    // Reached only by the call that joined the thread. A later one returns at the top, so the
    // destructor does not report the failure again.
    if (!runner_->failure.empty()) {
        throw Error("{}", runner_->failure);
    }
}

}  // namespace tessalune
