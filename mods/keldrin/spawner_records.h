// What a village plot marker keeps of its building and its villagers, in the text form of values that
// node metadata holds. Reading is bounded: a damaged or oversized record reads as nothing, or loses the
// entries that cannot be read.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/value.h"
#include "mods/keldrin/spawner.h"

namespace tessalune::keldrin {

/// The most entries of one list that a stored record may hold.
constexpr std::size_t max_stored_entries = 1024;

Value to_value(const NodeData& node_data);
std::optional<NodeData> node_data_from_value(const Value& stored);

Value to_value(const Entrance& entrance);
std::optional<Entrance> entrance_from_value(const Value& stored);

Value to_value(const std::vector<PlotMarkerRecord>& markers);
std::vector<PlotMarkerRecord> plotmarkers_from_value(const Value& stored);

Value to_value(const std::vector<SpawnedNpc>& npcs);
/// Nothing unless the value is a list.
std::optional<std::vector<SpawnedNpc>> npcs_from_value(const Value& stored);

Value to_value(const NpcStats& stats);
/// Nothing unless the value is a record.
std::optional<NpcStats> npc_stats_from_value(const Value& stored);

}  // namespace tessalune::keldrin
