// What a table of a form sends: "CHG:row:column" for a click, "DCL:row:column" for a double click, and
// "INV" when nothing is selected. Rows and columns count from 1, as the player sees them.
//
//     const TableEvent event = parse_table_event(fields.get("materials"));
//     if (event.type == TableEvent::Type::change && event.row > 0) { select(event.row); }
#pragma once

#include <string_view>

namespace tessalune {

struct TableEvent {
    enum class Type { invalid, change, double_click };

    Type type = Type::invalid;
    /// 0 where the event names none.
    int row = 0;
    int column = 0;

    bool operator==(const TableEvent&) const = default;
};

/// Anything but a well-formed event, with whole numbers from 0 to `max_table_index`, is `invalid`.
TableEvent parse_table_event(std::string_view text);

/// Beyond any table that a form can hold.
constexpr int max_table_index = 1 << 20;

}  // namespace tessalune
