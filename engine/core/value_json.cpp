/*
 * Turns a Value into JSON text and JSON text back into a Value. Writing walks the value
 * recursively and joins the pieces. Reading lets the nlohmann parser call a ValueBuilder, which
 * keeps a stack of open containers and puts each finished one into its parent. The round trip is
 * not exact: a position is written as a map of x, y and z and comes back as a map, and a number
 * that is not finite comes back as nothing.
 */
#include <nlohmann/json.hpp>

#include "engine/core/text.h"
#include "engine/core/value.h"

namespace tessalune {
namespace {

using Json = nlohmann::json;

// Compared with the size of open_, which starts at one for the document itself: 99 containers
// inside each other pass, and the hundredth stops the parse.
constexpr int max_json_nesting = 100;

std::string json_text(const std::string& text) {
    // Without the replace handler, dump throws on text that is not valid UTF-8; with it, bad bytes
    // become U+FFFD.
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_number(double number) {
    // JSON has no infinity or NaN. Since -0 equals 0, it loses its sign here.
    return !std::isfinite(number) ? "null" : number == 0 ? "0" : fmt::format("{}", number);
}

/// Builds the Value straight from the parser's events, which keeps the keys' order and bounds the nesting.
class ValueBuilder : public Json::json_sax_t {
public:
    Value take() { return std::move(open_.front().front().second); }

    bool null() override { return add({}); }
    bool boolean(bool flag) override { return add(flag); }
    bool number_integer(number_integer_t number) override { return add(number); }
    bool number_unsigned(number_unsigned_t number) override { return add(number); }
    bool number_float(double number, const std::string&) override { return add(number); }
    bool string(std::string& text) override { return add(std::move(text)); }
    bool binary(binary_t&) override { return false; }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

    bool key(std::string& name) override {
        key_ = std::move(name);
        return true;
    }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(Value::map(std::move(open_.back()))); }
    bool end_array() override {
        Value list = Value::list();
        for (auto& entry : open_.back()) {
            list.push(std::move(entry.second));
        }
        return close(std::move(list));
    }

private:
    bool add(Value value) {
        // Taking the key also clears it, so the items of a list are stored under an empty key.
        open_.back().emplace_back(std::exchange(key_, {}), std::move(value));
        return true;
    }
    bool open() {
        // The placeholder uses up the container's own key before the keys inside can overwrite it;
        // close() later puts the finished value in its place.
        add({});
        open_.emplace_back();
        return open_.size() <= max_json_nesting;
    }
    bool close(Value finished) {
        open_.pop_back();
        open_.back().back().second = std::move(finished);
        return true;
    }

    /// The entries read so far of the document and of each list or map that is still open.
    std::vector<Value::Map> open_ = std::vector<Value::Map>(1);
    std::string key_;
};

}  // namespace

std::string to_json(const Value& value) {
    std::vector<std::string> pieces;
    if (value.is_list()) {
        for (const Value& item : value.items()) {
            pieces.push_back(to_json(item));
        }
        return "[" + join(pieces, ",") + "]";
    }
    if (value.is_map()) {
        for (const auto& [key, item] : value.entries()) {
            pieces.push_back(json_text(key) + ":" + to_json(item));
        }
        return "{" + join(pieces, ",") + "}";
    }
    if (const auto position = value.position()) {
        return to_json(Value::map({{"x", position->x}, {"y", position->y}, {"z", position->z}}));
    }
    if (const auto number = value.number()) {
        return json_number(*number);
    }
    if (const auto text = value.text()) {
        return json_text(*text);
    }
    // A flag ends up here, because its stored form, true or false, is also JSON. Nothing needs its
    // own case, as serialize gives an empty text for it.
    return value.is_nothing() ? "null" : serialize(value);
}

std::optional<Value> parse_json(std::string_view text) {
    ValueBuilder builder;
    if (!Json::sax_parse(text, &builder)) {
        return std::nullopt;
    }
    return std::make_optional(builder.take());
}

}  // namespace tessalune
