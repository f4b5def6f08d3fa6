/*
 * Registers the sheep and runs the cycle of its fleece. Shearing drops wool in the current colour
 * and marks the sheep collected; once that mark is cleared, the next step shows undyed wool again.
 * Dyeing changes the colour, the texture and the drops of a grown, unshorn sheep. Colour, tint and
 * the collected mark are memorized, so that waking can rebuild the looks from them.
 */
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/mobs.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
constexpr int shears_wear = 650;
constexpr std::string_view woolly = "ferrowen_sheep.png^ferrowen_sheep_wool.png";
constexpr std::string_view shorn = "ferrowen_sheep.png";

// The hex value is written as red, green, blue and alpha, and alpha sets the strength of the tint:
// white ends in 00 and adds none.
struct Tint {
    std::string_view color, hex;
};

/// The colours that wool takes, and how each tints the fleece.
constexpr Tint palette[] = {
    {"black", "#000000b0"},      {"blue", "#015dbb70"},      {"brown", "#663300a0"},  {"cyan", "#01ffd870"},
    {"dark_green", "#005b0770"}, {"dark_grey", "#303030b0"}, {"green", "#61ff0170"},  {"grey", "#5b5b5bb0"},
    {"magenta", "#ff05bb70"},    {"orange", "#ff840170"},    {"pink", "#ff65b570"},   {"red", "#ff0000a0"},
    {"violet", "#2000c970"},     {"white", "#ababab00"},     {"yellow", "#e3ff0070"},
};

bool is_sheep_feed(const ItemDef& item) {
    const bool is_wheat = item.name.find(":wheat") != std::string::npos || item.group("food_wheat") > 0;
    // Seeds are refused even when they match: mod:wheat passes, mod:wheat_seed does not.
    return is_wheat && item.name.find("seed") == std::string::npos;
}

class Sheep : public FarmAnimal {
public:
    using FarmAnimal::FarmAnimal;

    void activate_func(const Value& state, double seconds_away) override {
        collected = recall("collected").flag_or(false);
        dye_color = recall("dye_color").text_or("white");
        dye_hex = recall("dye_hex").text_or("");
        FarmAnimal::activate_func(state, seconds_away);
        if (collected) {
            // Going through show matters here: looks_shorn_ starts false in a new object, and
            // step_func would otherwise not put the fleece back.
            show(std::string(shorn));
        } else if (dye_color != "white") {
            show_dyed();
            drop_dyed_wool();
        }
    }

    void step_func() override {
        FarmAnimal::step_func();
        // Grazing grows the wool back.
        if (looks_shorn_ && !collected) {
            // This clears looks_shorn_, so the texture is set once and not on every step.
            show(std::string(woolly));
        }
    }

protected:
    void use(Actor& clicker) override {
        ItemStack wielded = clicker.wielded_item();
        // A sheep with no growth scale counts as grown; a scale of exactly 0.9 does not.
        const bool is_grown = growth_scale.value_or(1) > 0.9;
        if (wielded.name() == "ferrowen:shears" && !collected && is_grown) {
            shear(clicker, std::move(wielded));
        } else if (wielded.name().find("dye:") != std::string::npos && !collected && is_grown) {
            dye(clicker, std::move(wielded));
        }
    }

private:
    void show(std::string texture) {
        looks_shorn_ = texture == shorn;
        set_texture(1, {pollimar::TextureVariant(std::move(texture))});
    }
    // The brackets keep the tint on the wool: red gives
    // ferrowen_sheep.png^(ferrowen_sheep_wool.png^[colorize:#ff0000a0), with the body untouched.
    void show_dyed() { show(fmt::format("{}^({}^[colorize:{})", shorn, "ferrowen_sheep_wool.png", dye_hex)); }

    void drop_dyed_wool() {
        // The whole list is replaced, so dyeing red and then blue leaves wool:blue and no
        // wool:red.
        drops = {{"ferrowen:mutton_raw", 1, 4, 1}};
        if (content.find_item("wool:white")) {
            drops.push_back({fmt::format("wool:{}", dye_color), 1, 2, 2});
        }
    }

