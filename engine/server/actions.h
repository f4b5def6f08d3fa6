// The ordinary ways of acting on the world: placing, digging, eating, dropping, and making things fall.
// A player's clicks end up here unless an item or a node has a handler of its own, and those handlers call
// here for the part that they leave as it is. Any Actor will do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/event.h"

namespace tessalune {

class Effects;
class Objects;
class Random;
class Settings;
class World;

class Actions {
public:
    Actions(Objects& objects, Effects& effects, const Settings& settings, Random& random, const Log& log);

    // Placing. These take from `stack` what they use up.

    /// Runs the pointed node's `on_rightclick` unless the actor sneaks. Tells whether it did.
    bool forward_rightclick(ItemStack& stack, Actor& actor, const PointedThing& pointed);
    /// The same, sneaking or not.
    bool rightclick_node(ItemStack& stack, Actor& actor, const PointedThing& pointed);
    /// `forward_rightclick`, and failing that `place_node`.
    std::optional<Pos> item_place(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                                  std::optional<int> param2 = {});
    /// Places the stack's node in the pointed cell if that can be built over, else in the one in front.
    /// Tells where, or nothing if it was refused.
    std::optional<Pos> place_node(ItemStack& stack, Actor& placer, const PointedThing& pointed,
                                  std::optional<int> param2 = {});
    /// `item_place`, upright on a floor, lying against a side and upside down under a ceiling. Sneaking
    /// stands it up against a side and lays it down elsewhere.
    std::optional<Pos> rotate_and_place(ItemStack& stack, Actor& placer, const PointedThing& pointed);
    /// That, as an `on_place` handler.
    ItemHandler rotating_placement();

    // Digging. Whether the tool is good enough is for the caller to ask.

    /// The node's `on_dig`, or failing that `node_dig`.
    bool dig_node(Pos pos, Actor& digger = Actor::nobody());
    /// The dig test, protection, the log line, wear, drops, removal, `after_dig_node` and `on_dig`.
    bool node_dig(Pos pos, Node node, Actor& digger);
    /// The node's own `on_punch`, then the event.
    void punch_node(Pos pos, Actor& puncher, const PointedThing& pointed);

    /// Tells whether the position is protected against the actor, and if so records the violation.
    bool violates_protection(Pos pos, const Actor& actor);
    /// Wears a tool by one of `uses`, with its sound if that breaks it. Tools do not wear in creative mode.
    /// The sound comes from the user, unless a place is given.
    void wear_tool(ItemStack& tool, int uses, const Actor& user, std::optional<Vec3> place = {});

    // Items.

    /// Into the actor's "main" list; what does not fit, or all if they have none, drops where they are.
    void give(Actor& actor, const ItemStack& stack);
    /// Throws the stack the way the actor looks.
    ObjectRef throw_item(const ItemStack& stack, Actor& dropper);
    /// Drops the stack at a random spot within the node's cell.
    ObjectRef drop_in_node(Pos pos, const ItemStack& stack);
    /// An `on_use` handler that eats one, changes the player's health, and may leave something behind.
    ItemHandler item_eat(int hp_change, ItemStack leaves = {});

    // Support. Nodes of the group `falling_node` fall, and those of `attached_node` drop as items.

    /// Looks at the node and its neighbours, and goes on from each that gives way.
    void check_for_falling(Pos pos);
    /// Tells whether the node gave way.
    bool check_single_for_falling(Pos pos);
    /// Makes the node fall, whatever its groups.
    ObjectRef spawn_falling_node(Pos pos);
    /// Whether an `attached_node` would hold there.
    bool is_supported(Pos pos, Node node) const;

    // What packages may replace.

    /// For the empty name, whether the world is creative.
    std::function<bool(const std::string& player_name)> is_creative;
    std::function<void(Pos pos, const std::vector<ItemStack>& drops, Actor& digger)> handle_node_drops;

    /// True from any listener keeps the item in the stack.
    Event<bool(Pos, Node placed, Actor& placer, Node old_node, const ItemStack&, const PointedThing&)>
        on_place;
    Event<void(Pos, Node old_node, Actor& digger)> on_dig;
    Event<void(Pos, Node, Actor& puncher, const PointedThing&)> on_punch;
    /// The ingredients are gone from the player's list "craft". A listener may change what was crafted.
    Event<void(ItemStack& crafted, Player&, const std::vector<ItemStack>& old_grid)> on_craft;

    /// For the engine: the node's drops, with the metadata that it wants them to keep.
    std::vector<ItemStack> drops_at(Pos pos, Node node);

private:
    void hand_over_drops(Pos pos, const std::vector<ItemStack>& drops, Actor& digger);
    void wear_by_digging(Node node, Actor& digger);
    void play_node_sound(const std::optional<SoundSpec>& sound, Pos pos, const Actor& actor);

    World& world_;
    const Content& content_;
    Objects& objects_;
    Effects& effects_;
    Random& random_;
    Guard& guard_;
    const Log& log_;
};

}  // namespace tessalune
