/*
 * Registers the animals' products, the thrown eggs' entities and the package's recipes, and holds
 * the handlers that run when a player uses them. Two tables, of meats and of eggs, drive most of
 * the registration. Guano goes round in a circle: a punch with an empty bucket lifts the node and
 * notes the bucket's kind in the metadata, and using the full bucket gives that kind back. A
 * nametag opens a form on use, and the name is written only when the fields come back, with a
 * shared set of player names linking the two steps. The callbacks hold the package by reference,
 * so it must outlive them.
 */
#include "mods/ferrowen/items.h"

#include <memory>
#include <set>

#include "mods/ferrowen/ferrowen.h"

namespace tessalune::ferrowen {
namespace {

// What a guano bucket turns into if it carries no "original_item", and what is left of a bucket of
// milk.
constexpr std::string_view empty_bucket = "bucket:bucket_empty";
constexpr std::string_view rename_form = "ferrowen:set_name";
constexpr int fertilizer_reach = 5;
constexpr int hatch_chance = 3;

// One row gives a raw item, a cooked item and the cooking recipe between them. Item names stand
// without the "ferrowen:" prefix, which full() adds. cooked_hp is what the cooked item passes to
// item_eat; raw meat always passes 1.
struct Meat {
    std::string_view raw, raw_description, cooked, cooked_description, cooked_image;
    int cooked_hp;
};

// Both register_items and register_recipes walk this table, so a new row needs no other code here.
// The cooked image has its own column because it can differ from the item: "venison_raw_cooked" is
// drawn with "ferrowen_venison_cooked.png".
constexpr Meat meats[] = {
    {"beef_raw", "Raw Beef", "beef_cooked", "Steak", "beef_cooked", 8},
    {"mutton_raw", "Raw Mutton", "mutton_cooked", "Cooked Mutton", "mutton_cooked", 6},
    {"rat_raw", "Raw Rat", "rat_cooked", "Cooked Rat", "rat_cooked", 2},
    {"porkchop_raw", "Raw Porkchop", "porkchop_cooked", "Cooked Porkchop", "porkchop_cooked", 7},
    {"poultry_raw", "Raw Poultry", "poultry_cooked", "Cooked Poultry", "poultry_cooked", 6},
    {"venison_raw", "Raw Venison", "venison_raw_cooked", "Venison Steak", "venison_cooked", 10},
};

// Unlike in Meat, item and hatches are full names with their prefix, while image lacks ".png". The
// thrown entity's name is built from hatches, so no two rows may share it.
struct Egg {
    std::string_view item, description, image, hatches;
};

// Must have static storage: each egg's on_use callback keeps a reference to its row.
constexpr Egg eggs[] = {
    {"ferrowen:chicken_egg", "Chicken Egg", "ferrowen_egg", "ferrowen:chicken"},
    {"ferrowen:turkey_egg", "Turkey Egg", "ferrowen_egg", "ferrowen:turkey"},
    {"ferrowen:song_bird_egg", "Song Bird Egg", "ferrowen_song_bird_egg", "ferrowen:bird"},
};

std::string full(std::string_view name) {
    return fmt::format("ferrowen:{}", name);
}

/// A thrown egg: it breaks at the first thing it hits, and now and then a young one comes out.
class ThrownEgg : public Entity {
public:
    // The arguments come from register_entity in register_egg: the animal to hatch and the
    // finished texture file name.
    ThrownEgg(Ferrowen& package, std::string hatches, const std::string& image)
        : package_(package), hatches_(std::move(hatches)) {
        // The egg is physical because on_step does nothing until a collision is reported. It is
        // not saved with the world, so an egg in flight does not come back after a reload.
        properties.set({
            .hp_max = 1,
            .physical = true,
            .collision_box = {{-0.1, -0.1, -0.1}, {0.1, 0.1, 0.1}},
            .visual = Visual::sprite,
            .textures = {image},
            .visual_size = {0.5, 0.5, 0.5},
            .static_save = false,
        });
    }

