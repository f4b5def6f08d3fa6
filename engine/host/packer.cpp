#include "engine/host/packer.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/protocol/packets.h"

namespace tessalune {
namespace {

/// Below this a packet is not worth handing to another thread.
constexpr std::size_t least_bytes_to_share = 4 << 10;

/// Shared with the helpers, one of which may begin only after the caller has returned: then it finds
/// nothing left to take.
struct Batch {
    explicit Batch(std::vector<std::pair<std::string, bool>>& packets)
        : packets(packets), count(packets.size()) {}

    /// Takes packets until none is left, and tells whether this thread finished the last.
    void work() {
        for (std::size_t index; (index = next++) < count;) {
            auto& [bytes, compressed] = packets[index];
            bytes = pack_packet(std::move(bytes), compressed);
            if (++finished == count) {
                const std::lock_guard lock(mutex);
                all_finished.notify_all();
            }
        }
    }

    void wait() {
        std::unique_lock lock(mutex);
        all_finished.wait(lock, [&] { return finished == count; });
    }

    /// Only for a thread that has taken one of them.
    std::vector<std::pair<std::string, bool>>& packets;
    const std::size_t count;
    std::atomic<std::size_t> next = 0, finished = 0;
    std::mutex mutex;
    std::condition_variable all_finished;
};

}  // namespace

void Packer::pack(std::vector<std::pair<std::string, bool>>& packets) {
    std::size_t shared = 0;
    for (const auto& [bytes, compressed] : packets) {
        shared += compressed && bytes.size() >= least_bytes_to_share;
    }
    const auto batch = std::make_shared<Batch>(packets);
    for (std::size_t helper = 1; helper < std::min<std::size_t>(shared, helpers_ + 1); ++helper) {
        workers_.submit([batch] { batch->work(); });
    }
    batch->work();
    batch->wait();
}

}  // namespace tessalune
