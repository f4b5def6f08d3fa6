// A creature's state: activation, sex and textures, size by stage, growth, ownership, children, the
// collision push and the small queries that the rest of the layer shares.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "mods/beds/beds.h"
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

// The last stage. Stages 1 to 3 are young and index the tables below as stage - 1.
constexpr int grown = 4;
constexpr double default_stage_scales[] = {0.25, 0.5, 0.75};
/// Health at stages 1 to 3 is at most the maximum divided by these.
constexpr double health_divisors[] = {4, 2, 1.5};
/// Speed and reach at stages 2 and 3 are the definition's divided by these.
constexpr double speed_divisors[] = {2, 1.5};
constexpr double push_strength = 1.1;
constexpr double push_reach = 0.5;
/// Only this many objects less one are pushed in a step.
constexpr int push_count_limit = 5;

// Lists for the creature's sex come before the general textures. The result is a reference into
// the creature or its definition, so it must not outlive them.
const std::vector<std::string>& adult_list(const Creature& self) {
    const bool male = self.gender == "male";
    const auto& own = male ? self.layer_def.male_textures : self.layer_def.female_textures;
    return own.empty() ? self.textures : own;
}

// Empty when the definition gives no scale for a young stage, so that the caller can choose a
// default; 1 for any stage outside 1 to 3.
std::optional<double> stage_scale(const Creature& self, int stage) {
    const std::optional<double> scales[] = {self.scale_stage1, self.scale_stage2, self.scale_stage3};
    return stage >= 1 && stage < grown ? scales[stage - 1] : std::optional<double>(1.0);
}

// The beds package is optional. Without it nobody counts as being in bed.
bool is_in_bed(const Brannock& layer, const Player& player) {
    const auto* beds = layer.packages.find<beds::Beds>();
    return beds && beds->player.contains(player.player_name());
}

}  // namespace

// Reach, scales and drops are copied into the creature because they can differ between
// individuals: growth changes its reach and scales without touching the definition.
Creature::Creature(gantrell::Gantrell& kit, const gantrell::KitDef& def, Brannock& layer,
                   const CreatureDef& layer_def, const Conduct& conduct)
    : Behaving(kit, def, conduct),
      layer(layer),
      layer_def(layer_def),
      reach(layer_def.reach),
      scale_stage1(layer_def.scale_stage1),
      scale_stage2(layer_def.scale_stage2),
      scale_stage3(layer_def.scale_stage3),
      drops(layer_def.drops) {}

Conduct conduct_of(const CreatureDef& def) {
    return {.damage = def.damage,
            .knockback = def.knockback,
            .punch_cooldown = def.punch_cooldown,
            .custom_punch = def.custom_punch,
            .obstacle_avoidance_range = def.obstacle_avoidance_range,
            .turn_rate = def.turn_rate,
            .floor_avoidance_range = def.floor_avoidance_range,
            .surface_avoidance_range = def.surface_avoidance_range,
            .reach = def.reach,
            .max_fall = def.max_fall,
            .ignore_liquidflag = def.ignore_liquidflag};
}

// Restores a creature from its saved state. The order matters: the kit's own activation comes
// first and may remove the creature, then the saved fields are read, and only then are textures
// and size set, since these depend on sex, stage and child.
void Creature::on_activate(const Value& state, double seconds_away) {
    const bool without_textures = def.textures.empty();
    if (without_textures) {
        const auto& first =
            layer_def.female_textures.empty() ? layer_def.male_textures : layer_def.female_textures;
        if (!first.empty()) {
            // A first texture for the kit to start with, taken from the female list if there is
            // one. set_textures replaces it further down.
            properties.edit().textures = {first.front()};
        }
    }
    actfunc(state, seconds_away);
    if (is_removed()) {
        return;
    }
    if (without_textures) {
        // The variant numbers a list of the layer's, which the kit does not know.
        textures.clear();
        texture_no.reset();
        // Converting a NaN or an infinity to int is undefined, so such a value counts as no
        // variant. One outside the list is caught later by set_textures.
        if (const std::optional<double> saved = state["texture_no"].number();
            saved && std::isfinite(*saved)) {
            texture_no = static_cast<int>(*saved);
        }
    }

    tamed = recall("tamed").flag_or(false);
    owner = recall("owner").text_or("");
    is_protected = recall("protected").flag_or(false);
    food = recall("food").int_or(0);
    // The clamp protects the table lookups by stage - 1. A saved 0 becomes 1 and a saved 9 becomes
    // 4; a creature with no saved stage is grown.
    growth_stage = std::clamp(recall("growth_stage").int_or(grown), 1, grown);
    growth_timer = recall("growth_timer").int_or(1801);
    child = recall("child").flag_or(false);
    status = recall("status").text_or("");
    nametag = recall("nametag").text_or("");
    punch_timer = 0;
    tyaw = yaw();

    gender = recall("gender").text_or("");
    // Drawn once and saved, so that the sex stays the same at later activations.
    if (gender.empty()) {
        gender = random.integer(1, 2) == 1 ? "female" : "male";
        remember("gender", gender);
    }
    activate_nametag(*this);
    set_textures(*this);
    // Without scales of its own a young one takes the defaults, as at its birth and in growth.
    if (growth_stage < grown) {
        set_scale(*this, stage_scale(*this, growth_stage).value_or(default_stage_scales[growth_stage - 1]));
    } else {
        set_scale(*this, 1);
    }

    // Offsets to the eight places around the creature, at its half width rounded up to whole
    // nodes: 0.4 gives 1 and 1.2 gives 2.
    const double o = std::ceil(properties->collision_box.max.x);
    neighbors = {Vec3{o, 0, 0}, {o, 0, o},   {0, 0, o},  {-o, 0, o},
                 {-o, 0, 0},    {-o, 0, -o}, {0, 0, -o}, {o, 0, -o}};
}

