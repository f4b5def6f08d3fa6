/*
 * Joins two threads of one process through a pair of packet queues behind a single mutex. Each end
 * pushes onto the queue that the other pops, so packets keep their order. Both ends own the
 * passage together: the first one destroyed closes it for both, and the last one frees it.
 */
#include "engine/protocol/pipe.h"

#include <deque>
#include <mutex>

namespace tessalune {
namespace {

struct Passage {
    struct Queue {
        std::deque<std::string> packets;
        std::size_t bytes = 0;
    };

    std::mutex mutex;
    // Side s reads `queues[s]` and writes `queues[1 - s]`: what side 0 sends lands in `queues[1]`,
    // where side 1 looks.
    Queue queues[2];
    bool open = true;
};

class LocalPipe final : public Pipe {
public:
    LocalPipe(std::shared_ptr<Passage> passage, int side)
        : passage_(std::move(passage)), in_(passage_->queues[side]), out_(passage_->queues[1 - side]) {}

    ~LocalPipe() override {
        const std::lock_guard lock(passage_->mutex);
        passage_->open = false;
    }

    void send(std::string packet) override {
        const std::lock_guard lock(passage_->mutex);
        if (passage_->open) {
            // Counted before the move, which may leave `packet` empty.
            out_.bytes += packet.size();
            out_.packets.push_back(std::move(packet));
        }
    }

    std::optional<std::string> receive() override {
        const std::lock_guard lock(passage_->mutex);
        if (in_.packets.empty()) {
            return std::nullopt;
        }
        std::string packet = std::move(in_.packets.front());
        in_.packets.pop_front();
        in_.bytes -= packet.size();
        return packet;
    }

    bool is_open() const override {
        const std::lock_guard lock(passage_->mutex);
        return passage_->open;
    }

    std::size_t backlog() const override {
        const std::lock_guard lock(passage_->mutex);
        return out_.bytes;
    }

    Reach reach() const override { return Reach::process; }
    std::string address() const override { return "this process"; }

private:
    // Must stay declared before the two references, which are initialised through it and point
    // into what it keeps alive.
    std::shared_ptr<Passage> passage_;
    Passage::Queue& in_;
    Passage::Queue& out_;
};

}  // namespace

std::pair<std::unique_ptr<Pipe>, std::unique_ptr<Pipe>> make_local_pipe() {
    const auto passage = std::make_shared<Passage>();
    return {std::make_unique<LocalPipe>(passage, 0), std::make_unique<LocalPipe>(passage, 1)};
}

}  // namespace tessalune
