// Single mobs in players' hands: spawn eggs and the items that carry a captured mob whole, capture by hand,
// net or lasso, protection runes, feeding and taming, name tags, old names of mobs, and "clear_mobs".
#include <cmath>

#include "engine/content/inventory.h"
#include "engine/core/text.h"
#include "engine/forms/form.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

// `feed_tame` shows the form under this name and `register_naming` recognises the answer by it, so
// both must use this constant. The mob being named is not in the form; it waits in
// `naming_targets_` under the player's name.
constexpr std::string_view nametag_form = "mobs_nametag";
/// The longest name, in bytes.
constexpr std::size_t longest_nametag = 64;
/// A net breaks on its 17th capture, a lasso on its 101st.
constexpr int net_wear = 4000;
constexpr int lasso_wear = 650;
/// What a feeding heals.
constexpr double feeding_health = 4;
/// Passes of a child's growth; each feeding takes a tenth of those left.
constexpr double growing_up = 1200;
// Applied to what is left, not to the whole, so successive feedings each gain less.
constexpr double feeding_growth = 0.1;
/// Around each player, for "clear_mobs".
constexpr double clearing_radius = 28;

/// The part of a mob's name after the colon.
std::string_view own_name(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

/// Stands for an older name of a mob: as it wakes, it hands its state to a mob of the new name and goes.
class AliasEntity : public Entity {
public:
    AliasEntity(Objects& objects, std::string new_name) : objects_(objects), new_name_(std::move(new_name)) {
        ObjectProperties body = *properties;
        body.physical = false;
        body.static_save = false;
        properties.set(std::move(body));
    }

    void on_activate(const Value& state, double /*seconds_away*/) override {
        state_ = state;
        if (objects_.is_registered(new_name_)) {
            objects_.add_entity(new_name_, position(), state);
        }
        remove();
    }
    Value save() const override { return state_; }

private:
    Objects& objects_;
    std::string new_name_;
    Value state_;
};

}  // namespace

// Registers two items for one mob: the plain egg under the mob's own name, which makes a new mob,
// and a "_set" item, which restores a captured one. Both share one placing routine. `addegg` of 1
// draws the background through an egg-shaped mask; other values use the background as the picture.
void Mobs::register_egg(const std::string& mob, const std::string& description, const std::string& background,
                        int addegg, bool no_creative) {
    const std::string image =
        addegg == 1 ? "mobs_chicken_egg.png^(" + background + "^[mask:mobs_chicken_egg_overlay.png)"
                    : background;
    // Builds the handler for either item. The name is captured by value because the handler
    // outlives this call.
    const auto place = [this, mob](bool carries_mob) {
        return [this, mob, carries_mob](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
            // The node pointed at gets the click first; if it handles it, nothing is placed.
            if (!pointed.is_node() || actions.rightclick_node(stack, placer, pointed)) {
                return;
            }
            if (world.is_protected(pointed.above, placer.player_name()) || !objects.is_registered(mob)) {
                return;
            }
            // The limit is tested here for plain eggs alone, so a captured mob is not turned away
            // by this check.
            if (!carries_mob && config.mob_active_limit > 0 && active_mobs >= config.mob_active_limit) {
                placer.send_chat(translate("Active Mob Limit Reached!") +
                                 fmt::format("  ({} / {})", active_mobs, config.mob_active_limit));
                return;
            }
            // A carried state that cannot be deserialized falls back to an empty one, which is
            // also what a plain egg passes.
            const Value state =
                carries_mob ? deserialize(stack.meta.get_string("")).value_or(Value{}) : Value{};
            const ObjectRef added = objects.add_entity(mob, pointed.above.offset(0, 1, 0).center(), state);
            auto* placed = added.as<MobClass>();
            // The mob may be refused or may remove itself while activating. Returning before
            // `take` leaves the item in the player's hand.
            if (!placed || placed->is_removed()) {
                return;
            }
            // Whoever places the mob becomes its owner, even if a captured one belonged to
            // somebody else. Sneaking with a plain egg leaves the mob wild; with a captured one it
            // makes no difference. Monsters are never claimed here.
            if (placed->type() != "monster" && (carries_mob || !placer.controls().sneak)) {
                placed->own.owner = placer.player_name();
                placed->own.tamed = true;
                placed->own.static_save = true;
                placed->apply_record();
                placed->update_tag();
            }
            // A carried mob is used up in creative mode too, or one item could place the same mob
            // repeatedly.
            if (carries_mob || !is_creative(placer.player_name())) {
                stack.take();
            }
        };
    };
    Groups groups = {{"spawn_egg", 1}};
    if (no_creative) {
        groups.set("not_in_creative_inventory", 1);
    }
    content.register_item(
        mob,
        {.description = description, .inventory_image = image, .groups = groups, .on_place = place(false)});
    // The suffix must match the one in `captured`. The stack is limited to one because each item
    // holds the state of its own mob.
    content.register_item(mob + "_set", {.description = translate("@1 (Tamed)", description),
                                         .inventory_image = image,
                                         .groups = {{"spawn_egg", 2}, {"not_in_creative_inventory", 1}},
                                         .stack_max = 1,
                                         .on_place = place(true)});
}