    // Runs every step but acts once: the first collision breaks the egg, and the is_removed check
    // keeps a removed egg from breaking again.
    void on_step(double /*dtime*/, const MoveResult& move) override {
        if (move.collisions.empty() || is_removed()) {
            return;
        }
        // Only the first collision counts, even if the step brought several. A node gets fragments
        // and an object gets a punch, but the roll for a young one follows in either case.
        const Collision& hit = move.collisions.front();
        const Vec3 pos = position();
        if (hit.type == Collision::Type::node) {
            package_.effects.add_particles({
                .amount = 6,
                .time = 0.1,
                .pos = {pos.offset(-7 / 16.0, -5 / 16.0, -7 / 16.0),
                        pos.offset(7 / 16.0, -5 / 16.0, 7 / 16.0)},
                .velocity = {{-1, 2, -1}, {1, 5, 1}},
                .acceleration = Vec3{0, -9.8, 0},
                .collides = true,
                .removed_on_collision = true,
                .texture = "ferrowen_egg_fragment.png",
            });
        } else if (hit.object && !hit.object->is_removed()) {
            // One point of "fleshy" damage, dealt in the egg's own name and not the thrower's.
            const ToolCapabilities blow{.full_punch_interval = 0.1, .damage_groups = {{"fleshy", 1}}};
            hit.object->punch(*this, 2.0, blow);
        }
        // One egg in three hatches on average; each egg rolls for itself. It hatches at the
        // position read before the egg is removed.
        if (package_.random.one_in(hatch_chance)) {
            hatch(pos);
        }
        remove();
    }

private:
    void hatch(Vec3 pos) {
        // Null if the entity could not be added or is not an Animal; the egg then breaks without a
        // young one.
        auto* young = package_.objects.add_entity(hatches_, pos).as<Animal>();
        if (!young) {
            return;
        }
        // The size is set before initialize_api, so that the set-up runs with the young one's 0.7
        // already in place.
        young->growth_scale = 0.7;
        young->initialize_api();
        young->protect_from_despawn();
    }

