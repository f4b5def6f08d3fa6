// A callable held in place: like std::function, but move-only, and with room for larger captures before it
// takes memory of its own. What runs at every step for every creature can then lie beside the creature's
// other fields instead of in allocations of its own, scattered over the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tessalune {

template <class Signature, std::size_t Capacity>
class InplaceFunction;

/// Holds callables of up to `Capacity` bytes in itself, larger ones on the heap.
template <class Result, class... Args, std::size_t Capacity>
class InplaceFunction<Result(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    template <class Held>
    requires(!std::is_same_v<Held, InplaceFunction> && std::is_invocable_r_v<Result, Held&, Args...>)
        InplaceFunction(Held function) {  // NOLINT(google-explicit-constructor)
        if constexpr (requires { function == nullptr; }) {
            if (function == nullptr) {
                return;
            }
        }
        if constexpr (fits<Held>) {
            ::new (storage_) Held(std::move(function));
            ops_ = &inline_ops<Held>;
        } else {
            ::new (storage_) Held*(new Held(std::move(function)));
            ops_ = &heap_ops<Held>;
        }
    }

    InplaceFunction(InplaceFunction&& other) noexcept : ops_(std::exchange(other.ops_, nullptr)) {
        if (ops_) {
            ops_->move(other.storage_, storage_);
        }
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if ((ops_ = std::exchange(other.ops_, nullptr))) {
                ops_->move(other.storage_, storage_);
            }
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    /// As with std::function, a const function may change its own captures.
    Result operator()(Args... arguments) const {
        if (!ops_) {
            throw std::bad_function_call();
        }
        return ops_->call(storage_, std::forward<Args>(arguments)...);
    }

    void reset() {
        if (const Ops* const ops = std::exchange(ops_, nullptr)) {
            ops->destroy(storage_);
        }
    }

    /// Whether a callable of this type lies in the function itself.
    template <class Function>
    static constexpr bool fits =
        sizeof(Function) <= Capacity &&
        alignof(Function) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Function>;

private:
    struct Ops {
        Result (*call)(void* storage, Args&&... arguments);
        /// Into raw storage; the source is destroyed.
        void (*move)(void* from, void* to);
        void (*destroy)(void* storage);
    };

    template <class Held>
    static constexpr Ops inline_ops{
        .call = [](void* storage, Args&&... arguments) -> Result {
            return std::invoke(*std::launder(static_cast<Held*>(storage)), std::forward<Args>(arguments)...);
        },
        .move =
            [](void* from, void* to) {
                Held* const held = std::launder(static_cast<Held*>(from));
                ::new (to) Held(std::move(*held));
                held->~Held();
            },
        .destroy = [](void* storage) { std::launder(static_cast<Held*>(storage))->~Held(); },
    };
    template <class Held>
    static constexpr Ops heap_ops{
        .call = [](void* storage, Args&&... arguments) -> Result {
            return std::invoke(**std::launder(static_cast<Held**>(storage)),
                               std::forward<Args>(arguments)...);
        },
        .move = [](void* from, void* to) { ::new (to) Held*(*std::launder(static_cast<Held**>(from))); },
        .destroy = [](void* storage) { delete *std::launder(static_cast<Held**>(storage)); },
    };

    // What to call first: the two share a cache line, and with a small capture all of it does.
    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) mutable std::byte storage_[Capacity < sizeof(void*) ? sizeof(void*) : Capacity];
};

}  // namespace tessalune
