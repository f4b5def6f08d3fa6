// The dragon binder: it stores its owner's dragon as saved state, releases it onto a node, and calls it
// back from anywhere. Once it has stored a dragon it stays linked to that dragon's id.
//
// A dragon must never exist twice. Every copy made from saved state carries the next copy number of its
// registry entry, so that an older copy still lying in unloaded land removes itself when it wakes; the
// number is raised only once the new copy exists.
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

constexpr std::string_view binder_title = "Dragonbinder";
constexpr std::string_view nameless = "Nameless Dragon";
constexpr std::string_view grey = "#a9a9a9";
constexpr double release_height = 3;
/// Places where stale copies may lie; a longer queue keeps the newest.
constexpr std::size_t longest_removal_queue = 3;

std::string grey_line(std::string_view text) {
    return fmt::format("\n{}", colorize(grey, text));
}

void clear_binder(ItemStack& binder) {
    for (const std::string_view key : {"mob", "dragon_id", "staticdata"}) {
        binder.meta.erase(key);
    }
    binder.meta.set_string("description", binder_title);
}

void set_release_description(ItemStack& binder) {
    std::string text =
        fmt::format("{}{}", binder_title, grey_line(display_name(binder.meta.get_string("mob"))));
    if (const std::string nametag = binder.meta.get_string("nametag"); !nametag.empty()) {
        text += grey_line(nametag);
    }
    binder.meta.set_string("description", text);
}

/// What a full binder says of the dragon that it holds.
std::string get_binder_desc(const Dragon& dragon) {
    std::string text = fmt::format("{}{}{}{}", binder_title, grey_line(display_name(dragon.entity_name())),
                                   grey_line(dragon.nametag.empty() ? nameless : dragon.nametag),
                                   grey_line(std::to_string(dragon.age)));
    if (!dragon.color.empty()) {
        text += grey_line(display_name(dragon.color));
    }
    return text;
}

}  // namespace

void Ostervane::register_binder() {
    content.register_item(dragonbinder,
                          {
                              .description = std::string(binder_title),
                              .inventory_image = "ostervane_dragonbinder.png",
                              .stack_max = 1,
                              .on_place =
                                  [this](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                                      if (Player* player = user.as_player()) {
                                          dragonbinder_place(stack, *player, pointed);
                                      }
                                  },
                              .on_secondary_use =
                                  [this](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                                      if (Player* player = user.as_player()) {
                                          dragonbinder_use(stack, *player, pointed);
                                      }
                                  },
                          });
}

void Ostervane::dragonbinder_use(ItemStack& stack, Player& player, const PointedThing& pointed) {
    Metadata& meta = stack.meta;
    if (!meta.get_string("staticdata").empty()) {
        return;
    }
    if (player.controls().sneak) {
        const bool on = meta.get_int("stored_aging") < 1;
        meta.set_int("stored_aging", on ? 1 : 0);
        player.send_chat(on ? "Your Dragon will age while stored."
                            : "Your Dragon will not age while stored.");
        return;
    }
    auto* dragon = pointed.is_object() ? pointed.object.as<Dragon>() : nullptr;
    if (dragon && !dragon->entity_name().starts_with("ostervane:")) {
        dragon = nullptr;
    }
    const std::string id = meta.get_string("dragon_id");
    if (id.empty()) {
        if (dragon && !dragon->dragon_id.empty() && dragon->owner == player.player_name() && !dragon->rider) {
            capture(player, stack, *dragon);
        }
        return;
    }
    DragonEntry* entry = registry.find(id);
    if (!entry) {
        clear_binder(stack);
        return;
    }
    if (dragon && dragon->dragon_id == id && !dragon->rider) {
        capture(player, stack, *dragon);
        return;
    }
    if (entry->stored_in_item) {
        return;
    }
    if (Dragon* loaded = get_dragon_by_id(id)) {
        loaded->set_position(player.position());
    } else {
        const Vec3 stale = entry->last_pos;
        if (!add_copy(meta.get_string("mob"), player.position(), id, entry->staticdata())) {
            return;
        }
        // Found again, since the new copy's activation may have moved the registry's entries.
        std::vector<Vec3>& queue = registry.entry(id).removal_queue;
        queue.push_back(stale);
        if (queue.size() > longest_removal_queue) {
            queue.erase(queue.begin());
        }
    }
    player.send_chat("Teleporting Dragon");
}

