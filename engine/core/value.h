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
    /// The text itself, without a copy; none unless this is a text.
    const std::string* text_if() const { return std::get_if<std::string>(&data_); }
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

/// Writes the stored form as it goes, for saved state that is large and written often: no tree is built. A
/// tree written whole gives what `serialize` gives, and `deserialize` reads whatever the writer wrote.
///
///     ValueWriter out;
///     out.begin_map();
///     out.entry("name", name);
///     out.entry("spouse", spouse);  // left out while the optional is empty, as a map leaves out nothing
///     out.key("home");
///     out.write(home);
///     out.end_map();
///     std::string stored = out.take();
class ValueWriter {
public:
    explicit ValueWriter(std::size_t capacity = 0) { out_.reserve(capacity); }

    void begin_list();
    void end_list();
    void begin_map();
    void end_map();
    /// The next value written is this key's. A key written twice in one map reads back as its last value.
    void key(std::string_view key);

    /// A flag, number, text, position or Value. `Pos` goes as its centre, as a Value holds it.
    template <class Plain>
    void write(const Plain& plain) {
        if constexpr (std::is_same_v<Plain, bool>) {
            flag(plain);
        } else if constexpr (std::is_arithmetic_v<Plain>) {
            number(static_cast<double>(plain));
        } else if constexpr (std::is_same_v<Plain, Vec3>) {
            position(plain);
        } else if constexpr (std::is_same_v<Plain, Pos>) {
            position(plain.center());
        } else if constexpr (std::is_same_v<Plain, Value>) {
            value(plain);
        } else {
            text(std::string_view(plain));
        }
    }
    /// A key and its value, except where the value is nothing or an empty optional: a map holds no nothing.
    template <class Plain>
    void entry(std::string_view name, const Plain& plain) {
        if constexpr (requires { plain.has_value(); }) {
            if (plain) {
                entry(name, *plain);
            }
        } else if constexpr (std::is_same_v<Plain, Value>) {
            if (!plain.is_nothing()) {
                key(name);
                value(plain);
            }
        } else {
            key(name);
            write(plain);
        }
    }
    /// What this or another writer wrote before, as one whole value: a part kept from an earlier save.
    void stored(std::string_view written);

    /// The text written so far.
    std::string_view written() const { return out_; }
    std::string take() { return std::move(out_); }
    /// Starts again, in the room of what was written.
    void clear() {
        out_.clear();
        after_value_ = false;
    }

private:
    void separate();
    void nothing();
    void flag(bool flag);
    void number(double number);
    void text(std::string_view text);
    void position(Vec3 position);
    void value(const Value& value);

    std::string out_;
    /// Whether a value stands before the next one in its list or map, which a comma then parts from it.
    bool after_value_ = false;
};
/// Gives no value for malformed or too deeply nested text. The empty text is a Value that is nothing.
std::optional<Value> deserialize(std::string_view text);

std::string to_json(const Value& value);
std::optional<Value> parse_json(std::string_view text);

}  // namespace tessalune