    void shear(Actor& clicker, ItemStack shears) {
        if (!content.find_item("wool:white")) {
            return;
        }
        // The wool is made before dye_color goes back to white, or a dyed sheep would give white
        // wool.
        const ItemStack wool(fmt::format("wool:{}", dye_color), random.integer(1, 3));
        objects.add_item(position(), wool);
        collected = true;
        dye_color = "white";
        memorize("collected", true);
        memorize("dye_color", dye_color);
        // The wear is added to a local stack, which is then put back in the player's hand.
        content.add_wear(shears, shears_wear);
        clicker.set_wielded_item(std::move(shears));
        show(std::string(shorn));
    }

    void dye(Actor& clicker, ItemStack dye_stack) {
        const std::string& name = dye_stack.name();
        const std::size_t colon = name.find(':');
        if (colon == std::string::npos) {
            return;
        }
        // For dye:red the colon is at 3, which leaves red; a colour outside the palette ends the
        // call before anything is changed or used up.
        const std::string color = name.substr(colon + 1);
        const auto found =
            std::ranges::find_if(palette, [&](const Tint& tint) { return tint.color == color; });
        if (found == std::end(palette)) {
            return;
        }
        dye_color = found->color;
        dye_hex = found->hex;
        memorize("dye_color", dye_color);
        memorize("dye_hex", dye_hex);
        // Both calls read the fields set above, so the new colour and tint must be stored first.
        drop_dyed_wool();
        show_dyed();
        if (!creative_mode_) {
            dye_stack.take();
            clicker.set_wielded_item(std::move(dye_stack));
        }
    }

    std::string dye_color = "white";
    std::string dye_hex;
    bool looks_shorn_ = false;
    // Read once when the object is built, so a later change of the setting reaches only sheep
    // built after it.
    const bool creative_mode_ = settings.flag("creative_mode", false);
};

}  // namespace

void register_sheep(Ferrowen& package) {
    std::vector<pollimar::DropEntry> drops = {{"ferrowen:mutton_raw", 1, 3, 1}};
    if (package.content.find_item("wool:white")) {
        drops.push_back({"wool:white", 1, 3, 2});
    }
    pollimar::MobDef def = {
        .max_health = 15,
        .armor_groups = {{"fleshy", 125}},
        .damage = 0,
        .speed = 3,
        .tracking_range = 16,
        .despawn_after = 1500,
        .stepheight = 1.1,
        .hitbox = {0.4, 0.8},
        .mesh = "ferrowen_sheep.b3d",
        .visual_size = {10, 10, 10},
        .textures = {std::string(woolly)},
        .animations = {{"stand", clip(1, 60, 10)}, {"walk", clip(70, 110, 40)}, {"run", clip(70, 110, 50)}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_sheep_idle", 1)},
                   {"hurt", sound("ferrowen_sheep_hurt", 1)},
                   {"death", sound("ferrowen_sheep_death", 1)}},
        .drops = std::move(drops),
        .utility_stack =
            {
                wander_entry(wander_group, delay),
                graze_entry(delay),
                swim_to_land_entry(0.3, delay),
                package.global_utils.basic_follow,
                breed_entry(0.5, delay),
                package.global_utils.basic_flee,
            },
    };
    // The child texture is the shorn coat, and use refuses both shears and dye until the lamb has
    // grown.
    AnimalDef animal = {
        .child_textures = {std::string(shorn)},
        .head_data =
            HeadData{.offset = {0, 0.41, 0}, .pitch_correction = -45, .pivot_h = 0.75, .pivot_v = 0.85},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .consumable_nodes = turf(),
    };
    pollimar::MobDef& stored =
        package.register_animal<Sheep>("ferrowen:sheep", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_sheep_feed);
    package.framework.spawning.register_spawn_egg("ferrowen:sheep", "f4e6cf", "e1ca9b");
}

}  // namespace tessalune::ferrowen
