// A stack's own tool capabilities, kept in its metadata, which a tool may change as it is used (a blade that
// dulls away from its maker). They take the place of the definition's wherever the stack digs or strikes,
// on the server and in the window's prediction alike, since both read them through Content.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/content/item_stack.h"
#include "engine/content/tool.h"

namespace tessalune {

/// The metadata key that holds them.
constexpr std::string_view tool_capabilities_key = "tool_capabilities";

std::string tool_capabilities_text(const ToolCapabilities& tool);
/// Metadata is outside input: finite, non-negative numbers, few groups and ratings, a bounded length.
/// Anything else gives nothing, and the stack digs as its definition says.
std::optional<ToolCapabilities> parse_tool_capabilities(std::string_view text);

/// Nothing if the stack has none, or none that can be read.
std::optional<ToolCapabilities> stack_tool_capabilities(const ItemStack& stack);
void set_stack_tool_capabilities(ItemStack& stack, const ToolCapabilities& tool);

}  // namespace tessalune