// Pairs with the placing handler in `register_egg`, which reads the same metadata entry back. The
// mob must still exist, so callers do this before `remove_mob`.
ItemStack Mobs::captured(const MobClass& mob) const {
    ItemStack stack(std::string(mob.entity_name()) + "_set", 1);
    // The whole of it, as it is now: its saved state is the same text.
    stack.meta.set_string("", mob.staticdata());
    return stack;
}

namespace {

/// Into the main list if there is room, else at the actor's feet.
void give(Objects& objects, Actor& actor, const ItemStack& stack) {
    Inventory* inventory = actor.find_inventory();
    // The room test is for the whole stack, so it is never split between inventory and ground. An
    // actor with no inventory gets the item dropped.
    if (inventory && inventory->room_for_item("main", stack)) {
        inventory->add_item("main", stack);
    } else {
        objects.add_item(actor.position(), stack);
    }
}

}  // namespace

// Takes the mob with no roll, tool, ownership or room check; a full inventory just means that the
// item lands at the clicker's feet.
void Mobs::force_capture(MobClass& mob, Actor& clicker) {
    give(objects, clicker, captured(mob));
    mob.mob_sound("default_place_node_hard");
    remove_mob(mob, true);
}

// Tries a capture with the bare hand, a net or a lasso. It gives the default result when the
// attempt is refused or missed, `used` alone when there is no room or the chance is 0, and `used`
// with the item on success.
Mobs::CaptureResult Mobs::capture_mob(MobClass& mob, Actor& clicker, std::optional<int> chance_hand,
                                      std::optional<int> chance_net, std::optional<int> chance_lasso,
                                      std::optional<bool> force_take, const std::string& replacewith) {
    Inventory* inventory = clicker.find_inventory();
    if (!clicker.is_player() || !inventory) {
        return {};
    }
    const std::string item = replacewith.empty() ? std::string(mob.entity_name()) : replacewith;
    ItemStack tool = clicker.wielded_item();
    const std::string& tool_name = tool.name();
    // Anything else in the hand is not a capture, and the click is left for the caller to treat
    // otherwise.
    if (!tool.empty() && tool_name != "mobs:net" && tool_name != "mobs:lasso") {
        return {};
    }
    // An absent optional does not equal false, so leaving `force_take` out skips the ownership
    // checks just as true does. An explicit false turns them on.
    const bool only_own = force_take == false;
    if (only_own && mob.field(&MobFields::tamed) == false) {
        clicker.send_chat(translate("Not tamed!"));
        return {};
    }
    const std::string& owner = mob.value(&MobFields::owner);
    if (only_own && !clicker.has_privilege("protection_bypass") && owner != clicker.player_name()) {
        clicker.send_chat(translate("@1 is owner!", owner));
        return {};
    }
    // Comes before the wear and the roll, so a full inventory costs the player neither.
    if (!inventory->room_for_item("main", ItemStack(item, 1))) {
        return {.used = true};
    }
    std::optional<int> chance = chance_hand;
    if (tool_name == "mobs:net" || tool_name == "mobs:lasso") {
        chance = tool_name == "mobs:net" ? chance_net : chance_lasso;
        // Wear is charged before the chance is looked at, so a miss costs as much as a catch.
        // `tool` is a local stack and has to be put back into the hand for the wear to count.
        content.add_wear(tool, tool_name == "mobs:net" ? net_wear : lasso_wear);
        clicker.set_wielded_item(tool);
    }
    // An absent chance and a chance of 0 both mean no capture, but differ in the answer: the first
    // gives the default result, the second reports the click as used.
    if (!chance) {
        return {};
    }
    if (*chance == 0) {
        return {.used = true};
    }
    // The roll is from 1 to 100 inclusive: a chance of 5 succeeds on 1 to 5, and 100 cannot miss.
    if (random.integer(1, 100) > *chance) {
        clicker.send_chat(translate("Missed!"));
        mob.mob_sound("mobs_swing");
        return {};
    }
    // The state has to be read into the item before the mob is removed below. A replacement item
    // carries nothing of the mob.
    const ItemStack given = replacewith.empty() ? captured(mob) : ItemStack(replacewith, 1);
    give(objects, clicker, given);
    mob.mob_sound("default_place_node_hard");
    remove_mob(mob, true);
    return {.used = true, .given = given};
}

