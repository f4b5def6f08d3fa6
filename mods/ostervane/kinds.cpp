// The three kinds: their stats, bodies, looks, voices and bones, their creative eggs and the wyvern's spawn
// rule.
#include <span>

#include "engine/terrain/terrain.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// Passed as the fallback when the spawn rate setting is read in register_kinds.
constexpr int default_wyvern_spawn_rate = 16;

// The defaults suit the repeating movements; a clip that should play once, such as a takeoff or a
// slam, must pass false for the loop and therefore has to spell out the blend too.
Animation clip(double first, double last, double speed, double blend = 0.3, bool loop = true) {
    return {.frames = {first, last}, .speed = speed, .blend = blend, .loop = loop};
}

// Both dragons use the same frame ranges, so their meshes must keep the same layout. "sleep" alone
// depends on the kind: ice runs it at a third of the speed and half a frame further. "walk" and
// "walk_slow" are the same frames at 40 and at 20.
std::multimap<std::string, Animation, std::less<>> dragon_animations(bool ice) {
    return {
        {"stand", clip(1, 59, 20)},
        {"stand_fire", clip(61, 119, 20)},
        {"slam", clip(121, 159, 30, 0.3, false)},
        {"repel", clip(161, 209, 30, 0.3, false)},
        {"walk", clip(211, 249, 40)},
        {"walk_slow", clip(211, 249, 20)},
        {"walk_fire", clip(251, 289, 30)},
        {"takeoff", clip(291, 319, 30, 0.3, false)},
        {"hover", clip(321, 359, 30)},
        {"hover_fire", clip(361, 399, 30)},
        {"fly", clip(401, 439, 30)},
        {"fly_fire", clip(441, 479, 30)},
        {"land", clip(481, 509, 30, 0.3, false)},
        {"sleep", ice ? clip(511, 569.5, 10, 1) : clip(511, 569, 30, 1)},
        {"death", clip(571, 579, 30, 5, false)},
        {"shoulder_idle", clip(581, 639, 30, 0.6)},
    };
}

// Makes one texture per colour, in table order, by laying the shading picture over the picture
// named after the kind and the colour. A colour added to a table therefore needs a picture of that
// name.
pollimar::Textures textures_of(std::string_view kind, std::span<const DragonColor> colors) {
    pollimar::Textures textures;
    for (const auto& [name, hex] : colors) {
        textures.emplace_back(fmt::format("ostervane_{}_{}.png^ostervane_baked_in_shading.png", kind, name));
    }
    return textures;
}

// Keeps the same order as textures_of, so one index means the same colour in both lists.
std::vector<std::string> names_of(std::span<const DragonColor> colors) {
    std::vector<std::string> names;
    for (const auto& [name, hex] : colors) {
        names.emplace_back(name);
    }
    return names;
}

// The wyvern shares the dragon's layout and differs in four places: the depth of the first tail
// entry, the heights of the first two head entries, and the jaw.
AnimData anim_data(bool wyvern) {
    return {
        .tail = {{{0, -0.06, wyvern ? 0.75 : 0.6}, 225, 180, 1}, {{0, 1.45, 0}}, {{0, 1.6, 0}}},
        .head = {{{0, wyvern ? 1.25 : 1.15, 0}}, {{0, wyvern ? 0.85 : 0.65, 0}}, {{0, 0.65, 0.05}}},
        .jaw = wyvern ? Vec3{0, 0, -0.25} : Vec3{0, 0.15, -0.29},
    };
}

// Holds what the two dragons have in common, with the ice flag choosing the rest. The health here
// is the unscaled figure: show_formspec multiplies it by the creature's scale.
pollimar::MobDef dragon_def(bool ice, const std::vector<pollimar::UtilityEntry>& behavior) {
    // Designated initializers must follow the order in which the fields are declared, so a new
    // field has to go in its declared place or the code will not compile.
    return {
        .max_health = 1000,
        .armor_groups = {{"fleshy", 50}},
        .max_breath = ice ? 0 : 600,
        .fire_resistance = ice ? 0.5 : 1,
        .damage = 20,
        .speed = 24,
        .turn_rate = ice ? pollimar::default_turn_rate : 2,
        .tracking_range = ice ? 64.0 : 128.0,
        .stepheight = 2.51,
        .max_fall = 0,
        .hitbox = {2.5, 5},
        .mesh = ice ? "ostervane_ice_dragon.b3d" : "ostervane_fire_dragon.b3d",
        .visual_size = {20, 20, 20},
        .textures = ice ? textures_of("ice_dragon", colors_ice) : textures_of("fire_dragon", colors_fire),
        .backface_culling = false,
        .use_texture_alpha = false,
        .glow = 12,
        .animations = dragon_animations(ice),
        .follow = {"group:food_meat"},
        .utility_stack = behavior,
    };
}

}  // namespace

