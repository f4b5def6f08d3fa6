/*
 * Turns metadata and inventories into bytes and back. Nothing in the stream names the fields, so
 * each reader must take them in the very order in which its writer puts them. Texts and lists are
 * first read into local containers and then handed over whole, so bad data met on the way leaves
 * the old ones in place.
 */
#include "engine/content/node_meta.h"

#include <limits>

#include "engine/core/error.h"

namespace tessalune {
namespace {

void write_stack(ByteWriter& writer, const ItemStack& stack) {
    // An empty slot is written as the count 0 and nothing more, which keeps the slots after it in
    // their places.
    writer.varint(stack.count());
    if (!stack.empty()) {
        writer.text(stack.name());
        // The cast loses nothing, since `set_wear` keeps wear between 0 and 65535.
        writer.u16(static_cast<std::uint16_t>(stack.wear()));
        write_metadata(writer, stack.meta);
    }
}

ItemStack read_stack(ByteReader& reader) {
    const std::uint64_t count = reader.varint();
    if (count == 0) {
        return {};
    }
    const std::string_view name = reader.text();
    // Must come before the cast to int, which would change a larger count. An empty name would
    // quietly give an empty stack.
    if (name.empty() || count > std::numeric_limits<int>::max()) {
        throw BadData("a stack has no name or an impossible count");
    }
    ItemStack stack(name, static_cast<int>(count), reader.u16());
    read_metadata(reader, stack.meta);
    return stack;
}

}  // namespace

void NodeMeta::assign(const NodeMeta& other) {
    set_entries(other.entries());
    inventory.set_lists(other.inventory.lists());
    private_keys_ = other.private_keys_;
}

void NodeMeta::clear() {
    set_entries({});
    inventory.set_lists({});
    private_keys_.clear();
}

void NodeMeta::write(ByteWriter& writer) const {
    write_metadata(writer, *this);
    writer.varint(private_keys_.size());
    for (const std::string& key : private_keys_) {
        writer.text(key);
    }
    write_inventory(writer, inventory);
}

void NodeMeta::read(ByteReader& reader) {
    read_metadata(reader, *this);
    // `mark_as_private` only adds, so keys from before would otherwise stay private.
    private_keys_.clear();
    for (std::size_t left = reader.count(); left > 0; --left) {
        mark_as_private(reader.text());
    }
    read_inventory(reader, inventory);
}

void write_metadata(ByteWriter& writer, const Metadata& metadata) {
    writer.varint(metadata.entries().size());
    for (const auto& [key, text] : metadata.entries()) {
        writer.text(key);
        writer.text(text);
    }
}

void read_metadata(ByteReader& reader, Metadata& metadata) {
    Metadata::Entries entries;
    for (std::size_t left = reader.count(); left > 0; --left) {
        // Read in a statement of its own, because the order in which a call's arguments are
        // evaluated is not fixed.
        const std::string_view key = reader.text();
        entries.emplace(key, reader.text());
    }
    metadata.set_entries(std::move(entries));
}

void write_inventory(ByteWriter& writer, const Inventory& inventory) {
    writer.varint(inventory.lists().size());
    for (const auto& [name, stacks] : inventory.lists()) {
        writer.text(name);
        writer.varint(stacks.size());
        for (const ItemStack& stack : stacks) {
            write_stack(writer, stack);
        }
    }
}

void read_inventory(ByteReader& reader, Inventory& inventory) {
    constexpr std::size_t max_slots = 1 << 16;
    Inventory::Lists lists;
    std::size_t slots = 0;
    for (std::size_t left = reader.count(); left > 0; --left) {
        std::vector<ItemStack>& stacks = lists[std::string(reader.text())];
        const std::size_t size = reader.count();
        slots += size;
        // The limit is for all lists together: two of 40000 slots are refused at the second. It is
        // tested before `resize`, so that a false size cannot claim the memory first.
        if (slots > max_slots) {
            throw BadData("an inventory has more than {} slots", max_slots);
        }
        stacks.resize(size);
        for (ItemStack& stack : stacks) {
            stack = read_stack(reader);
        }
    }
    inventory.set_lists(std::move(lists));
}

}  // namespace tessalune
