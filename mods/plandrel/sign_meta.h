// The Construction Sign's metadata in its stored forms: positions, the menu path and the replacement list,
// each the text of a stored value. What a sign's metadata holds was written by this package, but a world
// may be old or damaged, so each reader is bounded and forgiving.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/node_meta.h"
#include "mods/plandrel/material_groups.h"

namespace tessalune::plandrel::sign_meta {

/// Nothing for a missing, damaged or out-of-world position.
std::optional<Pos> pos(const NodeMeta& meta, std::string_view key);
void set_pos(NodeMeta& meta, std::string_view key, Pos pos);

/// The menu texts chosen from the top; empty at the top level.
std::vector<std::string> path(const NodeMeta& meta);
void set_path(NodeMeta& meta, const std::vector<std::string>& path);

/// Nothing where no list is stored.
std::optional<ReplacementList> replacements(const NodeMeta& meta);
void set_replacements(NodeMeta& meta, const ReplacementList& list);

/// The same stored forms, for other holders.
std::optional<ReplacementList> replacements_from_text(std::string_view text);
std::string replacements_text(const ReplacementList& list);

}  // namespace tessalune::plandrel::sign_meta
