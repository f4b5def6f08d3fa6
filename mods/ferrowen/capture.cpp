// The net and the crate: an animal caught in either is carried as its saved state, and wakes up from it
// again where it is let out, with all that it remembers.
#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/gear.h"

namespace tessalune::ferrowen {
namespace {

constexpr std::string_view grey = "#a9a9a9";

// With no line break, `find` gives `npos` and `substr` returns the whole text, so "Animal Net"
// stays as it is, while a filled net's "Animal Net \n..." is cut back to "Animal Net ".
std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

/// The stored kind's name, the sex and, if the catcher has any, the animal's trust in them.
std::string captured_description(const std::string& before, const pollimar::Creature& creature,
                                 const std::string& catcher) {
    // A captured creature need not be an `Animal`. For any other, sex and trust are looked up in
    // what it has memorized, and a missing "gender" leaves that line empty.
    const auto* animal = dynamic_cast<const Animal*>(&creature);
    const std::string gender = animal ? animal->gender : creature.recall("gender").text_or("");
    std::string text =
        fmt::format("{} \n{}\n{}", first_line(before), colorize(grey, correct_name(creature.entity_name())),
                    colorize(grey, correct_name(gender)));
    std::optional<double> trust = creature.recall("trust")[catcher].number();
    // For an `Animal` the live map decides, even when the catcher is not in it: the recalled value
    // is then dropped and no trust is shown.
    if (animal) {
        const auto found = animal->trust.find(catcher);
        trust = found == animal->trust.end() ? std::nullopt : std::optional(found->second);
    }
    // This tests whether there is a value, not how large it is, so a trust of 0 still gets its
    // line.
    if (trust) {
        text += "\n Trust: " + colorize(grey, number_text(*trust));
    }
    return text;
}

/// Puts a living creature of the animals' kind into an empty container.
void mob_storage_use(Ferrowen& package, ItemStack& container, Actor& player, const PointedThing& pointed) {
    if (!pointed.is_object() || !pointed.object) {
        return;
    }
    auto* creature = pointed.object.as<pollimar::Creature>();
    // The cast already rules out objects that are not creatures. The name prefixes then limit
    // capture to the two families, and whatever fails leaves the container as it was.
    if (!creature || creature->is_removed() ||
        !(creature->entity_name().starts_with("ferrowen:") ||
          creature->entity_name().starts_with("dreskel:"))) {
        return;
    }
    const std::string description = package.content.description(container);
    // A non-empty "mob" is what marks a container as full. Refusing here keeps the creature inside
    // from being overwritten by the next one.
    if (const std::string stored = container.meta.get_string("mob"); !stored.empty()) {
        player.send_chat(
            fmt::format("This {} already contains a {}", first_line(description), correct_name(stored)));
        return;
    }
    // This has to come before `staticdata()` is called below, so that the protection from
    // despawning is part of the saved state.
    if (auto* animal = dynamic_cast<Animal*>(creature)) {
        animal->protect_from_despawn();
    } else {
        creature->memorize("_despawn", false);
        creature->memorize("despawn_after", false);
    }
    container.meta.set_string("mob", creature->entity_name());
    container.meta.set_string("staticdata", creature->staticdata());
    container.meta.set_string("description",
                              captured_description(description, *creature, player.player_name()));
    // Removal comes last because the name, state and description are all read from the live
    // creature. From here on the container holds it.
    creature->remove();
}

/// Lets the creature out at the position; tells whether it came out.
bool release(Ferrowen& package, const std::string& kind, const std::string& staticdata, Vec3 pos) {
    // Both the state and the kind are checked before anything is added to the world. Callers clear
    // their container only on true, so a creature that fails to come out stays stored.
    const std::optional<Value> state = deserialize(staticdata);
    if (!state || !package.framework.find_mob(kind)) {
        package.log.warning("A {} in a net or crate cannot be let out: {}", kind,
                            state ? "no such creature is known" : "its saved state does not read");
        return false;
    }
    return static_cast<bool>(package.objects.add_entity(kind, pos, *state));
}

void release_from_net(Ferrowen& package, ItemStack& net, Actor& player, const PointedThing& pointed) {
    // A chest takes the click even from a sneaking player, who so cannot let an animal out in front of it.
    if (!pointed.is_node() || package.actions.rightclick_node(net, player, pointed)) {
        return;
    }
    const Pos spot = pointed.above;
    // Protection is checked where the animal would appear, which is not the node that was clicked.
    if (package.world.is_protected(spot, player.player_name())) {
        return;
    }
    const std::string kind = net.meta.get_string("mob");
    // `release` stands last in the condition because it acts on the world: it runs only for a net
    // that holds something, and its failure leaves the net full.
    if (kind.empty() || !release(package, kind, net.meta.get_string("staticdata"), spot.center())) {
        return;
    }
    net.meta.erase("mob");
    net.meta.erase("staticdata");
    // Without this the empty net would go on showing the name, sex and trust of the animal that
    // left.
    net.meta.set_string("description", "Animal Net");
}

// These keys travel from item to node on placing and back on digging. Anything more that is stored
// with a creature must be added here, or it is lost on the way. "infotext" is absent because
// `place_crate` builds it anew.
constexpr std::string_view crate_keys[] = {"mob", "staticdata", "description"};

// False means an empty crate, whose stack is left untouched; true means that the item has been
// taken here.
bool place_crate(Ferrowen& package, Pos pos, ItemStack& stack) {
    const std::string kind = stack.meta.get_string("mob");
    if (kind.empty()) {
        return false;
    }
    NodeMeta& meta = package.world.meta(pos);
    // The copying must be done before the stack is taken from below, while the item's metadata is
    // still there.
    for (const std::string_view key : crate_keys) {
        meta.set_string(key, stack.meta.get_string(key));
    }
    meta.set_string("infotext", "Contains a " + correct_name(kind));
    // A crate that holds a creature is used up even where placing costs nothing, or the creature would be
    // copied.
    stack.take();
    return true;
}

void open_crate(Ferrowen& package, Pos pos, Actor& clicker) {
    if (package.world.is_protected(pos, clicker.player_name())) {
        return;
    }
    NodeMeta& meta = package.world.meta(pos);
    const std::string kind = meta.get_string("mob");
    // A walkable node on top blocks the opening, since the creature comes out in the space above.
    // The crate itself stays in place and keeps its contents if the release fails.
    if (kind.empty() || package.framework.nodes.is_walkable(pos.above()) ||
        !release(package, kind, meta.get_string("staticdata"), pos.above().center())) {
        return;
    }
    for (const std::string_view key : {"mob", "infotext", "staticdata"}) {
        meta.erase(key);
    }
    // The plain name replaces the creature's description, which `preserve_metadata` would
    // otherwise hand to the dropped item.
    meta.set_string("description", "Animal Crate");
}

}  // namespace

// The handlers keep a reference to `package`, which must therefore outlive the registered content.
void register_capture(Ferrowen& package) {
    // Net and crate share this one handler, so a change to capturing affects both.
    const ItemHandler capture = [&package](ItemStack& stack, Actor& user, const PointedThing& pointed) {
        mob_storage_use(package, stack, user, pointed);
    };
    package.content.register_item(
        net_item, {
                      .description = "Animal Net",
                      .inventory_image = "ferrowen_net.png",
                      .stack_max = 1,
                      .on_place =
                          [&package](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                              release_from_net(package, stack, user, pointed);
                          },
                      .on_secondary_use = capture,
                  });
    package.content.register_node(
        crate_node,
        {
            .description = "Animal Crate",
            .groups = {{"choppy", 2}},
            .stack_max = 1,
            .on_secondary_use = capture,
        },
        {
            .tiles = {"ferrowen_crate.png", "ferrowen_crate.png", "ferrowen_crate_side.png"},
            .after_place_node =
                [&package](Pos pos, Actor& /*placer*/, ItemStack& stack, const PointedThing& /*pointed*/) {
                    return place_crate(package, pos, stack);
                },
            .preserve_metadata =
                [](Pos /*pos*/, Node /*node*/, const NodeMeta& meta, std::vector<ItemStack>& drops) {
                    for (ItemStack& drop : drops) {
                        // Only the crate among the drops may carry the creature.
                        if (drop.name() != crate_node) {
                            continue;
                        }
                        for (const std::string_view key : crate_keys) {
                            // A crate that never held anything lacks these keys, and its drop gets
                            // no empty strings in their place.
                            if (meta.has(key)) {
                                drop.meta.set_string(key, meta.get_string(key));
                            }
                        }
                    }
                },
            .on_rightclick = [&package](
                                 Pos pos, Node /*node*/, Actor& clicker, ItemStack& /*stack*/,
                                 const PointedThing& /*pointed*/) { open_crate(package, pos, clicker); },
        });
}

}  // namespace tessalune::ferrowen