void Creature::on_step(double seconds, const MoveResult& move) {
    KitEntity::on_step(seconds, move);
    // The kit's step can remove the creature, and nothing below may run on a removed one.
    if (is_removed()) {
        return;
    }
    // Lets go of a target that has left the world, so that later code does not chase a dead
    // reference.
    if (owner_target && !gantrell::exists(owner_target)) {
        owner_target = {};
    }
    if (layer_def.push_on_collide) {
        collision_detection(*this);
    }
}

// The definition's handler does all the work here. The result is false with or without one.
bool Creature::on_punch(const Punch& punch) {
    if (layer_def.on_punch) {
        layer_def.on_punch(*this, punch);
    }
    return false;
}

void Creature::on_rightclick(Actor& clicker) {
    if (layer_def.on_rightclick) {
        layer_def.on_rightclick(*this, clicker);
    }
}

int Creature::sensor_floor(int range, bool water) const {
    // The namespace has to be named: inside the class the plain name would find this method, not
    // the free function. The same goes for follow_holding.
    return brannock::sensor_floor(*this, range, water);
}

bool Creature::follow_holding(const ObjectRef& player) const {
    return brannock::follow_holding(*this, player);
}

NodeSet Creature::walkable_nodes() const {
    return layer.walkable_set();
}

// This setter and those after it change the field and the saved state together. A field assigned
// directly would be back at its old value after the next activation.
void Creature::set_status(std::string value) {
    status = std::move(value);
    remember("status", status);
}

// Changes the stored name only. The text shown above the creature is copied from it by
// activate_nametag.
void Creature::set_nametag(std::string value) {
    nametag = std::move(value);
    remember("nametag", nametag);
}

void Creature::set_protected(bool value) {
    is_protected = value;
    remember("protected", value);
}

void Creature::set_food(int value) {
    food = value;
    remember("food", value);
}

// Owning implies taming, so both are set. An empty name leaves the creature tamed but without an
// owner, and check_shared_owner then matches it with nobody.
void Creature::set_owner(const std::string& name) {
    tamed = true;
    owner = name;
    remember("tamed", true);
    remember("owner", name);
}

// Picks the texture by a variant number that counts from 1. The number is kept when the creature
// grows up, so a child of variant 2 turns into an adult of variant 2.
void set_textures(Creature& self) {
    const CreatureDef& def = self.layer_def;
    const std::vector<std::string>& adult = adult_list(self);
    // A saved variant that the list no longer has is drawn anew.
    if (self.texture_no && (*self.texture_no < 1 || *self.texture_no > static_cast<int>(adult.size()))) {
        self.texture_no.reset();
    }
    if (!self.texture_no) {
        const auto& own = self.gender == "male" ? def.male_textures : def.female_textures;
        // A variant is drawn only from a list for the sex. Without such a list and without a saved
        // number, the current textures stay as they are.
        if (!own.empty()) {
            self.texture_no = self.random.integer(1, static_cast<int>(own.size()));
        }
    }
    if (!self.texture_no || adult.empty()) {
        return;
    }
    const auto n = static_cast<std::size_t>(*self.texture_no);
    std::string texture = adult[n - 1];
    if (self.child && !def.child_textures.empty()) {
        const auto& own = self.gender == "male" ? def.child_male_textures : def.child_female_textures;
        const auto& list = own.empty() ? def.child_textures : own;
        // Child lists may be shorter than the adult one. Variant 3 with two child textures falls
        // back to the first of them.
        texture = n <= list.size() ? list[n - 1] : list.front();
    }
    self.properties.edit().textures = {texture};
}

