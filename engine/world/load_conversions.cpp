/*
 * Numbers each conversion by the place of its name in a saved list and compares that number with
 * the count stored in a block, to tell which conversions are new to it. New names go to the end of
 * the list, so the numbers hold from one run to the next as long as it can be read.
 */
#include "engine/world/load_conversions.h"

#include <algorithm>

#include "engine/core/error.h"

namespace tessalune {

namespace {

constexpr const char* names_key = "load_conversions";

}  // namespace

LoadConversions::LoadConversions(const WorldContext& context, BlockStore& store)
    : context_(context), store_(store) {
    const std::string bytes = context_.database.get(Table::world, names_key).value_or("");
    try {
        for (ByteReader reader(bytes); !reader.at_end();) {
            known_names_.emplace_back(reader.text());
        }
    } catch (const BadData& damage) {
        context_.database.set_aside(Table::world, names_key, damage.what());
        known_names_.clear();
    }
}

void LoadConversions::add(LoadConversion conversion) {
    const NodeSet nodes = context_.content.node_set(conversion.nodes);
    // Has to come before the move below, which takes the name away.
    const std::size_t number = number_of(conversion.name);
    entries_.push_back({std::move(conversion), std::string(context_.guard.package()), nodes, number});
}

std::size_t LoadConversions::number_of(const std::string& name) {
    const std::size_t number =
        std::find(known_names_.begin(), known_names_.end(), name) - known_names_.begin();
    if (number == known_names_.size()) {
        known_names_.push_back(name);
        ByteWriter writer;
        for (const std::string& known : known_names_) {
            writer.text(known);
        }
        context_.database.put(Table::world, names_key, writer.take());
    }
    return number;
}

void LoadConversions::convert(Pos block, BlockRecord& record) {
    // With three names known, a block that remembers 2 gets number 2 as new; 0 and 1 run only if
    // they run at every load.
    const std::size_t done = std::exchange(record.known_conversions, known_count());
    // Should an action add a conversion, the index and the deque keep the loop and `entry` valid.
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const Entry& entry = entries_[index];
        const bool is_new = entry.number >= done;
        if ((is_new || entry.conversion.run_at_every_load) && record.holds_any(entry.nodes)) {
            if (is_new) {
                store_.mark_unsaved(block);
            }
            run(entry, block);
        }
    }
}

void LoadConversions::run(const Entry& entry, Pos block) {
    // A copy, so nodes that the actions put where none of the set stood are not converted in the
    // same run. The second look below skips those an action has already replaced.
    const Block before = *store_.map().find(block);
    for (int index = 0; index < block_volume; ++index) {
        if (!entry.nodes.contains(before.get(index).id)) {
            continue;
        }
        const Pos pos = node_in_block(block, index);
        if (const Node node = store_.map().node(pos); entry.nodes.contains(node)) {
            context_.guard.run(entry.package, [&] { entry.conversion.action(pos, node); });
        }
    }
}

}  // namespace tessalune