// Returns true whenever a rune is in hand, even if it is refused, so the caller can tell that the
// click was meant as protection. False means that no rune was held.
bool Mobs::protect(MobClass& mob, Actor& clicker) {
    ItemStack rune = clicker.wielded_item();
    const bool second = rune.name() == "mobs:protector2";
    if (rune.name() != "mobs:protector" && !second) {
        return false;
    }
    if (!mob.is_tamed()) {
        clicker.send_chat(translate("Not tamed!"));
        return true;
    }
    const int level = mob.value(&MobFields::protection);
    // Level 0 accepts either rune, level 1 accepts the second alone, and level 2 accepts neither.
    // A refusal comes before the rune is taken.
    if ((level > 0 && !second) || (level == 2 && second)) {
        clicker.send_chat(translate("Already protected!"));
        return true;
    }
    if (!is_creative(clicker.player_name())) {
        rune.take();
        clicker.set_wielded_item(rune);
    }
    mob.own.protection = second ? 2 : 1;
    if (second) {
        mob.own.fire_damage = 0.0;
    }
    const Vec3 pos = mob.position();
    // Half a node above the bottom of the collision box: with a `min.y` of -1 the particles start
    // 0.5 below the mob's position.
    effect(pos.offset(0, mob.value(&MobFields::collisionbox).min.y + 0.5, 0), 25, "mobs_protect_particle.png",
           0.5, 4, 2, 15);
    mob.mob_sound("mobs_spell");
    mob.update_tag();
    return true;
}

// Tries three uses of a click in turn: feeding, naming with a tag, and listing what the mob
// follows. True means that the click was used up; the listing returns false, so the caller may
// still act on it.
bool Mobs::feed_tame(MobClass& mob, Actor& clicker, int feed_count, bool breed, bool tame) {
    const auto& follow = mob.field(&MobFields::follow);
    if (follow && mob.follow_holding(clicker)) {
        if (!is_creative(clicker.player_name())) {
            ItemStack food = clicker.wielded_item();
            food.take();
            clicker.set_wielded_item(food);
        }
        mob.own.health = std::min(mob.health_value() + feeding_health, mob.value(&MobFields::hp_max));
        if (mob.own.child == true) {
            const double timer = mob.value(&MobFields::hornytimer);
            // From 0 the count jumps to 120, from 600 to 660. Rounding down keeps it whole, so
            // within the last nine passes a feeding no longer speeds growth: 1195 gives 1195.5,
            // and so 1195. A child returns here, and its meals do not count towards taming.
            mob.own.hornytimer = std::floor(timer + (growing_up - timer) * feeding_growth);
            return true;
        }
        const int fed = mob.value(&MobFields::food) + 1;
        mob.own.food = fed;
        mob.own.breed_countdown = feed_count - fed;
        // With a `feed_count` of 8, the eighth meal lands here and the count begins again at 0.
        if (fed >= feed_count) {
            mob.own.food = 0;
            mob.own.breed_countdown.reset();
            // A count above 0 means that a mating cycle is still running, and feeding must not
            // restart it. `breed` sets it back to 0 at the end.
            if (breed && mob.value(&MobFields::hornytimer) == 0) {
                mob.own.horny = true;
            }
            if (tame) {
                if (mob.field(&MobFields::tamed) == false) {
                    clicker.send_chat(translate("@1 has been tamed!", own_name(mob.entity_name())));
                }
                mob.own.tamed = true;
                mob.own.static_save = true;
                // An existing owner is kept, so feeding another player's mob does not transfer it.
                if (mob.value(&MobFields::owner).empty()) {
                    mob.own.owner = clicker.player_name();
                }
                mob.apply_record();
            }
            mob.mob_sound(mob.value(&MobFields::sounds).random);
        }
        mob.update_tag();
        return true;
    }
    if (clicker.wielded_item().name() == "mobs:nametag" &&
        (mob.owner_name() == clicker.player_name() || clicker.has_privilege("protection_bypass"))) {
        if (Player* player = clicker.as_player()) {
            // Remembers which mob the answer is for; a later form for the same player replaces it.
            // The tag is not spent until `receive_name` has a name to apply.
            naming_targets_[player->player_name()] = mob.ref();
            player->show_form(
                std::string(nametag_form),
                Form({8, 4})
                    .field({0.5, 1, 7, 1}, "name", translate("Enter name:"), mob.value(&MobFields::nametag))
                    .exit_button({2.5, 2.5, 3, 1}, "mob_rename", translate("Rename")));
        }
        return true;
    }
    if (follow && clicker.controls().sneak) {
        std::string listed;
        for (const std::string& item : *follow) {
            // The message already puts "- " before the first item, so just the later ones bring
            // their own: "a" and "b" become "a", then "- b" on a new line.
            listed += listed.empty() ? item : "\n- " + item;
        }
        clicker.send_chat(translate("@1 follows:\n- @2", own_name(mob.entity_name()), listed));
    }
    return false;
}

