/*
 * Turns the fields of a request, already parsed into a Value, into checked C++ values, and throws
 * BadData at the first that does not fit. Plain fields go through text, number and point, and the
 * box and the item stack are put together from these. What list and map return are references, so
 * they must not be used after the Value that the request was made with is gone.
 */
#include "tools/drive/request.h"

#include "engine/core/error.h"

namespace tessalune::drive {
namespace {

constexpr std::int64_t largest_area = 500'000'000;  // nodes
constexpr int largest_count = 65535;
constexpr std::size_t most_texts = 10'000;

[[noreturn]] void refuse(std::string_view key, std::string_view kind) {
    throw BadData("\"{}\" must be {}", key, kind);
}

}  // namespace

std::string Request::text(std::string_view key) const {
    const std::optional<std::string> text = fields_[key].text();
    if (!text) {
        refuse(key, "a text");
    }
    return *text;
}

double Request::number(std::string_view key, double least, double most) const {
    const std::optional<double> number = fields_[key].number();
    if (!number || *number < least || *number > most) {
        refuse(key, fmt::format("a number from {} to {}", least, most));
    }
    return *number;
}

Vec3 Request::point(std::string_view key) const {
    const Value::List& numbers = fields_[key].items();
    // A list of another length, or a member that is no number, gives NAN, so that the one check on
    // the finished point covers those mistakes as well as a place outside the world.
    const auto coordinate = [&](std::size_t axis) {
        return numbers.size() == 3 ? numbers[axis].number_or(NAN) : NAN;
    };
    const Vec3 point{coordinate(0), coordinate(1), coordinate(2)};
    if (!is_inside_world(point)) {
        refuse(key, "[x, y, z], inside the world");
    }
    return point;
}

Area Request::area() const {
    const Area area = Area::between(pos("min"), pos("max"));
    // A box of exactly 500,000,000 nodes still passes, such as 1000 by 1000 by 500.
    if (area.volume() > largest_area) {
        throw BadData("the box holds more than {} nodes", largest_area);
    }
    return area;
}

const Value::List& Request::list(std::string_view key) const {
    if (!fields_[key].is_list()) {
        refuse(key, "a list");
    }
    return fields_[key].items();
}

const Value& Request::map(std::string_view key) const {
    if (!fields_[key].is_map()) {
        refuse(key, "an object");
    }
    return fields_[key];
}

ItemStack Request::stack(std::string_view key) const {
    if (fields_[key].text()) {
        return {text(key)};
    }
    // Reads the inner object as a request of its own, so a bad wear is reported as "wear" and not
    // under the outer key.
    const Request stack(map(key));
    ItemStack made(stack.text("name"), stack.has("count") ? stack.integer("count", 0, largest_count) : 1);
    // An empty stack goes back here, its wear and meta neither read nor checked.
    if (made.empty()) {
        return made;
    }
    made.set_wear(stack.has("wear") ? stack.integer("wear", 0, max_wear) : 0);
    if (stack.has("meta")) {
        for (const auto& [meta_key, meta_text] : stack.texts("meta")) {
            made.meta.set_string(meta_key, meta_text);
        }
    }
    return made;
}

std::vector<std::pair<std::string, std::string>> Request::texts(std::string_view key) const {
    const Value::Map& entries = map(key).entries();
    if (entries.size() > most_texts) {
        throw BadData("\"{}\" holds at most {} keys", key, most_texts);
    }
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [name, value] : entries) {
        const std::optional<std::string> text = value.text();
        if (!text) {
            // For "fields":{"a":1} the message is: "a" of "fields" must be a text.
            throw BadData("\"{}\" of \"{}\" must be a text", name, key);
        }
        texts.emplace_back(name, *text);
    }
    return texts;
}

}  // namespace tessalune::drive
