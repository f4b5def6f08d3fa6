// The first step of parsing: cutting a form's text into elements and an element into its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/forms/form.h"

namespace tessalune {

/// One element's type and arguments. Each reading takes the next argument, and throws BadData if there is
/// none or it is not of that kind.
class ElementReader {
public:
    ElementReader(std::string_view type, std::string_view arguments);

    std::string_view type() const { return type_; }
    bool at_end() const { return next_ == arguments_.size(); }

    std::string text();
    std::vector<std::string> texts();
    /// "key=value" entries.
    Form::Properties properties();
    double number();
    int integer() { return round_to_int(number()); }
    bool flag();
    Vec2 pair();
    /// Two arguments: the corner and the size.
    Rect rect();
    Color color();

private:
    std::string_view take();

    std::string_view type_;
    std::vector<std::string_view> arguments_;
    std::size_t next_ = 0;
};

/// The readers refer to `text`. What is left over after the last whole element goes to `problems`.
std::vector<ElementReader> split_elements(std::string_view text, std::size_t max_count,
                                          std::vector<std::string>& problems);

/// Those entries that are "key=value".
Form::Properties to_properties(const std::vector<std::string>& entries);

}  // namespace tessalune
