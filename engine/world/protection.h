// Who may change a node where: a chain of listeners, newest first. Each answers for a position and a name,
// or passes the question on to the one before it; at the end of the chain everything is allowed. So a
// listener that knows a place can allow there what an older one would refuse, and stand back elsewhere.
//
//     world.protection.add([this](Pos pos, const std::string& name) {
//         return claims_.refuses(pos, name) ? Protection::refused : Protection::pass;
//     });
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/guard.h"

namespace tessalune {

enum class Protection { refused, allowed, pass };

class ProtectionChain {
public:
    using Listener = std::function<Protection(Pos, const std::string& name)>;

    explicit ProtectionChain(Guard& guard) : guard_(guard) {}

    void add(Listener listener) {
        listeners_.push_back({std::string(guard_.package()), std::move(listener)});
    }

    /// Asks the newest listener first; the first that does not pass decides. One that throws passes.
    bool is_protected(Pos pos, const std::string& name) const {
        for (std::size_t index = listeners_.size(); index-- > 0;) {
            Protection answer = Protection::pass;
            guard_.run(listeners_[index].package, [&] { answer = listeners_[index].call(pos, name); });
            if (answer != Protection::pass) {
                return answer == Protection::refused;
            }
        }
        return false;
    }

private:
    struct Entry {
        std::string package;
        Listener call;
    };

    Guard& guard_;
    std::deque<Entry> listeners_;
};

}  // namespace tessalune
