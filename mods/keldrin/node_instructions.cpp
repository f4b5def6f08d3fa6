// The built-in instructions that act on nodes, on inventories and on trade: dig, place, punch, right-click
// and craft; put into, take from and look into a player's or a node's inventory; the trader status, the trade
// list, and the villager's own items.
//
// An item that the villager takes in goes to its own 16 slots (inventory.h). Whatever moves between it and
// another inventory moves whole or not at all.
//
// The punch and the right-click aim at a pointed thing, {type = "node", above = POS} or {type = "object",
// ref = OBJECT_ID}, as a player would, with their `wielded_item` put in the villager's hand first.
#include <limits>

#include "engine/content/recipes.h"
#include "engine/objects/objects.h"
#include "engine/objects/player.h"
#include "engine/objects/players.h"
#include "engine/server/actions.h"
#include "engine/server/effects.h"
#include "mods/common/callbacks.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager_actor.h"

namespace tessalune::keldrin {

namespace {

const Value& given(const Args& args) {
    static const Value nothing;
    return args ? *args : nothing;
}

/// Who hears the villager's digging and placing.
constexpr double sound_distance = 10;

void play_mine(VillagerRecord& self) {
    if (self.body)
        self.body->set_animation(ANIMATION_MINE_START, ANIMATION_MINE_END, self.body->animation_speed(), 0,
                                 true);
}

std::optional<Pos> node_pos(const Value& pos) {
    const std::optional<Vec3> at = pos.position();
    if (!at || !at->is_finite())
        return std::nullopt;
    return at->rounded();
}

/// The node that a pointed thing names, by its side facing the villager; none when it names no node.
std::optional<Pos> pointed_node(const Value& pointed) {
    if (pointed["type"].text_or("") != "node")
        return std::nullopt;
    return node_pos(pointed["above"]);
}

/// Puts the item string in the villager's hand, when there is one.
void hold(VillagerRecord& self, const Value& item) {
    if (const std::optional<std::string> text = item.text(); text && self.body)
        self.body->set_wielded_item(ItemStack(*text));
}

/// A nameless digger that keeps what the node drops, so that the drops can be given up for the villager's
/// own item.
class DropCatcher : public Actor {
public:
    explicit DropCatcher(const Content& content) : inventory_(content) {
        inventory_.set_size("main", static_cast<int>(inventory_size) * 4);
    }
    Inventory* find_inventory() override { return &inventory_; }

private:
    Inventory inventory_;
};

/// The number of items that the villager holds which the ingredient names or, for "group:NAME", which are
/// of that group.
int held(const VillagerRecord& self, const Content& content, std::string_view ingredient) {
    const bool group = ingredient.starts_with("group:");
    int count = 0;
    for (const std::string& slot : self.inventory) {
        if (slot.empty())
            continue;
        const std::string name = get_item_name(slot);
        const bool matches = group ? content.group(name, ingredient.substr(6)) > 0 : name == ingredient;
        if (matches)
            count += get_item_count(slot);
    }
    return count;
}

/// Takes `count` of what the ingredient names from the villager, slot by slot.
void take_ingredient(VillagerRecord& self, const Content& content, std::string_view ingredient, int count) {
    const bool group = ingredient.starts_with("group:");
    for (std::string& slot : self.inventory) {
        if (count <= 0)
            return;
        if (slot.empty())
            continue;
        const std::string name = get_item_name(slot);
        if (group ? content.group(name, ingredient.substr(6)) <= 0 : name != ingredient)
            continue;
        const int here = get_item_count(slot);
        const int taken = std::min(here, count);
        count -= taken;
        slot = here == taken ? std::string() : fmt::format("{} {}", name, here - taken);
    }
}

}  // namespace

std::string Keldrin::drop_item_of(Node node) {
    const NodeDef& def = node.def();
    if (def.known && def.drop && !def.drop->plain_name && !def.drop->entries.empty()) {
        const auto& entries = def.drop->entries;
        const Drop::Entry& entry =
            entries[static_cast<std::size_t>(random.integer(0, int(entries.size()) - 1))];
        if (!entry.items.empty() && !entry.items.front().empty())
            return get_item_name(entry.items.front());
    }
    return node.name();
}

void Keldrin::set_trading_status(VillagerRecord& self, std::string status) {
    const bool casual = status == "casual";
    self.trader_data.trader_status = std::move(status);
    if (casual) {
        // A timer that runs goes on with its minute; one stopped a moment ago, which the monitor has not
        // let go yet, runs again.
        auto& timers = self.execution.monitor.timer;
        const auto running = std::find_if(timers.begin(), timers.end(), [](const auto& timer) {
            return timer.first == casual_offer_timer;
        });
        if (running != timers.end())
            running->second.remove = false;
        else
            engine.start_timer(self, std::string(casual_offer_timer));
    } else {
        engine.stop_timer(self, casual_offer_timer);
    }
    social.generate_trade_offers_by_status(self);
}

void Keldrin::register_node_instructions() {
    engine.register_timer(
        std::string(casual_offer_timer), 60,
        [this](Engine&, VillagerRecord& self, const Args&) { social.generate_trade_offers_by_status(self); });

    engine.register_instruction(
        std::string(instr::DIG), [this](Engine&, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            const std::optional<Pos> pos = node_pos(a["pos"]);
            if (!pos)
                return Value();
            const Node node = world.node(*pos);
            if (node.is_ignore())
                return Value();
            play_mine(self);
            if (a["play_sound"].flag_or(true) && node.def().sounds.dug)
                effects.play_sound(*node.def().sounds.dug,
                                   {.pos = self.body ? std::optional(self.body->position()) : std::nullopt,
                                    .object = self.body ? self.body->object().id() : 0,
                                    .max_hear_distance = sound_distance});
            const bool keep = a["add_to_inventory"].flag_or(false);
            if (a["bypass_protection"].flag_or(false)) {
                if (keep)
                    add_item_to_inventory(self, drop_item_of(node), 1);
                world.set_node(*pos, "air");
                engine.log.engine().info("Setting air at pos: {}", *pos);
                return Value();
            }
            if (!keep) {
                actions.dig_node(*pos);
                return Value();
            }
            // The villager's own item takes the place of what the node would have dropped.
            const std::string item = drop_item_of(node);
            DropCatcher digger(content);
            if (actions.dig_node(*pos, digger))
                add_item_to_inventory(self, item, 1);
            return Value();
        });

    engine.register_instruction(
        std::string(instr::PLACE), [this](Engine&, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            const std::optional<Pos> pos = node_pos(a["pos"]);
            const std::string name = a["node"].text_or("");
            if (!pos || name.empty())
                return Value();
            const Node there = world.node(*pos);
            if (there.is_ignore() || !(there.is_air() || there.def().buildable_to))
                return Value();
            // As the villager, whose id no player's name can be.
            if (!a["bypass_protection"].flag_or(false) && world.is_protected(*pos, self.npc_id))
                return Value();
            // What is no node is not taken from the villager either.
            const NodeDef* def = content.find_node(name);
            if (!def)
                return Value();
            const std::string source = a["source"].text_or("");
            if (source == place_src::take_from_inventory) {
                if (!take_item_from_inventory(self, name, 1))
                    return Value();
            } else if (source == place_src::take_from_inventory_forced) {
                take_item_from_inventory(self, name, 1);
            } else if (source != place_src::force_place) {
                return Value();
            }
            play_mine(self);
            world.set_node(*pos, name);
            if (a["play_sound"].flag_or(true) && def->sounds.place)
                effects.play_sound(*def->sounds.place,
                                   {.pos = self.body ? std::optional(self.body->position()) : std::nullopt,
                                    .object = self.body ? self.body->object().id() : 0,
                                    .max_hear_distance = sound_distance});
            return Value();
        });

    // The object that a pointed thing's `ref`, its id, names.
    const auto pointed_object = [this](const Value& pointed) -> ObjectRef {
        const std::optional<double> id = pointed["ref"].number();
        if (!id || !(*id >= 1 && *id <= double(std::numeric_limits<ObjectId>::max())))
            return {};
        return objects.find(static_cast<ObjectId>(*id));
    };

    engine.register_instruction(
        "keldrin:punch", [this, pointed_object](Engine& e, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            const double now = std::floor(clock.game_time());
            const double since_last = now - std::exchange(self.npc_state.punch.last_punch_time, now);
            hold(self, a["wielded_item"]);
            const Value& pointed = a["pointed_thing"];
            const std::string type = pointed["type"].text_or("");
            if (type == "object") {
                if (const ObjectRef target = pointed_object(pointed)) {
                    VillagerActor puncher(self);
                    ItemStack weapon = puncher.wielded_item();
                    const int uses = target->punch(puncher, std::clamp(since_last, 0.0, long_ago),
                                                   content.tool_capabilities(weapon));
                    if (uses > 0 && puncher.wielded_item() == weapon) {
                        actions.wear_tool(weapon, uses, puncher);
                        puncher.set_wielded_item(std::move(weapon));
                    }
                }
                return Value();
            }
            const std::optional<Pos> pos = pointed_node(pointed);
            if (!pos)
                return Value();
            const Node node = world.node(*pos);
            if (node.def().on_punch) {
                VillagerActor puncher(self);
                node.def().on_punch(*pos, node, puncher, PointedThing::at_node(*pos, *pos));
                return Value();
            }
            e.execute_instruction(
                self, instr::DIG,
                make_args(Value::map(
                    {{"pos", Vec3(*pos)}, {"bypass_protection", false}, {"add_to_inventory", true}})));
            return Value();
        });

    engine.register_instruction("keldrin:rightclick",
                                [this, pointed_object](Engine&, VillagerRecord& self, const Args& args) {
                                    const Value& a = given(args);
                                    hold(self, a["wielded_item"]);
                                    const Value& pointed = a["pointed_thing"];
                                    const std::string type = pointed["type"].text_or("");
                                    VillagerActor clicker(self);
                                    if (type == "object") {
                                        if (const ObjectRef target = pointed_object(pointed))
                                            target->right_click(clicker);
                                        return Value();
                                    }
                                    const std::optional<Pos> pos = pointed_node(pointed);
                                    if (!pos)
                                        return Value();
                                    const Node node = world.node(*pos);
                                    if (!node.def().on_rightclick)
                                        return Value();
                                    const ItemStack before = clicker.wielded_item();
                                    ItemStack stack = before;
                                    const auto handler = node.def().on_rightclick;
                                    handler(*pos, node, clicker, stack, PointedThing::at_node(*pos, *pos));
                                    if (stack != before)
                                        clicker.set_wielded_item(std::move(stack));
                                    return Value();
                                });

    engine.register_instruction("keldrin:craft", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = given(args);
        const ItemStack item(a["item"].text_or(""));
        if (item.empty())
            return Value();
        const std::string source = a["source"].text_or("");
        if (source == craft_src::force_craft) {
            add_item_to_inventory(self, item.name(), item.count());
            return Value();
        }
        std::vector<const Recipe*> found;
        for (const Recipe& recipe : recipes.all())
            if (recipe.output.name() == item.name())
                found.push_back(&recipe);
        if (found.empty()) {
            e.log.write(KeldrinLog::WARNING, "[instr][craft] Found no recipes for item: {}", dump(a["item"]));
            return Value();
        }
        for (const Recipe* recipe : found) {
            const bool normal =
                recipe->method == Recipe::Method::shaped || recipe->method == Recipe::Method::shapeless;
            // What each ingredient needs, in the order the recipe first names it; empty cells need nothing.
            std::vector<std::pair<std::string, int>> needs;
            for (const std::string& input : recipe->inputs) {
                if (input.empty())
                    continue;
                const auto known = std::find_if(needs.begin(), needs.end(),
                                                [&](const auto& need) { return need.first == input; });
                if (known == needs.end())
                    needs.emplace_back(input, 1);
                else
                    ++known->second;
            }
            if (!normal || needs.empty())
                continue;
            bool missing = false;
            for (const auto& [ingredient, count] : needs) {
                const int short_by = count - held(self, content, ingredient);
                if (short_by <= 0)
                    continue;
                missing = true;
                // A forced craft makes up what is missing; a group names no item to make it up with.
                if (source == craft_src::take_from_inventory_forced && !ingredient.starts_with("group:"))
                    add_item_to_inventory(self, ingredient, short_by);
            }
            const bool craftable = source == craft_src::take_from_inventory_forced ||
                                   (source == craft_src::take_from_inventory && !missing);
            if (!craftable)
                return Value(false);
            for (const auto& [ingredient, count] : needs)
                take_ingredient(self, content, ingredient, count);
            add_item_to_inventory(self, item.name(), item.count());
            return Value(true);
        }
        return Value();
    });

