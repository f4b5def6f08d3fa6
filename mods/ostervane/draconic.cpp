// What the dragons and the wyvern share: the punch, feeding, owner and name.
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

/// A punch sooner than this after the last is ignored.
constexpr double least_punch_interval = 0.66;
// Taken for each punch that counts while the creature is off the ground. From a dragon's full 900,
// ninety such punches use up the whole stamina.
constexpr double punch_flight_cost = 10;
constexpr double alert_seconds = 15;
// Counted in bytes, as size() does, so letters that take several bytes in UTF-8 reach the limit
// sooner.
constexpr std::size_t longest_nametag = 64;

}  // namespace

// The upper bounds belong to the lower stage: 25 is still stage 1, 26 is stage 2, and 76 and above
// are stage 4.
int growth_stage(int age) {
    return age <= 25 ? 1 : age <= 50 ? 2 : age <= 75 ? 3 : 4;
}

Draconic::Draconic(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ostervane& package,
                   const DragonKind& kind)
    : Creature(framework, def), package(package), kind(kind) {}

// Ignored punches return true just as counted ones do, but leave health, stamina and the alert as
// they were.
bool Draconic::on_punch(const Punch& punch) {
    if (punch.time_from_last_punch < least_punch_interval) {
        return true;
    }
    const ObjectRef puncher = punch.puncher.ref();
    // An empty puncher is ruled out first, since it could otherwise compare equal to an empty
    // seat.
    if (puncher && (puncher == rider || puncher == passenger)) {
        return true;
    }
    basic_punch_func(punch);
    if (!is_landed) {
        flight_stamina -= punch_flight_cost;
    }
    // Set, not added: a second punch after 5 seconds puts the timer back to 15 instead of raising
    // it to 25.
    alert_timer = alert_seconds;
    return true;
}

// Gives nullopt to anyone but the owner, false when the owner holds nothing that it follows, and
// true once it has eaten. Dragon::on_rightclick stops at true alone and goes on to its other
// actions after the rest.
std::optional<bool> Draconic::feed(Actor& player) {
    if (!player.is_player() || owner.empty() || player.player_name() != owner) {
        return std::nullopt;
    }
    std::optional<ItemStack> food_stack = follow_wielded_item(player);
    if (!food_stack) {
        return false;
    }
    // The name is copied before the stack is moved back into the player's hand, as it is still
    // needed below.
    const std::string item = food_stack->name();
    if (!actions.is_creative(player.player_name())) {
        food_stack->take();
        player.set_wielded_item(std::move(*food_stack));
    }
    const double s = scale();
    // The limit shrinks with the size but the healing doesn't. With a max_health of 1000 and a
    // scale of 0.5, it heals by 200 while below 500.
    if (hp < max_health * s) {
        heal(max_health / 5);
    }
    if (hunger < max_health * s / 2) {
        hunger += 5;
        memorize("hunger", hunger);
    }
    if (item.find("cooked") != std::string::npos) {
        ++food;
        // age_steps is asked from the twentieth cooked meal on. If it refuses, the count stays and
        // the next cooked meal asks again.
        if (food >= 20 && age_steps()) {
            food = 0;
            if (auto* dragon = dynamic_cast<Dragon*>(this)) {
                dragon->increase_age();
            }
        }
    }
    const ItemDef& def = content.item(item);
    const Vec3 head = position() + yaw_to_dir(yaw()) * (width + 3 * s) + Vec3{0, height + 1.5 * s, 0};
    const Vec3 spread{0.2 * s, 0.2 * s, 0.2 * s};
    effects.add_particles({
        .amount = 3,
        .time = 0.1,
        .pos = {head - spread, head + spread},
        .velocity = {{-1, 1, -1}, {1, 2, 1}},
        .acceleration = {{0, -5, 0}, {0, -9, 0}},
        .lifetime = 1.0,
        .size = {4 * s, 6 * s},
        .collides = true,
        .texture = def.inventory_image.empty() ? def.wield_image : def.inventory_image,
    });
    return true;
}

void Draconic::set_owner(const std::string& name) {
    owner = name;
    // An empty name removes the saved key, and restore_common reads a missing key back as no
    // owner.
    if (name.empty()) {
        forget("owner");
    } else {
        memorize("owner", name);
    }
}

void Draconic::show_nametag() {
    if (!nametag.empty()) {
        ObjectProperties& look = properties.edit();
        look.nametag = nametag;
        look.nametag_color = Color{0xFF, 0xFF, 0xFF};
    }
}

// The defaults apply where nothing was saved. Dragon works out its hunger from growth_scale, so it
// must restore that before it calls this.
void Draconic::restore_common(double default_flight_stamina, double default_hunger) {
    owner = recall("owner").text_or("");
    stance = recall("stance").text_or("neutral");
    order = recall("order").text_or("wander");
    fly_allowed = recall("fly_allowed").flag_or(false);
    is_landed = recall("is_landed").flag_or(false);
    flight_stamina = recall("flight_stamina").number_or(default_flight_stamina);
    alert_timer = recall("alert_timer").number_or(0);
    hunger = recall("hunger").number_or(default_hunger);
    nametag = recall("nametag").text_or("");
    if (nametag.size() > longest_nametag) {
        nametag.clear();
    }
    show_nametag();
    ignore_obj.clear();
    time_from_last_sound = 0;
}

void Draconic::memorize_common_on_save(Value& perm_data) const {
    perm_data.set("flight_stamina", flight_stamina);
    perm_data.set("alert_timer", alert_timer);
    perm_data.set("is_landed", is_landed);
}

void Draconic::forget_one_ignored() {
    if (!ignore_obj.empty()) {
        ignore_obj.erase(ignore_obj.begin());
    }
}

}  // namespace tessalune::ostervane