void Mobs::receive_name(Player& player, const Fields& fields) {
    const std::string name = fields.get("name");
    if (name.empty()) {
        return;
    }
    const auto target = naming_targets_.find(player.player_name());
    // Without a remembered mob there is nothing to name, so fields that no shown form led to are
    // ignored.
    if (target == naming_targets_.end()) {
        return;
    }
    // The tag is taken from the hand as it is now, whatever was held when the form opened.
    ItemStack tags = player.wielded_item();
    if (tags.name() != "mobs:nametag") {
        return;
    }
    if (auto* mob = target->second.as<MobClass>()) {
        // Cut between characters, never inside one.
        mob->own.nametag = std::string(truncate_utf8(name, longest_nametag));
        mob->apply_record();
        mob->update_tag();
        if (!is_creative(player.player_name())) {
            tags.take();
            player.set_wielded_item(tags);
        }
    }
    // Forgotten even if the mob has gone, so one form gives at most one renaming. The earlier
    // returns keep the entry, and the player can send the form again.
    naming_targets_.erase(target);
}

// Does nothing if the old name still belongs to a registered entity. Otherwise items are
// redirected by the content alias, while entities get an `AliasEntity` that converts them as they
// wake.
void Mobs::alias_mob(const std::string& old_name, const std::string& new_name) {
    if (objects.is_registered(old_name)) {
        return;
    }
    content.register_alias(old_name, new_name);
    objects.register_entity<AliasEntity>(old_name, std::ref(objects), new_name);
}

int Mobs::clear_mobs() {
    int removed = 0;
    for (const Player* player : players.all()) {
        for (const ObjectRef& ref : objects.in_radius(player->position(), clearing_radius)) {
            auto* mob = ref.as<MobClass>();
            // A mob near two players is gone by the time the second one's are looked at.
            if (mob && !mob->is_removed() && !mob->is_tamed()) {
                remove_mob(*mob, true);
                ++removed;
            }
        }
    }
    return removed;
}

// Returning false for other forms leaves them to the other handlers. Dropping the entry on leaving
// keeps the map from holding players who have gone.
void Mobs::register_naming() {
    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        if (form != nametag_form) {
            return false;
        }
        receive_name(player, fields);
        return true;
    });
    players.on_leave.add([this](Player& player) { naming_targets_.erase(player.player_name()); });
    commands.register_command(
        "clear_mobs",
        {
            .params = "<text>",
            .description = translate("Remove untamed mobs from around players."),
            .privileges = {"server"},
            .run = [this](Actor&, const std::string&) { return translate("@1 mobs removed.", clear_mobs()); },
        });
}

}  // namespace tessalune::mobs