    // The inventory of the player named `player`, else of the node at `pos`.
    const auto external_inventory = [this](const Value& a) -> Inventory* {
        if (const std::optional<std::string> name = a["player"].text()) {
            Player* player = players.find(*name);
            return player ? &player->inventory : nullptr;
        }
        const std::optional<Pos> pos = node_pos(a["pos"]);
        if (!pos || world.node(*pos).is_ignore())
            return nullptr;
        return &world.meta(*pos).inventory;
    };
    const auto stack_of = [](const Value& a) {
        return ItemStack(a["item_name"].text_or(""), std::max(0, a["count"].int_or(1)));
    };
    // A node's inventory changed behind its own hooks: what the node shows of it (a shelf's label and slots)
    // is brought up to date.
    const auto tell_node = [this](const Value& a) {
        if (a["player"].text())
            return;
        if (const std::optional<Pos> pos = node_pos(a["pos"]))
            if (const auto* changed = world.node(*pos).def().find<OnContentsChanged>())
                (*changed)(*pos);
    };

    engine.register_instruction(
        std::string(instr::PUT_ITEM),
        [this, external_inventory, stack_of, tell_node](Engine&, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            Inventory* inventory = external_inventory(a);
            const ItemStack stack = stack_of(a);
            const std::string list = a["inv_list"].text_or("");
            if (!inventory || stack.empty() || !inventory->room_for_item(list, stack))
                return Value(false);
            // The whole stack or nothing: the villager must hold it in one slot.
            const std::optional<InventorySlot> slot = inventory_contains(self, stack.name());
            if (!slot || get_item_count(slot->item_string) < stack.count())
                return Value(false);
            take_item_from_inventory(self, stack.name(), stack.count());
            inventory->add_item(list, stack);
            tell_node(a);
            if (a["is_furnace"].flag_or(false))
                if (const std::optional<Pos> pos = node_pos(a["pos"]))
                    world.start_timer(*pos, 1.0);
            return Value(true);
        });

