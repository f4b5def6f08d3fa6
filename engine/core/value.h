// A tree of plain data, for what really is open-ended: saved state, remembered values, stored records.
// Reading is forgiving, because stored data may be old or damaged: the wrong kind gives the fallback.
//
//     Value state = Value::map({{"owner", name}, {"home", pos}});
//     const double age = state["age"].number_or(0);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune {

class Value {
public:
    using List = std::vector<Value>;
    /// Keeps the order in which keys were first set.
    using Map = std::vector<std::pair<std::string, Value>>;

    /// Nothing, which is not the same as false.
    Value() = default;
    Value(bool flag) : data_(flag) {}
    template <class Number>
    requires std::is_arithmetic_v<Number> Value(Number number) : data_(static_cast<double>(number)) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(Vec3 position) : data_(position) {}
    Value(Pos position) : data_(position.center()) {}
    template <class T>
    Value(const std::optional<T>& maybe) : Value(maybe ? Value(*maybe) : Value()) {}
    static Value list(List items = {});
    /// Entries that are nothing are left out.
    static Value map(Map entries = {});

    bool operator==(const Value&) const;

    bool is_nothing() const { return data_.index() == 0; }
    bool is_list() const { return std::holds_alternative<List>(data_); }
    bool is_map() const { return std::holds_alternative<Map>(data_); }

    std::optional<bool> flag() const;
    std::optional<double> number() const;
    std::optional<std::string> text() const;
    /// Also reads a map of the numbers x, y and z, which is how JSON holds a position.
    std::optional<Vec3> position() const;

    bool flag_or(bool fallback) const { return flag().value_or(fallback); }
    double number_or(double fallback) const { return number().value_or(fallback); }
    int int_or(int fallback) const { return round_to_int(number_or(fallback)); }
    std::string text_or(std::string fallback) const { return text().value_or(std::move(fallback)); }

    /// Empty unless this is a list.
    const List& items() const;
    /// Makes this a list if it is none.
    void push(Value item);

    /// Empty unless this is a map.
    const Map& entries() const;
    /// Nothing when the key is absent.
    const Value& operator[](std::string_view key) const;
    bool has(std::string_view key) const { return !(*this)[key].is_nothing(); }
    /// Makes this a map if it is none. Setting nothing erases the key.
    void set(std::string_view key, Value value);
    void erase(std::string_view key) { set(key, {}); }

private:
    std::variant<std::monostate, bool, double, std::string, Vec3, List, Map> data_;
};

/// The stored form: data only, exact for every number and every byte of a text.
std::string serialize(const Value& value);
/// Gives no value for malformed or too deeply nested text. The empty text is a Value that is nothing.
std::optional<Value> deserialize(std::string_view text);

std::string to_json(const Value& value);
std::optional<Value> parse_json(std::string_view text);

}  // namespace tessalune
