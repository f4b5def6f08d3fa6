// What Content answers about stacks: merging, wear, digging and drops.
#include "engine/content/content.h"
#include "engine/content/tool_meta.h"
#include "engine/core/random.h"

namespace tessalune {
namespace {

/// The field as the wielded item has it, else the hand item, else the bare hand.
template <class T>
const std::optional<T>& first_given(const Content& content, std::optional<T> ItemDef::*field,
                                    const ItemStack& wielded, const ItemStack& hand) {
    // An empty stack is skipped although `item` would return a definition for it too, so an empty
    // wielded stack cannot answer before the hand stack is asked.
    for (const ItemStack* stack : {&wielded, &hand}) {
        const std::optional<T>& given = content.item(stack->name()).*field;
        if (given && !stack->empty()) {
            return given;
        }
    }
    return content.item("").*field;
}

}  // namespace

std::string Content::description(const ItemStack& stack) const {
    if (stack.meta.has("description")) {
        return stack.meta.get_string("description");
    }
    // Unlike `item`, this gives null for a name without a definition, so such a stack shows its
    // name and not the unknown item's description.
    const ItemDef* def = find_item(stack.name());
    return def && !def->description.empty() ? def->description : stack.name();
}

void Content::merge(ItemStack& onto, ItemStack& from) const {
    if (from.empty() || &onto == &from) {
        return;
    }
    if (onto.empty()) {
        onto = from.take(stack_max(from));
    } else if (onto.stacks_with(from)) {
        // With a limit of 99, 90 held and 20 offered, 9 move over and 11 stay in `from`.
        onto.set_count(onto.count() + from.take(stack_max(onto) - onto.count()).count());
    }
}

void Content::add_wear(ItemStack& stack, int amount) const {
    if (item(stack.name()).type == ItemType::tool) {
        // The cap keeps a huge amount from overflowing the sum, yet still carries an unworn tool
        // past `max_wear`.
        stack.set_wear(stack.wear() + std::min(amount, max_wear + 1));
    }
}

void Content::add_wear_by_uses(ItemStack& stack, int uses) const {
    add_wear(stack, wear_per_use(uses, stack.wear()));
}

ToolCapabilities Content::tool_capabilities(const ItemStack& wielded, const ItemStack& hand) const {
    for (const ItemStack* stack : {&wielded, &hand}) {
        if (std::optional<ToolCapabilities> own = stack_tool_capabilities(*stack)) {
            return std::move(*own);
        }
        // Without this stop, metadata on the hand stack would override the definition of the
        // wielded item.
        if (!stack->empty() && item(stack->name()).tool_capabilities) {
            break;
        }
    }
    static const ToolCapabilities none;
    const auto& given = first_given(*this, &ItemDef::tool_capabilities, wielded, hand);
    return given ? *given : none;
}

double Content::reach(const ItemStack& wielded, const ItemStack& hand) const {
    return first_given(*this, &ItemDef::range, wielded, hand).value_or(default_reach);
}

std::optional<DigParams> Content::dig_params(const NodeDef& node, const ItemStack& wielded,
                                             const ItemStack& hand) const {
    if (!node.diggable) {
        return std::nullopt;
    }
    // Asks the wielded stack alone, because `tool_capabilities` would fall back to the hand and
    // hide which of the two digs, and so whether the tool wears.
    std::optional<ToolCapabilities> own = stack_tool_capabilities(wielded);
    if (!own && !wielded.empty()) {
        own = item(wielded.name()).tool_capabilities;
    }
    if (own) {
        if (auto with_tool = tessalune::dig_params(node.groups, *own)) {
            return with_tool;
        }
    }
    std::optional<DigParams> by_hand = tessalune::dig_params(node.groups, tool_capabilities({}, hand));
    if (by_hand) {
        by_hand->uses = 0;
    }
    return by_hand;
}

std::vector<ItemStack> Content::node_drops(Node node, Random& random) const {
    const std::optional<Drop>& drop = node.def().drop;
    // An absent drop yields the node itself; one without entries yields nothing.
    if (!drop) {
        return {ItemStack(node.name(), 1)};
    }
    std::vector<ItemStack> drops;
    int entries_taken = 0;
    for (const Drop::Entry& entry : drop->entries) {
        if (!random.one_in(entry.rarity)) {
            continue;
        }
        for (const std::string& item_string : entry.items) {
            resolve_alias(drops.emplace_back(item_string));
        }
        // The limit counts entries that passed their roll, not stacks. With a limit of 1 the first
        // such entry ends the loop, so earlier entries take precedence. A limit of 0 is never met,
        // so all entries are rolled.
        if (++entries_taken == drop->max_items) {
            break;
        }
    }
    std::erase_if(drops, std::mem_fn(&ItemStack::empty));
    return drops;
}

}  // namespace tessalune
