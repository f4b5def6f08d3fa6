// What players do to creatures with items: spawn eggs, captured creatures, mounting, capture, feeding and
// taming, the protection gem, the name tag with its form, and the command "force_tame".
#include <fmt/format.h>

#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

constexpr std::string_view egg_base = "brannock_spawn_egg_base.png";
constexpr std::string_view egg_overlay = "brannock_spawn_egg_overlay.png";
/// Colours of six hexadecimal digits get this alpha.
constexpr std::string_view egg_alpha = "d9";
/// A name tag holds at most so many bytes.
constexpr std::size_t longest_name = 64;
constexpr double force_tame_reach = 40;
// A captor's wear may reach this value exactly; one point more and the tool is gone.
constexpr int most_wear = 65535;

// Goes by length alone: "ff8800" becomes "ff8800d9", while a colour of eight digits keeps the
// alpha it brings.
std::string with_alpha(const std::string& colour) {
    return colour.size() == 6 ? colour + std::string(egg_alpha) : colour;
}

/// Where a node would go: into the pointed node if it can be built over, else in front of it.
Pos placement(const World& world, const PointedThing& pointed) {
    return world.node(pointed.under).def().buildable_to ? pointed.under : pointed.above;
}

// Changes a local copy of the stack, so without the write back at the end the actor would keep the
// item.
void take_one(Actor& actor) {
    ItemStack stack = actor.wielded_item();
    stack.take();
    actor.set_wielded_item(stack);
}

/// The longest beginning of the text within the limit that ends on a whole character.
std::string cut_name(std::string text) {
    if (text.size() <= longest_name) {
        return text;
    }
    // `text[end]` is the first byte to be cut off. If it continues a UTF-8 character (10xxxxxx),
    // the cut would split that character, so the end moves back to its leading byte, which goes
    // too. With 63 ASCII bytes and one two-byte character, byte 64 is a continuation, the end
    // becomes 63 and the whole character is dropped.
    std::size_t end = longest_name;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

// The field must stay "name", since `receive_nametag` reads the answer under that key.
Form nametag_form_for(const Creature& self) {
    Form form({8, 4});
    form.field({0.5, 1, 7.5, 0}, "name", "Enter name:", self.nametag);
    form.exit_button({2.5, 3.5, 3, 1}, "mob_rename", "Rename");
    return form;
}

}  // namespace

void Brannock::register_items() {
    content.register_item(
        protection_gem, {.description = "Protection Gem", .inventory_image = "brannock_protection_gem.png"});
    content.register_item(
        nametag_item,
        {.description = "Name Tag", .inventory_image = "brannock_nametag.png", .groups = {{"flammable", 2}}});
    recipes.shapeless(ItemStack(protection_gem), {"default:diamond"});
    // Two of the ingredients belong to these packages, so without both there is no recipe for the
    // tag, though the item itself still exists.
    if (packages.is_installed("dye") && packages.is_installed("farming")) {
        recipes.shapeless(ItemStack(nametag_item), {"default:paper", "dye:black", "farming:string"});
    }
}

void Brannock::register_spawn_egg(const std::string& mob, const std::string& col1, const std::string& col2,
                                  std::string inventory_image) {
    // "moor:hare" gives "moor:spawn_hare"; a name without a colon, "hare", gives
    // "brannock:spawn_hare".
    const auto colon = mob.find(':');
    const std::string name = colon == std::string::npos
                                 ? "brannock:spawn_" + mob
                                 : mob.substr(0, colon) + ":spawn_" + mob.substr(colon + 1);
    // Two colours win over an image that was passed in. Each of the two pictures is drawn plain
    // and then covered by a tinted copy of itself, the base first and the overlay on top.
    if (!col1.empty() && !col2.empty()) {
        inventory_image = fmt::format("{0}^({0}^[colorize:#{1})^{2}^({2}^[colorize:#{3})", egg_base,
                                      with_alpha(col1), egg_overlay, with_alpha(col2));
    }
    content.register_item(name,
                          {.description = "Spawn " + get_name_proper(mob),
                           .inventory_image = std::move(inventory_image),
                           .stack_max = 99,
                           .on_place = [this, mob](ItemStack& stack, Actor&, const PointedThing& pointed) {
                               // Looked up when the egg is used, not when it is registered, so an
                               // egg may be registered before its creature. Until the entity
                               // exists, placing does nothing and costs nothing.
                               const gantrell::KitDef* def = kit.find_def(mob);
                               if (!pointed.is_node() || !objects.is_registered(mob)) {
                                   return;
                               }
                               // Raises the origin by the depth of the box below it: with a bottom
                               // at -0.4 the creature is added 0.4 above the node's centre, and
                               // its feet are level with that centre.
                               const double lift = def ? std::abs(def->properties.collision_box.min.y) : 0;
                               objects.add_entity(mob, placement(world, pointed).center().offset(0, lift, 0));
                               if (!creative_mode) {
                                   stack.take();
                               }
                           }});
}

