/*
 * Reads and writes item strings, and keeps a stack's count and wear within range. The setters hold
 * the rule that a stack either has a name and a count of at least 1 or is empty. A value that
 * breaks it clears name, count, wear and metadata together. The constructors, `take` and
 * `with_count` go through the setters, so they follow the same rule.
 */
#include "engine/content/item_stack.h"

#include "engine/core/text.h"

namespace tessalune {
namespace {

/// As `trim` knows it.
constexpr std::string_view white_space = " \t\n\r\f\v";

std::string_view take_word(std::string_view& text) {
    text = trim(text);
    const std::string_view word = text.substr(0, text.find_first_of(white_space));
    text.remove_prefix(word.size());
    return word;
}

std::optional<int> take_int(std::string_view& text, int if_absent) {
    const std::string_view word = take_word(text);
    return word.empty() ? if_absent : parse_int(word);
}

}  // namespace

ItemStack::ItemStack(std::string_view item_string) {
    const std::string_view name = take_word(item_string);
    const std::optional<int> count = take_int(item_string, 1);
    const std::optional<int> wear = take_int(item_string, 0);
    const std::optional<Value> texts = deserialize(item_string);
    if (!count || !wear || !texts || !(texts->is_nothing() || texts->is_map())) {
        return;
    }
    *this = ItemStack(name, *count, *wear);
    // A count or wear out of range has emptied the stack by now. Texts added to it would make it
    // differ from other empty stacks.
    if (!empty()) {
        for (const auto& [key, text] : texts->entries()) {
            meta.set_string(key, text.text_or(""));
        }
    }
}

ItemStack::ItemStack(std::string_view name, int count, int wear) : name_(name) {
    set_count(count);
    set_wear(wear);
}

std::string ItemStack::to_string() const {
    if (empty()) {
        return {};
    }
    // The parts are told apart by position alone, so metadata forces out even a count of 1 and a
    // wear of 0.
    if (!meta.empty()) {
        const Value texts = Value::map({meta.entries().begin(), meta.entries().end()});
        return fmt::format("{} {} {} {}", name_, count_, wear_, serialize(texts));
    }
    if (wear_ != 0) {
        return fmt::format("{} {} {}", name_, count_, wear_);
    }
    return count_ == 1 ? name_ : fmt::format("{} {}", name_, count_);
}

void ItemStack::set_name(std::string_view name) {
    name_ = name;
    // Naming an empty stack leaves it empty, because its count of 0 clears the new name again.
    set_count(count_);
}

void ItemStack::set_count(int count) {
    if (count < 1 || name_.empty()) {
        clear();
    } else {
        count_ = count;
    }
}

void ItemStack::set_wear(int wear) {
    if (wear > max_wear || empty()) {
        clear();
    } else {
        wear_ = std::max(wear, 0);
    }
}

ItemStack ItemStack::take(int count) {
    ItemStack taken = with_count(std::min(count, count_));
    // Subtracts what was really taken: `take(7)` from 5 takes 5 and empties this stack, and
    // `take(-2)` takes nothing and leaves 5.
    set_count(count_ - taken.count_);
    return taken;
}

ItemStack ItemStack::with_count(int count) const {
    ItemStack stack = *this;
    stack.set_count(count);
    return stack;
}

bool ItemStack::stacks_with(const ItemStack& other) const {
    return name_ == other.name_ && wear_ == other.wear_ && meta == other.meta;
}

}  // namespace tessalune