    engine.register_instruction(
        std::string(instr::TAKE_ITEM),
        [external_inventory, stack_of, tell_node](Engine&, VillagerRecord& self, const Args& args) {
            const Value& a = given(args);
            Inventory* inventory = external_inventory(a);
            const ItemStack stack = stack_of(a);
            const std::string list = a["inv_list"].text_or("");
            if (!inventory || stack.empty() || !inventory->contains_item(list, stack))
                return Value(false);
            // Nothing leaves the list that the villager has no room for.
            if (!add_item_to_inventory(self, stack.name(), stack.count()))
                return Value(false);
            inventory->remove_item(list, stack);
            tell_node(a);
            return Value(true);
        });

    engine.register_instruction(std::string(instr::CHECK_ITEM),
                                [external_inventory, stack_of](Engine&, VillagerRecord&, const Args& args) {
                                    const Value& a = given(args);
                                    Inventory* inventory = external_inventory(a);
                                    const ItemStack stack = stack_of(a);
                                    return Value(inventory && !stack.empty() &&
                                                 inventory->contains_item(a["inv_list"].text_or(""), stack));
                                });

    engine.register_instruction(
        "keldrin:trade:change_trader_status", [this](Engine&, VillagerRecord& self, const Args& args) {
            if (const std::optional<std::string> status = given(args)["status"].text())
                set_trading_status(self, *status);
            return Value();
        });

