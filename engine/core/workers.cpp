#include "engine/core/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tessalune {

struct Workers::Pool {
    void work() {
        std::unique_lock lock(mutex);
        while (true) {
            has_news.wait(lock, [&] { return stopping || !waiting.empty(); });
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
    std::mutex mutex;
    std::condition_variable has_news, is_idle;
    std::deque<std::function<void()>> waiting;
    int unfinished = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

int Workers::default_count() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

Workers::Workers(int threads) : pool_(std::make_unique<Pool>()) {
    pool_->thread_count = threads;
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
    pool_->has_news.notify_one();
}

void Workers::wait_until_idle() {
    std::unique_lock lock(pool_->mutex);
    pool_->is_idle.wait(lock, [&] { return pool_->unfinished == 0; });
}

}  // namespace tessalune
