// A number of one item, with its wear and metadata. A stack is a plain value and knows no definitions;
// what needs those (stack sizes, wear, descriptions) is asked of Content.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/metadata.h"

namespace tessalune {

/// Wear beyond this breaks a tool.
constexpr int max_wear = 65535;

class ItemStack {
public:
    ItemStack() = default;
    /// From an item string: "name", "name count", "name count wear", and metadata after that as `to_string`
    /// writes it. Malformed text gives the empty stack.
    ItemStack(std::string_view item_string);
    ItemStack(const std::string& item_string) : ItemStack(std::string_view(item_string)) {}
    ItemStack(const char* item_string) : ItemStack(std::string_view(item_string)) {}
    /// The count may exceed the item's stack size. No name, or a count below 1, gives the empty stack.
    ItemStack(std::string_view name, int count, int wear = 0);

    bool operator==(const ItemStack&) const = default;

    bool empty() const { return count_ == 0; }
    const std::string& name() const { return name_; }
    int count() const { return count_; }
    int wear() const { return wear_; }
    std::string to_string() const;

    void set_name(std::string_view name);
    void set_count(int count);
    /// Below 0 counts as 0; beyond `max_wear` empties the stack.
    void set_wear(int wear);
    void clear() { *this = {}; }

    /// Removes up to `count` items and returns them.
    ItemStack take(int count = 1);
    ItemStack with_count(int count) const;
    /// Whether the two differ in nothing but their counts.
    bool stacks_with(const ItemStack& other) const;

    /// "description" replaces the item's own. The key "" holds the one unkeyed text that older items carry.
    Metadata meta;

private:
    std::string name_;
    int count_ = 0;
    int wear_ = 0;
};

}  // namespace tessalune
