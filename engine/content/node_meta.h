// What one node remembers: texts and an inventory.
//
// The engine reads two keys. "infotext" is shown to whoever points at the node. "formspec" is a form that a
// right click opens; it follows changes while open, and "${key}" in it shows that key's text.
#pragma once

#include <set>
#include <string>

#include "engine/content/inventory.h"
#include "engine/core/bytes.h"
#include "engine/core/metadata.h"

namespace tessalune {

class NodeMeta : public Metadata {
public:
    explicit NodeMeta(const Content& content) : inventory(content) {}

    /// A private key never leaves the server.
    void mark_as_private(std::string_view key) { private_keys_.emplace(key); }
    bool is_private(std::string_view key) const { return private_keys_.contains(key); }

    /// Whether there are neither texts nor lists.
    bool is_blank() const { return empty() && inventory.lists().empty(); }
    /// Takes over all that `other` holds, as a change like any other.
    void assign(const NodeMeta& other);
    void clear();

    void write(ByteWriter& writer) const;
    /// Throws BadData.
    void read(ByteReader& reader);

    Inventory inventory;

private:
    std::set<std::string, std::less<>> private_keys_;
};

// The stored forms of the parts, which players and packages share. Reading throws BadData.
void write_metadata(ByteWriter& writer, const Metadata& metadata);
void read_metadata(ByteReader& reader, Metadata& metadata);
void write_inventory(ByteWriter& writer, const Inventory& inventory);
void read_inventory(ByteReader& reader, Inventory& inventory);

}  // namespace tessalune
