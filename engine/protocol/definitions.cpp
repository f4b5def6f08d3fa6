/*
 * Turns a registry into a message and back. The list of node names carries the ids, so it is
 * handed to the new registry before anything is registered; items, aliases and the freeze follow
 * in that order.
 */
#include "engine/protocol/definitions.h"

#include "engine/core/error.h"

namespace tessalune {

message::Definitions definitions_of(const Content& content) {
    message::Definitions definitions{.node_names = content.node_names(), .aliases = content.aliases()};
    for (const ItemDef* def : content.items()) {
        // A node goes out as its whole NodeDef; as a bare ItemDef it would lose all that makes it
        // a node.
        if (def->type == ItemType::node) {
            definitions.items.emplace_back(std::in_place_type<NodeDef>, content.node(def->name));
        } else {
            definitions.items.emplace_back(*def);
        }
    }
    return definitions;
}

std::unique_ptr<Content> make_content(const message::Definitions& definitions) {
    auto content = std::make_unique<Content>(definitions.node_names);
    for (const auto& entry : definitions.items) {
        if (const auto* node = std::get_if<NodeDef>(&entry)) {
            content->register_node(node->name, *node);
        } else if (const auto& item = std::get<ItemDef>(entry); item.type == ItemType::tool) {
            content->register_tool(item.name, item);
        } else {
            content->register_item(item.name, item);
        }
    }
    for (const auto& [alias, target] : definitions.aliases) {
        content->register_alias(alias, target);
    }
    // A node missing from the list of names would have added an id: three names and a fourth node
    // make 4, not 3.
    if (content->id_count() != definitions.node_names.size()) {
        throw BadData("the server defines a node that has no id");
    }
    content->freeze();
    return content;
}

}  // namespace tessalune