void activate_nametag(Creature& self) {
    ObjectProperties& properties = self.properties.edit();
    properties.nametag = self.nametag;
    properties.nametag_color = Color::rgb(0xffffff);
}

// Works from the definition's sizes, not the current ones, so repeated calls do not add up: scale
// 0.5 followed by 0.75 leaves the creature at 0.75, not at 0.375.
void set_scale(Creature& self, double scale) {
    self.base_size = self.def.properties.visual_size;
    self.base_colbox = self.def.properties.collision_box;
    ObjectProperties& properties = self.properties.edit();
    properties.visual_size = self.base_size * scale;
    properties.collision_box = {self.base_colbox.min * scale, self.base_colbox.max * scale};
}

// Adds the entity and then turns it into a newborn. If what was added is not a Creature, it is
// returned unchanged.
ObjectRef Brannock::spawn_child(Vec3 pos, const std::string& name) {
    ObjectRef added = objects.add_entity(name, pos);
    auto* young = added.as<Creature>();
    if (!young) {
        return added;
    }
    // Set before set_textures, which looks at this flag to choose a child's texture. The three
    // values are saved too, or the young one would be grown at its next activation.
    young->child = true;
    young->growth_timer = 1;
    young->growth_stage = 1;
    young->remember("child", true);
    young->remember("growth_timer", 1);
    young->remember("growth_stage", 1);
    set_scale(*young, young->scale_stage1.value_or(default_stage_scales[0]));
    set_textures(*young);
    return added;
}

// Each call adds one to the timer, so the interval is counted in calls, not seconds. With an
// interval of 3 the timer goes from 1 to 2, 3 and 4, and the third call moves the creature to its
// next stage. Grown or dead creatures are left alone.
void growth(Creature& self, int interval) {
    if (!gantrell::is_alive(self.ref()) || self.growth_stage >= grown) {
        return;
    }
    // Noted once, on the first call that finds it missing, and saved with the creature.
    if (!self.base_hp) {
        self.base_hp = self.max_hp;
        self.remember("base_hp", self.max_hp);
    }
    // Speed and reach come from the definition, so the divisors of successive stages do not
    // multiply. A speed of 4 becomes 2 at stage 2, about 2.67 at stage 3 and 4 again when grown.
    const double speed = self.def.max_speed;
    const std::optional<double> reach = self.layer_def.reach;
    const Vec3 pos = self.position();
    if (!self.scale_stage1) {
        self.scale_stage1 = default_stage_scales[0];
        self.scale_stage2 = default_stage_scales[1];
        self.scale_stage3 = default_stage_scales[2];
    }
    ++self.growth_timer;
    if (self.growth_timer > interval) {
        self.growth_timer = 1;
        ++self.growth_stage;
        self.remember("growth_stage", self.growth_stage);
        // The bigger box reaches further down, so the creature is lifted by the depth of the
        // full-size box to keep it from sinking into the floor.
        self.set_position(pos.offset(0, std::abs(self.def.properties.collision_box.min.y), 0));
        const auto slow = [&](double divisor) {
            self.max_speed = speed / divisor;
            if (reach) {
                self.reach = *reach / divisor;
            }
        };
        if (self.growth_stage == 2) {
            set_scale(self, self.scale_stage2.value_or(default_stage_scales[1]));
            slow(speed_divisors[0]);
        } else if (self.growth_stage == 3) {
            set_scale(self, self.scale_stage3.value_or(default_stage_scales[2]));
            // Childhood ends at stage 3, before full size. The flag must be cleared first, or
            // set_textures would pick a child's texture again.
            self.child = false;
            self.remember("child", false);
            set_textures(self);
            slow(speed_divisors[1]);
        } else {
            set_scale(self, 1);
            self.max_speed = speed;
            self.reach = reach;
        }
    }
    if (self.growth_stage < grown) {
        // Applied on every call while young, so healing cannot get past the cap for long. It uses
        // the stage just reached: of a maximum of 20, stage 1 allows 5, stage 2 allows 10 and
        // stage 3 about 13.3. Health is lowered here, never raised.
        self.hp = std::min(self.hp, self.max_hp / health_divisors[self.growth_stage - 1]);
    }
    self.remember("growth_timer", self.growth_timer);
}