void Brannock::register_set(const std::string& mob, std::string background, bool mask) {
    // Unlike a spawn egg, this needs the entity registered beforehand; called too early, it leaves
    // no item for `capture_mob` to hand out.
    if (!objects.is_registered(mob)) {
        return;
    }
    const std::string image =
        mask ? fmt::format("{}^({}^[mask:{})", egg_base, background, egg_overlay) : std::move(background);
    // `capture_mob` builds the same "_set" name from the entity's name, so the two must change
    // together.
    content.register_item(
        mob + "_set", {.description = get_name_proper(mob) + " (Captured)",
                       .inventory_image = image,
                       .groups = {{"not_in_creative_inventory", 1}},
                       .stack_max = 1,
                       .on_place = [this, mob](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
                           // The pointed node gets the click first; if it uses it, the creature
                           // stays in the item.
                           if (!pointed.is_node() || actions.rightclick_node(stack, placer, pointed)) {
                               return;
                           }
                           const Pos pos = placement(world, pointed);
                           if (world.is_protected(pos, placer.player_name())) {
                               return;
                           }
                           // A state that does not read starts the creature afresh.
                           const Value state =
                               deserialize(stack.meta.get_string("staticdata")).value_or(Value());
                           objects.add_entity(mob, pos.above().center(), state);
                           // Taken in creative mode too, because the item holds one saved creature
                           // and keeping it would allow copies of the same one.
                           stack.take();
                       }});
}

bool mount(Creature& self, Player& clicker) {
    if (self.driver || self.child || !self.layer.attach) {
        return true;
    }
    // The old behaviours and status are cleared away before the seating, so that whatever `attach`
    // sets or queues for the ride is not wiped.
    self.clear_queue_high();
    self.set_status("ridden");
    self.layer.attach(self, clicker);
    return false;
}

// The checks run from free to costly: every refusal up to the room check leaves the tool
// untouched, and from the wear on an attempt costs even when it fails.
Captured capture_mob(Creature& self, Actor& clicker, std::string_view capture_tool,
                     std::optional<int> capture_chance, int wear, bool force_take) {
    Inventory* inventory = clicker.find_inventory();
    if (!clicker.is_player() || !inventory) {
        return {};
    }
    ItemStack tool = clicker.wielded_item();
    if (tool.name() != capture_tool) {
        return {};
    }
    if (!self.tamed) {
        clicker.send_chat("Mob is not tamed.");
        return {};
    }
    // `force_take` waives only the ownership; an untamed creature has already been refused above.
    if (clicker.player_name() != self.owner && !force_take) {
        clicker.send_chat("Mob is owned by " + self.owner);
        return {};
    }
    const ItemStack caught(std::string(self.entity_name()) + "_set");
    if (!inventory->room_for_item("main", caught)) {
        return {.handled = true};
    }
    if (!capture_tool.empty()) {
        // The sum decides: a wear of 60000 plus 5535 gives 65535 and the tool survives, plus 5536
        // it breaks.
        const int worn = tool.wear() + wear;
        if (worn > most_wear) {
            tool.clear();
        } else {
            tool.set_wear(worn);
        }
        clicker.set_wielded_item(tool);
    }
    if (!capture_chance) {
        return {};
    }
    if (*capture_chance <= 0) {
        return {.handled = true};
    }
    // The roll is 1 to 100 inclusive, so a chance of 30 catches on 1 to 30, and 100 or more always
    // catches.
    if (self.random.integer(1, 100) > *capture_chance) {
        return {};
    }
    ItemStack stack = caught;
    // The state must be saved while the creature still exists; the item's `on_place` reads it back
    // from this same key.
    stack.meta.set_string("staticdata", serialize(self.save()));
    // The earlier check used an item without the saved state. Should this one not fit, it is
    // dropped at the clicker's position, so the creature is not lost.
    if (inventory->room_for_item("main", stack)) {
        inventory->add_item("main", stack);
    } else {
        self.objects.add_item(clicker.position(), stack);
    }
    self.remove();
    // The stack has already been handed over and is returned for information; a caller that adds
    // it again would double the creature.
    return {.stack = stack};
}

void green_burst(gantrell::KitEntity& self, Vec3 center, std::string_view texture) {
    // The burst fills a cube around the centre, sized by the box's half-width and not by its
    // height.
    const double r = self.def.properties.collision_box.max.x;
    self.effects.add_particles({.amount = 16,
                                .time = 0.25,
                                .pos = {center.offset(-r, -r, -r), center.offset(r, r, r)},
                                .acceleration = {{0, 0.25, 0}, {0, -0.25, 0}},
                                .lifetime = {0.75, 1},
                                .size = 4.0,
                                .glow = 16,
                                .texture = std::string(texture)});
}