ObjectRef Ostervane::add_copy(std::string_view kind, Vec3 pos, std::string_view id, std::string_view state) {
    if (kind != fire_dragon && kind != ice_dragon) {
        return {};
    }
    std::optional<Value> saved = deserialize(state);
    if (!saved || !saved->is_map()) {
        saved = Value::map();
    }
    DragonEntry* entry = registry.find(id);
    const int next = (entry ? entry->copy : (*saved)["perm_data"]["copy"].int_or(0)) + 1;
    Value perm_data = (*saved)["perm_data"].is_map() ? (*saved)["perm_data"] : Value::map();
    perm_data.set("copy", next);
    perm_data.set("dragon_id", std::string(id));
    saved->set("perm_data", std::move(perm_data));
    ObjectRef added = objects.add_entity(kind, pos, *saved);
    if (!added || added->is_removed()) {
        return {};
    }
    registry.entry(std::string(id)).copy = next;
    force_storage_save = true;
    return added;
}

std::optional<bool> Ostervane::capture(Player& player, ItemStack& binder, Dragon& dragon) {
    if (dragon.dragon_id.empty()) {
        return std::nullopt;
    }
    dragon.set_color_string();
    Metadata& meta = binder.meta;
    meta.set_string("mob", dragon.entity_name());
    meta.set_string("dragon_id", dragon.dragon_id);
    meta.set_string("staticdata", dragon.staticdata());
    meta.set_string("nametag", dragon.nametag.empty() ? std::string(nameless) : dragon.nametag);
    meta.set_string("description", get_binder_desc(dragon));
    if (meta.get_int("stored_aging") >= 1) {
        meta.set_int("timestamp", static_cast<std::int64_t>(clock.wall_seconds()));
    } else {
        meta.erase("timestamp");
    }
    // The binder goes to the hand first, so that the state is never only in the entity that is removed.
    player.set_wielded_item(binder);
    registry.entry(dragon.dragon_id).stored_in_item = true;
    registry.settle(dragon.dragon_id, dragon);
    dragon.remove();
    force_storage_save = true;
    return true;
}

void Ostervane::dragonbinder_place(ItemStack& stack, Player& player, const PointedThing& pointed) {
    if (actions.rightclick_node(stack, player, pointed)) {
        return;
    }
    if (!pointed.is_node() || world.is_protected(pointed.above, player.player_name())) {
        return;
    }
    const Vec3 target = pointed.above.center().offset(0, release_height, 0);
    Metadata& meta = stack.meta;
    const std::string id = meta.get_string("dragon_id");
    std::string state = meta.get_string("staticdata");
    DragonEntry* entry = registry.find(id);
    if (!entry && state.empty()) {
        clear_binder(stack);
        return;
    }
    if (entry && !state.empty() && !entry->stored_in_item) {
        // The dragon is out in the world already, through another binder: this copy is stale.
        meta.erase("staticdata");
        set_release_description(stack);
        return;
    }
    if (state.empty() && entry && entry->stored_in_item) {
        state = entry->staticdata();
    }
    if (state.empty()) {
        return;
    }
    const ObjectRef added = add_copy(meta.get_string("mob"), target, id, state);
    if (!added) {
        // Nowhere to appear (beyond the world's edge, or gone again as it woke): the binder and the
        // registry keep the dragon as they had it, so that no copy is lost.
        return;
    }
    if (DragonEntry* now = registry.find(id)) {
        now->stored_in_item = false;
    }
    force_storage_save = true;
    meta.erase("staticdata");
    set_release_description(stack);
    if (const std::int64_t since = meta.get_int("timestamp"); since > 0) {
        const auto now = static_cast<std::int64_t>(clock.wall_seconds());
        if (auto* dragon = added.as<Dragon>()) {
            dragon->time_in_horn = static_cast<double>(now - since);
        }
        meta.set_int("timestamp", now);
    }
}

}  // namespace tessalune::ostervane
