#include "engine/core/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tessalune {

struct Workers::Pool {
    void work() {
#ifdef __linux__
        // Background work that is long and steady: a job that arrives does not take the core of the thread
        // that handed it over, which on a busy machine would wait its turn again and miss its frame or step.
        const sched_param normal = {};
        sched_setscheduler(0, SCHED_BATCH, &normal);
        // On Linux a niceness belongs to the thread, which is named by its id. It starts as its creator's.
        if (niceness > 0) {
            const auto thread = static_cast<id_t>(gettid());
            setpriority(PRIO_PROCESS, thread, std::min(getpriority(PRIO_PROCESS, thread) + niceness, 19));
        }
#endif
        std::unique_lock lock(mutex);
        while (true) {
            while (!stopping && waiting.empty()) {
                ++sleeping;
                has_news.wait(lock);
                --sleeping;
            }
            if (stopping) {
                return;
            }
            std::function<void()> job = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            job();
            // What the job captured is let go before anyone hears that it is done.
            job = nullptr;
            lock.lock();
            if (--unfinished == 0) {
                is_idle.notify_all();
            }
        }
    }

    int thread_count = 0;
    int niceness = 0;
    std::mutex mutex;
    std::condition_variable has_news, is_idle;
    std::deque<std::function<void()>> waiting;
    int unfinished = 0;
    /// Those that wait for a job. Only they are woken, because a waking thread may take the core of the one
    /// that wakes it, which then waits its turn on a busy machine.
    int sleeping = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

int Workers::default_count() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

Workers::Workers(int threads, int niceness) : pool_(std::make_unique<Pool>()) {
    pool_->thread_count = threads;
    pool_->niceness = std::clamp(niceness, 0, 19);
}

Workers::~Workers() {
    {
        const std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
    }
    pool_->has_news.notify_all();
    for (std::thread& thread : pool_->threads) {
        thread.join();
    }
}

void Workers::submit(std::function<void()> job) {
    if (pool_->thread_count <= 0) {
        job();
        return;
    }
    const std::lock_guard lock(pool_->mutex);
    while (std::ssize(pool_->threads) < pool_->thread_count) {
        pool_->threads.emplace_back(&Pool::work, pool_.get());
    }
    pool_->waiting.push_back(std::move(job));
    ++pool_->unfinished;
    if (pool_->sleeping > 0) {
        pool_->has_news.notify_one();
    }
}

void Workers::submit(std::vector<std::function<void()>> jobs) {
    if (jobs.empty()) {
        return;
    }
    if (pool_->thread_count <= 0) {
        for (std::function<void()>& job : jobs) {
            job();
        }
        return;
    }
    std::size_t to_wake = 0;
    {
        const std::lock_guard lock(pool_->mutex);
        while (std::ssize(pool_->threads) < pool_->thread_count) {
            pool_->threads.emplace_back(&Pool::work, pool_.get());
        }
        for (std::function<void()>& job : jobs) {
            pool_->waiting.push_back(std::move(job));
        }
        pool_->unfinished += static_cast<int>(jobs.size());
        to_wake = std::min<std::size_t>(pool_->sleeping, jobs.size());
    }
    // After the lock is let go, so that those woken need not wait for it. One that falls asleep meanwhile
    // has found no job left.
    for (std::size_t woken = 0; woken < to_wake; ++woken) {
        pool_->has_news.notify_one();
    }
}

void Workers::wait_until_idle() {
    std::unique_lock lock(pool_->mutex);
    pool_->is_idle.wait(lock, [&] { return pool_->unfinished == 0; });
}

}  // namespace tessalune
