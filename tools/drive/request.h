// Reads a request's fields. Whatever is missing or of the wrong kind throws BadData with the field's name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/core/value.h"

namespace tessalune::drive {

class Request {
public:
    explicit Request(const Value& fields) : fields_(fields) {}

    bool has(std::string_view key) const { return fields_.has(key); }
    const Value& operator[](std::string_view key) const { return fields_[key]; }

    std::string text(std::string_view key) const;
    double number(std::string_view key, double least, double most) const;
    int integer(std::string_view key, int least, int most) const {
        return round_to_int(number(key, least, most));
    }
    Vec3 point(std::string_view key) const;
    Pos pos(std::string_view key) const { return point(key).rounded(); }
    /// Between "min" and "max".
    Area area() const;
    const Value::List& list(std::string_view key) const;
    const Value& map(std::string_view key) const;
    /// An object of texts, in its order.
    std::vector<std::pair<std::string, std::string>> texts(std::string_view key) const;
    /// An item string, or `{"name", "count"?, "wear"?, "meta"?: {key: text}}` as the driver reports a stack.
    ItemStack stack(std::string_view key) const;

private:
    const Value& fields_;
};

}  // namespace tessalune::drive
