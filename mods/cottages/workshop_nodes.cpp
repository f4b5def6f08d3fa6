/*
 * Builds the behaviour that ownable workshop nodes have in common: the top of their form and the
 * hooks that handle placing, form input, digging and moving items. Placing writes owner, texts and
 * form into the node's metadata, and the other hooks read that metadata later. The hooks hold a
 * reference to the Cottages object, so it must outlive the node definition.
 */
#include "mods/cottages/workshop_nodes.h"

namespace tessalune::cottages {

Form workshop_header(const Cottages& cottages, std::string_view title, const std::string& owner) {
    Form form({8, 8});
    form.label({0, 0}, cottages.S(title));
    if (!owner.empty()) {
        form.label({2.2, 0}, Cottages::fill(cottages.S("Owner: %s"), owner));
    }
    form.exit_button({6.2, 0, 1.8, 0.8}, "public", cottages.S("Public?"));
    return form;
}

void make_workshop(Cottages& cottages, NodeDef& def, const std::string& thing, const WorkshopLists& lists,
                   std::function<Form(const std::string& owner)> form) {
    // The output names are copied into the test, so it stays valid after the caller's lists are
    // gone.
    const auto is_output = [outputs = lists.outputs](std::string_view list) {
        return std::find(outputs.begin(), outputs.end(), list) != outputs.end();
    };
    def.after_place_node = [&cottages, thing, form = std::move(form)](Pos pos, Actor& placer, ItemStack&,
                                                                      const PointedThing&) {
        NodeMeta& meta = cottages.world.meta(pos);
        const std::string& owner = placer.player_name();
        meta.set_string("owner", owner);
        meta.set_string("infotext",
                        Cottages::fill(cottages.S(fmt::format("Private {} (owned by %s)", thing)), owner));
        meta.set_string("formspec", form(owner).text());
        // Only the exact word "public" opens the workshop, so "private" here and the empty string
        // that switch_public writes later both mean closed.
        meta.set_string("public", "private");
        return false;
    };
    def.on_receive_fields = [&cottages, thing](Pos pos, const Fields& fields, Player& sender) {
        cottages.switch_public(pos, fields, sender, thing);
    };
    def.can_dig = [&cottages](Pos pos, Actor& digger) {
        const NodeMeta& meta = cottages.world.meta(pos);
        // One filled list is enough to refuse digging, even to the owner.
        for (const auto& [name, stacks] : meta.inventory.lists()) {
            if (!meta.inventory.is_empty(name)) {
                return false;
            }
        }
        const std::string owner = meta.get_string("owner");
        return digger.is_player() && (owner.empty() || owner == digger.player_name());
    };
    const auto may_use = [&cottages](const Transfer& transfer) {
        return cottages.player_can_use(cottages.world.find_meta(transfer.pos), transfer.actor)
                   ? transfer.stack.count()
                   : 0;
    };
    // A move is not checked against the lists: whatever lies in an output may go back to the input. A punch
    // finds it there and does nothing with it.
    def.inventory_hooks.allow_move = may_use;
    def.inventory_hooks.allow_take = may_use;
    // An output refuses stacks from everybody, the owner included. For an accepted stack of 20,
    // may_use answers 20 to a permitted player and 0 to others.
    def.inventory_hooks.allow_put = [may_use, is_output, input = lists.input,
                                     accepts = lists.accepts](const Transfer& put) {
        if (is_output(put.to.list) || (put.to.list == input && !accepts(put.stack))) {
            return 0;
        }
        return may_use(put);
    };
}

}  // namespace tessalune::cottages
