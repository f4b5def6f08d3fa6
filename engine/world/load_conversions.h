// Runs the load conversions. The world lists their names in the order in which it came to know them, and a
// block remembers how long that list was when it was made or last converted.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/world/block_store.h"

namespace tessalune {

class LoadConversions {
public:
    LoadConversions(const WorldContext& context, BlockStore& store);

    void add(LoadConversion conversion);
    std::size_t known_count() const { return known_names_.size(); }

    /// The block has become active.
    void convert(Pos block, BlockRecord& record);

private:
    struct Entry {
        LoadConversion conversion;
        std::string package;
        NodeSet nodes;
        /// Its place among the known names.
        std::size_t number;
    };

    std::size_t number_of(const std::string& name);
    void run(const Entry& entry, Pos block);

    WorldContext context_;
    BlockStore& store_;
    std::vector<std::string> known_names_;
    std::deque<Entry> entries_;
};

}  // namespace tessalune
