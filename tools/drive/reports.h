// The game's state in the shapes that the driver answers with, as JSON text. Texts read as an
// English-speaking player reads them.
#pragma once

#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "tools/harness/simulated_player.h"

namespace tessalune::drive {

/// Finished JSON. Unlike a Value, an object of these can hold null.
struct Json {
    template <class T>
    requires std::is_constructible_v<Value, const T&> Json(const T& value) : text(to_json(Value(value))) {}
    Json() = default;

    static Json object(const std::vector<std::pair<std::string, Json>>& members);
    /// Of `convert(element)` for each element.
    template <class Range, class Convert = std::identity>
    static Json array(const Range& range, Convert convert = {}) {
        std::vector<std::string> elements;
        elements.reserve(std::ranges::size(range));
        for (const auto& element : range) {
            elements.push_back(Json(std::invoke(convert, element)).text);
        }
        return raw("[" + join(elements, ",") + "]");
    }

    std::string text = "null";

private:
    static Json raw(std::string text);
};

Json report_stack(const ItemStack& stack);
Json report_item(const Content& content, std::string_view name);
Json report_node(World& world, Pos pos);
Json report_object(const ObjectRef& object);
Json report_player(const SimulatedPlayer& simulated);

}  // namespace tessalune::drive
