// State that is sent to players when it changes. Read it through `->`, change it through `edit()`:
//
//     player.clouds.edit().density = 0.6;
//     player.clouds.reset();
#pragma once

#include <cstdint>
#include <utility>

namespace tessalune {

template <class T>
class Watched {
public:
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    /// The reference is for use at once; a later change through it would go unnoticed.
    T& edit() {
        ++revision_;
        return value_;
    }
    void set(T value) { edit() = std::move(value); }
    void reset() { edit() = T{}; }

    std::uint32_t revision() const { return revision_; }

private:
    T value_{};
    std::uint32_t revision_ = 0;
};

}  // namespace tessalune
