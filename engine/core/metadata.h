// Texts under keys: what a node, a stack, a player or a package remembers.
// An absent key reads as "" or 0, and writing "" removes the key.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/value.h"

namespace tessalune {

class Metadata {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    bool has(std::string_view key) const { return entries_.contains(key); }
    std::string get_string(std::string_view key) const;
    int get_int(std::string_view key) const;
    double get_number(std::string_view key) const;
    /// Nothing when the key is absent or does not hold a serialised value.
    Value get_value(std::string_view key) const;

    void set_string(std::string_view key, std::string_view text);
    void set_int(std::string_view key, std::int64_t number);
    void set_number(std::string_view key, double number);
    void set_value(std::string_view key, const Value& value);
    void erase(std::string_view key) { set_string(key, ""); }

    const Entries& entries() const { return entries_; }
    void set_entries(Entries entries);
    bool empty() const { return entries_.empty(); }

    /// Grows with every change, so that whoever saves or sends this can tell when to.
    std::uint32_t revision() const { return revision_; }
    bool operator==(const Metadata& other) const { return entries_ == other.entries_; }

private:
    Entries entries_;
    std::uint32_t revision_ = 0;
};

}  // namespace tessalune
