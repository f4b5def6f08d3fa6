// The text of a table as the outside building package WorldEdit writes its schematics: "return {...}" with
// "[\"key\"] = value", "key = value" and plain items, strings, numbers, true, false and nil. It is read as
// data only; nothing in it is ever run.
//
//     const Value nodes = read_table_text("return {{[\"x\"] = 0, [\"name\"] = \"default:stone\"}}");
//
// A table of plain items alone becomes a list; one with keys becomes a map, its plain items under "1", "2"
// and so on. nil becomes nothing.
#pragma once

#include <string_view>

#include "engine/core/value.h"

namespace tessalune::plandrel {

/// Tables nest at most so deep.
constexpr int max_table_nesting = 64;

/// Throws BadData, saying where, for text that is no table text or nests too deep.
Value read_table_text(std::string_view text);

}  // namespace tessalune::plandrel
