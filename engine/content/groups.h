// Names with whole-number ratings: what kind of thing an item is, or how much damage of a kind an object
// takes. A group that is absent has the rating 0.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessalune {

class Groups {
public:
    using Entry = std::pair<std::string, int>;

    Groups() = default;
    Groups(std::initializer_list<Entry> entries);

    int operator[](std::string_view name) const;
    /// True even for a group that is listed with the rating 0.
    bool lists(std::string_view name) const;
    void set(std::string_view name, int rating);
    void erase(std::string_view name);
    /// A copy with `more` set on top.
    Groups with(const Groups& more) const;

    /// In order of name.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    bool operator==(const Groups&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace tessalune
