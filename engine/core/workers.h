// A pool of threads for work that hands over a finished result: terrain, meshes, compression.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tessalune {

class Workers {
public:
    /// One thread for each core but one, at least one.
    static int default_count();

    /// Threads start with the first job. With none at all, a job runs inside `submit`.
    explicit Workers(int threads);
    /// Drops the jobs that have not started and waits for the others.
    ~Workers();

    /// Jobs start in the order given and must not throw.
    void submit(std::function<void()> job);
    /// The same for many at once, which takes the pool's lock once: a thread that hands out a frame's work
    /// should not wait on the workers between its jobs.
    void submit(std::vector<std::function<void()>> jobs);
    void wait_until_idle();

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

}  // namespace tessalune
