/*
 * Cuts a table's event into its kind and two indexes. Text that is malformed in whatever way
 * yields a default event, so a caller never sees one that is half filled.
 */
#include "engine/forms/table_event.h"

#include <charconv>

namespace tessalune {
namespace {

/// A whole number from 0 to `max_table_index`, taking the whole text.
bool read_index(std::string_view text, int& into) {
    // The highest index, 1048576, has seven digits, so 99999999999 is refused before it is
    // converted.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    // The end is compared because `from_chars` stops at the first character it cannot use: for
    // "CHG:3:2:1" the column text is "2:1", which would otherwise pass as 2.
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), into);
    return fault == std::errc{} && end == text.data() + text.size() && into >= 0 && into <= max_table_index;
}

}  // namespace

TableEvent parse_table_event(std::string_view text) {
    TableEvent event;
    if (text.starts_with("CHG:")) {
        event.type = TableEvent::Type::change;
    } else if (text.starts_with("DCL:")) {
        event.type = TableEvent::Type::double_click;
    } else {
        return {};
    }
    text.remove_prefix(4);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !read_index(text.substr(0, colon), event.row) ||
        !read_index(text.substr(colon + 1), event.column)) {
        // The row may have been read already, so a fresh event is returned instead of `event`.
        return {};
    }
    return event;
}

}  // namespace tessalune
