#include <array>
#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "engine/core/inplace_function.h"

namespace tessalune {
namespace {

/// Counts, in a shared count, the living copies of itself that were not moved from.
struct Alive {
    explicit Alive(std::shared_ptr<int> count) : count(std::move(count)) { ++*this->count; }
    Alive(Alive&& other) noexcept : count(std::move(other.count)) {}
    Alive(const Alive& other) : count(other.count) { ++*count; }
    Alive& operator=(const Alive&) = delete;
    Alive& operator=(Alive&&) = delete;
    ~Alive() {
        if (count) {
            --*count;
        }
    }
    std::shared_ptr<int> count;
};

TEST(InplaceFunction, HoldsSmallCapturesInItselfAndLargeOnesOnTheHeapAlike) {
    using Function = InplaceFunction<int(int), 32>;
    const auto count = std::make_shared<int>(0);
    std::array<char, 64> padding{};
    auto small = [alive = Alive(count), total = 0](int add) mutable { return total += add; };
    auto large = [alive = Alive(count), padding, total = 0](int add) mutable {
        return total += add + padding[0];
    };
    static_assert(Function::fits<decltype(small)>);
    static_assert(!Function::fits<decltype(large)>);
    {
        Function functions[] = {Function(std::move(small)), Function(std::move(large))};
        for (Function& function : functions) {
            EXPECT_EQ(function(2), 2);
            // The captures are the function's own, and keep their changes.
            EXPECT_EQ(function(3), 5);
            Function moved = std::move(function);
            EXPECT_FALSE(function);  // NOLINT(bugprone-use-after-move): it says that it is empty

            EXPECT_EQ(moved(1), 6);
            function = std::move(moved);
            EXPECT_EQ(function(1), 7);
        }
        // Moving lost nothing and copied nothing.
        EXPECT_EQ(*count, 2);
        functions[0].reset();
        EXPECT_EQ(*count, 1);
    }
    EXPECT_EQ(*count, 0);
}

TEST(InplaceFunction, AnEmptyOneSaysSoAndThrowsWhenCalled) {
    InplaceFunction<void(), 16> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(), std::bad_function_call);
    const std::function<void()> nothing;
    EXPECT_FALSE((InplaceFunction<void(), 16>(nothing)));
}

}  // namespace
}  // namespace tessalune
