// A hash map from names that is searched with a string_view, without a copy.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessalune {

struct NameHash : std::hash<std::string_view> {
    using is_transparent = void;
};

template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

}  // namespace tessalune