// Pushes the creature and its neighbours apart with equal and opposite velocities. It acts on kit
// entities that have logic and on players who are not in bed.
void collision_detection(Creature& self) {
    if (!gantrell::is_alive(self.ref())) {
        return;
    }
    const Box& box = self.properties->collision_box;
    // The full width of the box plus a margin: a box from -0.4 to 0.4 gives 0.8 + 0.5 = 1.3.
    const double radius = box.max.x - box.min.x + push_reach;
    const Vec3 pos = self.position();
    const std::vector<ObjectRef> near = self.objects.in_radius(pos, radius);
    // The creature finds itself in the search, so a single result means that nobody else is near.
    if (near.size() < 2) {
        return;
    }
    int count = 0;
    for (const ObjectRef& object : near) {
        // Riders and mounts overlap all the time; pushing them would make an attached pair drive
        // itself along.
        if (object == self.ref() || object->parent() == self.ref() || self.parent() == object) {
            continue;
        }
        const auto* player = object.as<Player>();
        const auto* kit_entity = object.as<gantrell::KitEntity>();
        const bool qualifies =
            (kit_entity && kit_entity->logic) || (player && !is_in_bed(self.layer, *player));
        if (!qualifies) {
            continue;
        }
        // Only objects that qualify are counted, and the fifth ends the loop before it is pushed,
        // which bounds the work in a crowd.
        if (++count >= push_count_limit) {
            break;
        }
        // The height is removed after normalising, so an object mostly above is pushed less: 0.3
        // aside and 0.4 up leaves 0.6 sideways.
        Vec3 dir = (object->position() - pos).normalized().with_y(0);
        // Straight above, below or at the same point there is no sideways direction, so a random
        // one is drawn. It can come out as zero, and then nothing moves in this step.
        if (dir.x == 0 && dir.z == 0) {
            const double x = self.random.integer(-1, 1) * self.random.real();
            const double z = self.random.integer(-1, 1) * self.random.real();
            dir = {x, 0, z};
        }
        const Vec3 push = dir * push_strength;
        self.add_velocity(push * -1);
        object->add_velocity(push);
    }
}

// Turns an entity name into a readable one: "mod:red_fox" becomes "Red Fox". Everything up to the
// first colon is cut off; a name without a colon is used whole.
std::string get_name_proper(std::string_view name) {
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
        name.remove_prefix(colon + 1);
    }
    std::string proper(name);
    bool word_start = true;
    for (char& c : proper) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes beyond ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (word_start && std::islower(byte)) {
            c = static_cast<char>(std::toupper(byte));
        }
        // A letter after anything but a letter or digit starts a word, so the underscore in
        // "red_fox" raises the f, while the b in "fox2b" stays small.
        word_start = !std::isalnum(byte);
    }
    std::ranges::replace(proper, '_', ' ');
    return proper;
}

bool find_val(const std::vector<std::string>& list, std::string_view value) {
    return std::ranges::find(list, value) != list.end();
}

bool is_gantrell_mob(const ObjectRef& object) {
    return object.as<gantrell::KitEntity>() != nullptr;
}

// Searches the list the creature already holds instead of the world, and returns the first match,
// not the nearest. The result is empty if there is none.
ObjectRef is_object_nearby(const Creature& self, std::string_view name) {
    for (const ObjectRef& object : self.nearby_objects) {
        // References in the list may have become empty since it was filled, so this is tested
        // before anything is asked of the object.
        if (object && !object.as<Player>() && object->entity_name() == name) {
            return object;
        }
    }
    return {};
}

bool check_shared_owner(const Creature& self, const ObjectRef& object) {
    // The empty owner has to be ruled out here, or two creatures without an owner would compare
    // equal and pass as sharing one.
    if (!gantrell::is_alive(object) || object.as<Player>() || !self.tamed || self.owner.empty()) {
        return false;
    }
    if (const auto* other = object.as<Creature>()) {
        return other->owner == self.owner;
    }
    const auto* mob = object.as<Mob>();
    return mob && mob->owner_name() == self.owner;
}

bool follow_holding(const Creature& self, const ObjectRef& player) {
    const auto* holder = player.as<Player>();
    // False for anything that is not a player, for a player who has been removed, and for a
    // creature whose follow list is empty. Item names are compared exactly.
    return holder && !holder->is_removed() && find_val(self.layer_def.follow, holder->wielded_item().name());
}

}  // namespace tessalune::brannock