    engine.register_instruction(
        "keldrin:trade:set_trade_list", [](Engine&, VillagerRecord& self, const Args& args) {
            const auto count = [](const Value& v) -> std::optional<int> {
                const std::optional<double> n = v.number();
                return n && std::isfinite(*n) ? std::optional<int>(round_to_int(*n)) : std::nullopt;
            };
            for (const Value& entry : given(args)["items"].items()) {
                const std::optional<std::string> name = entry["name"].text();
                if (!name)
                    continue;
                TradeListEntry& listed = self.trader_data.trade_list[*name];
                listed = {};
                listed.max_item_buy_count = count(entry["buy"]);
                listed.max_item_sell_count = count(entry["sell"]);
                listed.amount_to_keep = count(entry["keep"]);
            }
            return Value();
        });

    engine.register_instruction("keldrin:inventory_put", [](Engine&, VillagerRecord& self, const Args& args) {
        const ItemStack stack(given(args)["itemstring"].text_or(""));
        if (!stack.empty())
            add_item_to_inventory(self, stack.name(), stack.count());
        return Value();
    });

    engine.register_instruction("keldrin:inventory_put_multiple",
                                [this](Engine&, VillagerRecord& self, const Args& args) {
                                    for (const Value& entry : given(args)["itemlist"].items()) {
                                        const std::optional<std::string> name = entry["name"].text();
                                        if (!name)
                                            continue;
                                        int count = entry["count"].int_or(0);
                                        if (entry["random"].flag_or(false)) {
                                            const int low = entry["min"].int_or(1);
                                            const int high = entry["max"].int_or(low);
                                            count = random.integer(std::min(low, high), std::max(low, high));
                                        }
                                        if (count > 0)
                                            add_item_to_inventory(self, *name, count);
                                    }
                                    return Value();
                                });

    engine.register_instruction("keldrin:inventory_take",
                                [](Engine&, VillagerRecord& self, const Args& args) {
                                    const ItemStack stack(given(args)["itemstring"].text_or(""));
                                    if (!stack.empty())
                                        take_item_from_inventory(self, stack.name(), stack.count());
                                    return Value();
                                });
}

}  // namespace tessalune::keldrin