    Ferrowen& package_;
    std::string hatches_;
};

// The egg starts 1.5 above the thrower's position and slows as it flies. With a level look along
// +x, (1, 0, 0), the velocity is (19, 0, 0) and the acceleration (-3, -9, 0): after one second it
// moves at (16, -9, 0). On flat ground it lands after about 0.6 seconds, some ten nodes away.
void throw_egg(Ferrowen& package, const Egg& egg, ItemStack& stack, Actor& thrower) {
    const Vec3 pos = thrower.position();
    package.effects.play_sound({"default_place_node_hard", 1.0}, {.pos = pos, .max_hear_distance = 5});
    const Vec3 look = thrower.look_dir();
    // Must be spelled as in register_egg, which registers the entity under this name:
    // "ferrowen:chicken" gives "ferrowen:chicken_egg_entity".
    const std::string entity = fmt::format("{}_egg_entity", egg.hatches);
    if (const ObjectRef thrown = package.objects.add_entity(entity, pos.offset(0, 1.5, 0))) {
        thrown->set_velocity(look * 19);
        thrown->set_acceleration({-3 * look.x, -9, -3 * look.z});
    }
    stack.take();
}

// Makes three things from one row: the egg that is thrown on use, its fried form with the cooking
// recipe, and the entity that flies. The callback captures the row by reference, so never pass a
// temporary Egg.
void register_egg(Ferrowen& package, const Egg& egg) {
    const std::string image = fmt::format("{}.png", egg.image);
    package.content.register_item(
        egg.item,
        {
            .description = std::string(egg.description),
            .inventory_image = image,
            .groups = {{"food_egg", 1}, {"flammable", 2}},
            .on_use = [&package, &egg](ItemStack& stack, Actor& user,
                                       const PointedThing&) { throw_egg(package, egg, stack, user); },
        });
    // For example "ferrowen:chicken_egg_fried". The fried image derives from the image column
    // instead, so chicken and turkey share "ferrowen_egg_fried.png".
    const std::string fried = fmt::format("{}_fried", egg.item);
    package.content.register_item(fried, {
                                             .description = fmt::format("Fried {}", egg.description),
                                             .inventory_image = fmt::format("{}_fried.png", egg.image),
                                             .groups = {{"food_egg", 1}, {"flammable", 2}},
                                             .on_use = package.actions.item_eat(4),
                                         });
    package.recipes.cooking(fried, std::string(egg.item));
    package.objects.register_entity<ThrownEgg>(fmt::format("{}_egg_entity", egg.hatches), std::ref(package),
                                               std::string(egg.hatches), image);
}

/// One stage on, if the node is a plant with numbered stages and not yet at its last.
void advance_growth(Ferrowen& package, Pos pos, const Node& node) {
    // The stage is read from the name's last character alone. "mod:crop_3" has the base
    // "mod:crop_"; with "mod:crop_1" and "mod:crop_2" registered, the node becomes "mod:crop_4" if
    // that exists.
    const std::string& name = node.name();
    if (name.empty()) {
        return;
    }
    const std::string base = name.substr(0, name.size() - 1);
    // Stages 1 and 2 must both exist, and the second must be plantlike, before the name counts as
    // a growing plant. This keeps out nodes that merely end in a digit.
    const NodeDef* second = package.content.find_node(base + "2");
    if (!package.content.find_node(base + "1") || !second || second->drawtype != DrawType::plantlike) {
        return;
    }
    const char last = name.back();
    // A last character that is no digit counts as stage 0, so the next stage is 1.
    const int stage = last >= '0' && last <= '9' ? last - '0' : 0;
    // Nothing is found past the last stage, and the plant stays as it is. The new node takes its
    // param2 from its own definition, or 0, and not from the old node.
    const NodeDef* next = package.content.find_node(fmt::format("{}{}", base, stage + 1));
    if (!next) {
        return;
    }
    package.world.set_node(pos, Node(*next, next->place_param2.value_or(0)));
    package.effects.add_particles({
        .amount = 6,
        .time = 0.1,
        .pos = {pos.center().offset(-0.5, -0.5, -0.5), pos.center().offset(0.5, 0.5, 0.5)},
        .velocity = {{-0.5, 0.5, -0.5}, {0.5, 1, 0.5}},
        .acceleration = {{0, 2, 0}, {0, 4, 0}},
        .lifetime = {0.5, 1},
        .size = {1, 2},
        .glow = 6,
        .texture = "pollimar_particle_green.png",
    });
}

// Gives back the bucket that collect_guano noted. The name is read first, since the assignment
// replaces the stack together with its metadata. It replaces the whole stack, which relies on the
// full bucket's stack_max of 1.
void empty_into(ItemStack& bucket) {
    const std::string original = bucket.meta.get_string("original_item");
    bucket = ItemStack(original.empty() ? std::string(empty_bucket) : original);
}

// Each early return leaves the bucket full; it is emptied only after guano was laid or plants were
// found.
void place_guano(Ferrowen& package, bool fertilize, ItemStack& stack, Actor& user,
                 const PointedThing& pointed) {
    if (pointed.type != PointedThing::Type::node) {
        return;
    }
    // A chest or a door takes the click, sneaking or not, as it does from the net.
    if (package.actions.rightclick_node(stack, user, pointed)) {
        return;
    }
    // The node in front of the face that was clicked, not the clicked node itself. Protection is
    // checked here, and the fertilizer's area is centred here.
    const Pos spot = pointed.above;
    if (package.world.is_protected(spot, user.player_name())) {
        return;
    }
    // With the setting on, the bucket feeds the plants around and lays no guano node. Finding no
    // plant costs nothing.
    if (fertilize) {
        const std::vector<Pos> plants = package.world.find_nodes_under_air(
            Area::around(spot, fertilizer_reach), {"group:grass", "group:plant", "group:flora"});
        if (plants.empty()) {
            return;
        }
        for (const Pos plant : plants) {
            advance_growth(package, plant, package.world.node(plant));
        }
        empty_into(stack);
        return;
    }
    // Only where a node may be built over: a torch or a rail in front stays, and so does the guano.
    if (!package.world.node(spot).def().buildable_to) {
        return;
    }
    package.world.set_node(spot, guano_node);
    empty_into(stack);
}

// Any item whose name holds both "bucket" and "empty" will do, so buckets of other mods work too.
// With anything else in hand the punch does nothing here.
void collect_guano(Ferrowen& package, Pos pos, Actor& puncher) {
    ItemStack wielded = puncher.wielded_item();
    const std::string name = wielded.name();
    if (name.find("bucket") == std::string::npos || name.find("empty") == std::string::npos) {
        return;
    }
    package.world.remove_node(pos);
    ItemStack filled{std::string(guano_bucket)};
    // Read back by empty_into, so that the player gets the same kind of bucket again.
    filled.meta.set_string("original_item", name);
    // A single bucket is swapped in the hand. From a stack one is taken, the rest goes back to the
    // hand, and the filled one is given separately, as it cannot stack with empty ones.
    if (wielded.count() <= 1) {
        puncher.set_wielded_item(filled);
        return;
    }
    wielded.take();
    puncher.set_wielded_item(wielded);
    package.actions.give(puncher, filled);
}

/// Player names with the renamer open. What they hold when they submit is what gets the name. Each world has
/// its own.
using PendingRenames = std::set<std::string, std::less<>>;

// Does nothing when used on an object, or by an actor that is no player. The form starts with the
// name the tag already has.
void open_renamer(PendingRenames& pending, ItemStack& stack, Actor& user, const PointedThing& pointed) {
    if (pointed.type == PointedThing::Type::object) {
        return;
    }
    Player* player = user.as_player();
    if (!player) {
        return;
    }
    // receive_rename ignores a submission from a player who is not in this set.
    pending.insert(player->player_name());
    Form form({8, 3});
    form.field({0.5, 0.5, 7, 1}, "name", "Enter name:", stack.meta.get_string("name"))
        .exit_button({2.5, 1.8, 3, 1}, "set_name", "Set Name");
    player->show_form(std::string(rename_form), form);
}

// Returns true for any submission of this form, even one it ignores, and false for other forms,
// which are left to other handlers.
bool receive_rename(PendingRenames& pending, Player& player, const std::string& form_name,
                    const Fields& fields) {
    if (form_name != rename_form) {
        return false;
    }
    const auto found = pending.find(player.player_name());
    if (found == pending.end()) {
        return true;
    }
    if (const std::optional<std::string> name = fields.find("name")) {
        // The stack is fetched anew, because the player may have changed hands since the form
        // opened. If it is no longer a nametag, the name is dropped.
        ItemStack wielded = player.wielded_item();
        if (wielded.name() == nametag_item) {
            // The name goes into the description too, so that the item shows it. The cut keeps
            // both within 64 bytes.
            const std::string cut = cut_name(*name);
            wielded.meta.set_string("name", cut);
            wielded.meta.set_string("description", cut);
            player.set_wielded_item(wielded);
        }
    }
    // Enter ends the renaming as closing does. Other submissions keep the entry, so the form can
    // send again.
    if (fields.quit() || fields.has("key_enter") || fields.has("key_enter_field")) {
        pending.erase(found);
    }
    return true;
}

/// A copied guide book keeps the chapters of the one that was copied.
void copy_chapters(ItemStack& crafted, const std::vector<ItemStack>& old_grid) {
    // Runs after every craft. The count tells a copy from a new book: the copying recipe yields 2
    // and the first recipe yields 1, which has no chapters to inherit.
    if (crafted.name() != guide_item || crafted.count() <= 1) {
        return;
    }
    for (const ItemStack& ingredient : old_grid) {
        if (ingredient.name() == guide_item) {
            crafted.meta.set_string("chapters", ingredient.meta.get_string("chapters"));
            return;
        }
    }
}

}  // namespace

// Assumes UTF-8. With a limit of 64, 63 ASCII letters and a two-byte "é" make 65 bytes: name[64]
// is a continuation byte, so the end moves to 63, where the lead byte stands, and the whole "é" is
// left out. Reading name[end] stays in range because the text is longer than the limit.
std::string cut_name(std::string_view name, std::size_t most_bytes) {
    if (name.size() <= most_bytes) {
        return std::string(name);
    }
    std::size_t end = most_bytes;
    // Back off the continuation bytes of a character that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(name.substr(0, end));
}

void register_items(Ferrowen& package) {
    Content& content = package.content;
    content.register_item("ferrowen:leather", {.description = "Leather",
                                               .inventory_image = "ferrowen_leather.png",
                                               .groups = {{"flammable", 2}, {"leather", 1}}});
    content.register_item("ferrowen:feather", {.description = "Feather",
                                               .inventory_image = "ferrowen_feather.png",
                                               .groups = {{"flammable", 2}, {"feather", 1}}});
    // Milk does not remember its bucket as guano does: it always leaves the plain empty one.
    content.register_item("ferrowen:bucket_milk",
                          {.description = "Bucket of Milk",
                           .inventory_image = "ferrowen_milk_bucket.png",
                           .groups = {{"food_milk", 1}, {"flammable", 3}},
                           .stack_max = 1,
                           .on_use = package.actions.item_eat(8, ItemStack(std::string(empty_bucket)))});
    // Read once here and copied into the callback, so a later change of the setting has no effect
    // until the items are registered again.
    const bool fertilize = package.settings.flag("guano_fertilization", false);
    content.register_item(guano_bucket, {.description = "Bucket of Guano",
                                         .inventory_image = "ferrowen_guano_bucket.png",
                                         .groups = {{"flammable", 3}},
                                         .stack_max = 1,
                                         .on_place = [&package, fertilize](ItemStack& stack, Actor& user,
                                                                           const PointedThing& pointed) {
                                             place_guano(package, fertilize, stack, user, pointed);
                                         }});
    // A layer a quarter of a node high, lying on the node's floor.
    const Box layer = {-0.5, -0.5, -0.5, 0.5, -0.25, 0.5};
    // Guano can be built over, so place_guano accepts a spot that already holds some. The item is
    // kept out of the creative inventory; players get guano as a bucket, through on_punch.
    content.register_node(guano_node,
                          {.description = "Guano",
                           .inventory_image = "ferrowen_guano.png",
                           .groups = {{"crumbly", 3}, {"falling_node", 1}, {"not_in_creative_inventory", 1}}},
                          {.drawtype = DrawType::nodebox,
                           .tiles = {"ferrowen_guano.png"},
                           .holds_light = true,
                           .sunlight_propagates = true,
                           .node_box = {.type = NodeBox::Type::fixed, .fixed = {layer}},
                           .walkable = false,
                           .buildable_to = true,
                           .floodable = true,
                           .on_punch = [&package](Pos pos, Node, Actor& puncher, const PointedThing&) {
                               collect_guano(package, pos, puncher);
                           }});
    const Box nest_box = {-5 / 16.0, -0.5, -5 / 16.0, 5 / 16.0, -0.31, 5 / 16.0};
    content.register_node("ferrowen:nest_song_bird",
                          {.description = "Song Bird Nest",
                           .groups = {{"snappy", 3}, {"flammable", 3}, {"falling_node", 1}},
                           .stack_max = 1},
                          {.drawtype = DrawType::mesh,
                           .mesh = "ferrowen_nest.obj",
                           .tiles = {"ferrowen_nest.png"},
                           .holds_light = true,
                           .sunlight_propagates = true,
                           .selection_box = NodeBox{.type = NodeBox::Type::fixed, .fixed = {nest_box}},
                           .collision_box = NodeBox{.type = NodeBox::Type::fixed, .fixed = {nest_box}},
                           .walkable = false,
                           .drop = Drop(0, {{{"ferrowen:song_bird_egg"}, 2},
                                            {{"ferrowen:song_bird_egg 2"}, 4},
                                            {{"default:stick"}, 1}})});
    content.register_item("ferrowen:cat_toy", {.description = "Cat Toy",
                                               .inventory_image = "ferrowen_cat_toy.png",
                                               .wield_image = "ferrowen_cat_toy.png^[transformFYR90",
                                               .stack_max = 1});
    // Shared by the three callbacks below, which keep it alive after this function returns: use
    // adds a name, the form's handler removes it, and so does leaving the game with the form still
    // open.
    const auto pending = std::make_shared<PendingRenames>();
    content.register_item(nametag_item,
                          {.description = "Nametag",
                           .inventory_image = "ferrowen_nametag.png",
                           .on_use = [pending](ItemStack& stack, Actor& user, const PointedThing& pointed) {
                               open_renamer(*pending, stack, user, pointed);
                           }});
    package.players.on_receive_fields.add(
        [pending](Player& player, const std::string& form_name, const Fields& fields) {
            return receive_rename(*pending, player, form_name, fields);
        });
    package.players.on_leave.add([pending](Player& player) { pending->erase(player.player_name()); });
    content.register_tool(
        "ferrowen:shears",
        {.description = "Shears", .inventory_image = "ferrowen_shears.png", .groups = {{"flammable", 2}}});

    for (const Meat& meat : meats) {
        content.register_item(full(meat.raw), {.description = std::string(meat.raw_description),
                                               .inventory_image = fmt::format("ferrowen_{}.png", meat.raw),
                                               .groups = {{"flammable", 2}, {"meat", 1}, {"food_meat", 1}},
                                               .on_use = package.actions.item_eat(1)});
        content.register_item(full(meat.cooked),
                              {.description = std::string(meat.cooked_description),
                               .inventory_image = fmt::format("ferrowen_{}.png", meat.cooked_image),
                               .groups = {{"flammable", 2}, {"meat", 1}, {"food_meat", 1}},
                               .on_use = package.actions.item_eat(meat.cooked_hp)});
    }
    for (const Egg& egg : eggs) {
        register_egg(package, egg);
    }
    package.actions.on_craft.add([](ItemStack& crafted, Player&, const std::vector<ItemStack>& old_grid) {
        copy_chapters(crafted, old_grid);
    });
}

void register_recipes(Ferrowen& package) {
    Recipes& recipes = package.recipes;
    // Registers each of these recipes twice, since a cell names only one group or item: once for
    // anything in "group:thread" and once for "farming:string".
    for (const std::string thread : {"group:thread", "farming:string"}) {
        recipes.shaped("ferrowen:cat_toy",
                       {{"", "", thread}, {"", "group:stick", thread}, {"group:stick", "", "group:feather"}});
        recipes.shaped("ferrowen:lasso",
                       {{"", thread, thread}, {"", "group:leather", thread}, {thread, "", ""}});
        recipes.shaped("ferrowen:net",
                       {{thread, "", thread}, {thread, "", thread}, {"group:stick", thread, ""}});
        recipes.shaped("ferrowen:saddle", {{"group:leather", "group:leather", "group:leather"},
                                           {"group:leather", "default:steel_ingot", "group:leather"},
                                           {thread, "", thread}});
    }
    recipes.shaped("ferrowen:crate", {{"group:wood", "group:wood", "group:wood"},
                                      {"group:wood", "ferrowen:net", "group:wood"},
                                      {"group:wood", "group:wood", "group:wood"}});
    recipes.shaped("ferrowen:shears",
                   {{"", "default:steel_ingot", ""}, {"", "group:leather", "default:steel_ingot"}});
    // Two names for green dye, handled like the thread above.
    for (const std::string green : {"group:color_green", "group:unicolor_green"}) {
        recipes.shaped(std::string(guide_item),
                       {{"", "", ""}, {"ferrowen:feather", "", ""}, {"group:book", green, ""}});
    }
    // The " 2" is the count of the result, and copy_chapters relies on it to recognise a copy. The
    // old book is used up, and the two that come out both carry its chapters.
    recipes.shaped(fmt::format("{} 2", guide_item),
                   {{"", "", ""}, {std::string(guide_item), "group:book", ""}, {"", "", ""}});
    for (const Meat& meat : meats) {
        recipes.cooking(full(meat.cooked), full(meat.raw));
    }
}

}  // namespace tessalune::ferrowen