// The kinds are filled in first, because each mob registered below is given a reference to its
// kind. An entry must therefore not be removed from kinds_ or moved while mobs can still use it.
void Ostervane::register_kinds() {
    kinds_[std::string(ice_dragon)] = {
        .element = "ice",
        .max_hunger = 500,
        .child_textures = textures_of("ice_dragon", colors_ice),
        .colors = names_of(colors_ice),
        .eye_colors = {"blue", "purple"},
        .sounds = {{"random",
                    {{"ostervane_ice_dragon_random_1", 1, 64, 2},
                     {"ostervane_ice_dragon_random_2", 1, 64, 2.5},
                     {"ostervane_ice_dragon_random_3", 1, 64, 4}}}},
        .child_sounds = {{"random",
                          {{"ostervane_ice_dragon_child_1", 1, 8, 1},
                           {"ostervane_ice_dragon_child_2", 1, 8, 2}}}},
        .dynamic_anim_data = anim_data(false),
        .prty = {{"sleep", 2}, {"death", 3}},
    };
    // Fire starts as a copy of ice and replaces what differs. It keeps the hunger limit of 500,
    // the bone data and the "prty" values, so a change to those in the ice entry reaches fire as
    // well.
    DragonKind fire = kinds_[std::string(ice_dragon)];
    fire.element = "fire";
    fire.child_textures = textures_of("fire_dragon", colors_fire);
    fire.colors = names_of(colors_fire);
    fire.eye_colors = {"green", "orange", "red"};
    // This replaces the whole table, so none of the ice sounds remain; "slam" and "repel" have no
    // counterpart in the ice entry.
    fire.sounds = {
        {"random", {{"ostervane_fire_dragon", 2, 128, 3.5}}},
        {"slam", {{"ostervane_slam", 2, 64}}},
        {"repel", {{"ostervane_repel", 2, 64}}},
    };
    fire.child_sounds = {
        {"random", {{"ostervane_fire_dragon_child_1", 1, 8, 1}, {"ostervane_fire_dragon_child_2", 1, 8, 2}}}};
    kinds_[std::string(fire_dragon)] = std::move(fire);
    // Fields not named here, such as the element and the colours, keep their defaults for the
    // wyvern.
    kinds_[std::string(jungle_wyvern)] = {
        .max_hunger = 200,
        .sounds = {{"random", {{"ostervane_jungle_wyvern", 1, 64, 1}}},
                   {"bite", {{"ostervane_jungle_wyvern_bite", 1, 64, 1}}}},
        .dynamic_anim_data = anim_data(true),
    };

    for (const std::string_view name : {ice_dragon, fire_dragon}) {
        // std::ref and std::cref pass the mod and the kind on as references. Without them the
        // arguments could be copied, and a mob would then work on its own copy of the mod.
        framework.register_mob<Dragon>(std::string(name), dragon_def(name == ice_dragon, dragon_behavior),
                                       std::ref(*this), std::cref(*find_kind(name)));
    }
    // The wyvern's looks are listed one by one, since its kind has no colour table to build them
    // from.
    framework.register_mob<Wyvern>(
        std::string(jungle_wyvern),
        {
            .max_health = 300,
            .armor_groups = {{"fleshy", 100}},
            .damage = 5,
            .speed = 32,
            .turn_rate = 6,
            .tracking_range = 64,
            .stepheight = 1.51,
            .max_fall = 0,
            .hitbox = {1.5, 2},
            .mesh = "ostervane_jungle_wyvern.b3d",
            .visual_size = {10, 10, 10},
            .textures = {"ostervane_jungle_wyvern_amber.png", "ostervane_jungle_wyvern_aquamarine.png",
                         "ostervane_jungle_wyvern_jade.png", "ostervane_jungle_wyvern_ruby.png"},
            .backface_culling = false,
            .use_texture_alpha = false,
            .animations =
                {
                    {"stand", clip(1, 59, 20)},
                    {"bite", clip(61, 89, 30, 0.3, false)},
                    {"walk", clip(91, 119, 30)},
                    {"takeoff", clip(121, 149, 30, 0.3, false)},
                    {"hover", clip(151, 179, 30)},
                    {"fly", clip(181, 209, 30)},
                    {"dive", clip(211, 239, 30)},
                    {"fly_punch", clip(241, 279, 30, 0.3, false)},
                    {"land", clip(281, 299, 30, 1, false)},
                },
            .follow = {"group:food_meat"},
            .utility_stack = wyvern_behavior,
        },
        std::ref(*this), std::cref(*find_kind(jungle_wyvern)));

    // The creative eggs. The dragons' take no notice of protection, as they always have.
    struct Egg {
        // The views point at constants and literals, which outlive the loop; strings are made
        // where an egg is registered.
        std::string_view kind, item, description, image;
    };
    for (const auto& [kind, item, description, image] : {
             Egg{fire_dragon, "ostervane:spawn_fire_dragon", "Creative Fire Dragon Egg",
                 "ostervane_creative_egg_fire.png"},
             Egg{ice_dragon, "ostervane:spawn_ice_dragon", "Creative Ice Dragon Egg",
                 "ostervane_creative_egg_ice.png"},
             Egg{jungle_wyvern, "ostervane:spawn_jungle_wyvern", "Creative Jungle Wyvern Egg",
                 "ostervane_creative_egg_jungle.png"},
         }) {
        framework.spawning.register_spawn_item(
            std::string(kind),
            {.item = {.description = std::string(description), .inventory_image = std::string(image)}});
        // The wyvern's egg keeps the placing behaviour it was registered with; the code below
        // replaces it for the two dragons.
        if (kind == jungle_wyvern) {
            continue;
        }
        // This has to follow the registration above, because it edits the item made there, and the
        // item names in the table must match. The lambda owns a copy of the kind, since the loop
        // variable is gone by the time an egg is placed.
        content.edit_item(item).on_place = [this, kind = std::string(kind)](ItemStack& stack, Actor&,
                                                                            const PointedThing& pointed) {
            // A fire dragon from an egg has a fixed age of 75, while an ice dragon's is drawn
            // between 75 and 100.
            const int age = kind == fire_dragon ? 75 : random.integer(75, 100);
            spawn_dragon(pointed.above.center(), kind, false, age);
            // The egg is used up unless the game runs in creative mode.
            if (!creative_mode) {
                stack.take();
            }
        };
    }

    const int wyvern_chance = settings.integer("wyvern_jungle_spawn_rate", default_wyvern_spawn_rate);
    // The rule is registered without biomes and its address kept, so that find_wyvern_biomes can
    // complete it after loading. The rule must stay in place until then.
    wyvern_rule_ = &framework.spawning.register_mob_spawn(
        std::string(jungle_wyvern),
        {.chance = wyvern_chance, .min_group = 1, .max_group = 2, .nodes = "group:leaves"});
    schedule.on_loaded.add([this] { find_wyvern_biomes(); });
}

void Ostervane::find_wyvern_biomes() {
    for (const Biome& biome : terrain.biomes()) {
        // The match is by part of the name and minds case. A "jungle" biome counts at any height,
        // but a "rainforest" one needs a top above 0: a y_max of 1 is taken, 0 or -20 is not. A
        // name with both words is added once.
        const bool jungle = biome.name.find("jungle") != std::string::npos;
        const bool rainforest = biome.name.find("rainforest") != std::string::npos && biome.y_max > 0;
        if (jungle || rainforest) {
            wyvern_biomes.push_back(biome.name);
        }
    }
    // A rule on ground with no biomes would take any land.
    if (wyvern_biomes.empty()) {
        // Wyverns then no longer appear through this rule, though the creative egg still works.
        framework.spawning.registered_mob_spawns.erase(std::string(jungle_wyvern));
    } else {
        wyvern_rule_->biomes = wyvern_biomes;
    }
}

}  // namespace tessalune::ostervane
