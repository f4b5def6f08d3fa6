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

    /// Threads start with the first job. With none at all, a job runs inside `submit`. `niceness`, from 0 to
    /// 19, is how far the threads give way to the others of the process where the cores are too few: work
    /// that nobody waits for within the step should not take the core of the thread that steps.
    explicit Workers(int threads, int niceness = 0);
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