void feed_tame(Creature& self, Actor& clicker, int feed_count, bool tame, bool breed) {
    if (!follow_holding(self, clicker.ref())) {
        return;
    }
    // Keeps the division below from meeting zero; a count of 0 or less acts as 1, so one item is
    // enough.
    feed_count = std::max(feed_count, 1);
    if (!self.layer.creative_mode) {
        take_one(clicker);
    }
    // Each item heals an equal share: with 20 health and a count of 5 it is 4, and the fifth item
    // goes on to taming and breeding.
    self.heal(self.max_hp / feed_count);
    self.set_food(self.food + 1);
    if (self.food < feed_count) {
        return;
    }
    // The count starts again even if neither taming nor breeding follows.
    self.set_food(0);
    if (tame && !self.tamed) {
        self.set_owner(clicker.player_name());
        clicker.send_chat(get_name_proper(self.entity_name()) + " has been tamed!");
        self.clear_queue_high();
        green_burst(self, self.position());
    }
    // The feeding that tames can also start breeding, as both are tested in one call. The timer
    // must be exactly 0, so breeding code that counts it down has to end on 0 and not beside it.
    if (breed && !self.child && !self.breed_mode && self.breed_timer == 0) {
        self.breed_mode = true;
        green_burst(self, self.position(), "heart.png");
    }
}

// True means that the gem took up the click, even where protection was refused, so a handler can
// stop there.
bool protect(Creature& self, Actor& clicker, bool force_protect) {
    if (clicker.wielded_item().name() != protection_gem) {
        return false;
    }
    const std::string name = get_name_proper(self.entity_name());
    if (!self.tamed && !force_protect) {
        clicker.send_chat(name + " is not tamed");
        return true;
    }
    if (self.is_protected) {
        clicker.send_chat(name + " is already protected");
        return true;
    }
    // Reached only after both refusals, so a gem is spent only on a creature that becomes
    // protected.
    if (!self.layer.creative_mode) {
        take_one(clicker);
    }
    self.set_protected(true);
    green_burst(self, self.position().offset(0, self.def.properties.collision_box.min.y + 1, 0));
    return true;
}

void nametag(Creature& self, Actor& clicker, bool force_name) {
    if (!force_name && clicker.player_name() != self.owner) {
        return;
    }
    Player* player = clicker.as_player();
    const ItemStack tag = clicker.wielded_item();
    if (!player || tag.name() != nametag_item) {
        return;
    }
    // One entry a player: opening the form on another creature replaces the first. The creature is
    // kept as a handle because it may be gone by the time the answer comes.
    self.layer.renames_[player->player_name()] = {self.ref(), tag};
    player->show_form(std::string(nametag_form), nametag_form_for(self));
}

void Brannock::receive_nametag(Player& player, const Fields& fields) {
    const std::optional<std::string> text = fields.find("name");
    const auto pending = renames_.find(player.player_name());
    // The tag must still be in hand when the form is sent; otherwise the entry stays and nothing
    // changes.
    if (!text || pending == renames_.end() || player.wielded_item().name() != nametag_item) {
        return;
    }
    const std::string name = cut_name(*text);
    if (auto* creature = pending->second.creature.as<Creature>()) {
        creature->set_nametag(name);
        activate_nametag(*creature);
        // An empty text clears the name without using up a tag, and a creature that no longer
        // exists costs none either.
        if (!name.empty() && !creative_mode) {
            take_one(player);
        }
    }
    // Ends the request, so sending the same form twice cannot rename again or take a second tag.
    renames_.erase(pending);
}

void Brannock::register_force_tame() {
    commands.register_command(
        "force_tame",
        {.description = "tame pointed gantrell mob",
         .privileges = {"server", "creative"},
         .run = [this](Actor& caller, const std::string& /*params*/) -> std::string {
             Player* player = caller.as_player();
             if (!player) {
                 return {};
             }
             const Vec3 eye = player->eye_position();
             const Vec3 end = eye + player->look_dir() * force_tame_reach;
             for (const PointedThing& hit : objects.raycast(eye, end, {.objects = true, .liquids = false})) {
                 if (hit.is_node()) {
                     return "You must be pointing at a mob.";
                 }
                 // Players on the ray, the caller included, are passed over; the first node or
                 // other object decides the answer.
                 if (!hit.object || hit.object.as<Player>()) {
                     continue;
                 }
                 auto* creature = hit.object.as<gantrell::KitEntity>();
                 if (!creature) {
                     return "This command only works on gantrell mobs";
                 }
                 // A creature of the layer holds working copies in fields, which `set_owner`
                 // updates with the memory. A plain kit entity has only the memory, so the same
                 // two keys are written directly.
                 if (auto* layered = dynamic_cast<Creature*>(creature)) {
                     layered->set_owner(player->player_name());
                 } else {
                     creature->remember("tamed", true);
                     creature->remember("owner", player->player_name());
                 }
                 // Drops what it was doing, such as a hunt of its new owner.
                 creature->clear_queue_high();
                 green_burst(*creature, creature->position());
                 return get_name_proper(creature->entity_name()) + " has been tamed!";
             }
             return {};
         }});
}

}  // namespace tessalune::brannock
