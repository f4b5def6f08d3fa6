/*
 * Keeps two lists, wisps and jars, and gives every record in them a turn on each server step.
 * Wisps come from a periodic action on trees or from create_wisp, drift by movement ticks, and
 * leave when they are too old or caught. A catch only changes the player's item; a jar record
 * begins when the filled jar is placed, and ends when its turn finds another node there. Both
 * lists are read from storage at construction and written back whole by save().
 */
#include "mods/wisp/wisp.h"

namespace tessalune::wisp {
namespace {

// Both the time that must be exceeded before a tick and the amount each tick adds to move_time,
// however long the steps really took.
constexpr double tick_seconds = 0.1;
// Twenty additions of 0.1 come to slightly more than 2 in a double, so the twentieth tick already
// passes this.
constexpr double wander_count = 2;
// A share of the distance left, so the drift slows as it nears: 4 away becomes 3.8, then 3.61.
constexpr double drift_share = 0.05;
constexpr double eye_height = 1.4;
/// About 5.7 degrees between the look and the wisp.
constexpr double aim_tolerance = 0.1;
constexpr const char* empty_jar = "wisp:jar";
const NodeFilter growing = {"group:grass", "group:plant", "group:flora"};

Value wisp_value(const WispRecord& wisp) {
    return Value::map({{"pos", wisp.pos},
                       {"new_pos", wisp.new_pos},
                       {"self_dtime", wisp.self_dtime},
                       {"lifetime", wisp.lifetime},
                       {"move_time", wisp.move_time},
                       {"color", wisp.color}});
}

// The inverse of wisp_value, so the keys of the two must agree. Position and colour are required;
// a missing target becomes the position itself, which leaves the wisp at rest.
std::optional<WispRecord> wisp_of(const Value& value) {
    const auto pos = value["pos"].position();
    const auto color = value["color"].text();
    if (!pos || !color || !is_wisp_color(*color)) {
        return std::nullopt;
    }
    return WispRecord{.pos = *pos,
                      .new_pos = value["new_pos"].position().value_or(*pos),
                      .self_dtime = value["self_dtime"].number_or(0),
                      .lifetime = value["lifetime"].number_or(0),
                      .move_time = value["move_time"].number_or(0),
                      .color = *color};
}

std::optional<JarRecord> jar_of(const Value& value) {
    const auto pos = value["pos"].position();
    const auto color = value["color"].text();
    // The bounds are checked before the position is rounded to a node's.
    if (!pos || !color || !is_wisp_color(*color) || !is_inside_world(*pos)) {
        return std::nullopt;
    }
    return JarRecord{pos->rounded(), *color};
}

}  // namespace

bool is_wisp_color(std::string_view color) {
    return std::find(std::begin(colors), std::end(colors), color) != std::end(colors);
}

Wisp::Wisp(const Services& services) : Package(services) {
    // The lists are filled before any hook that steps or saves them is added.
    load();
    register_jars();
    register_commands();
    // Every 120 seconds each tree node beside air has a chance of one in 512, so 1024 of them
    // yield about two wisps a round.
    world.register_periodic_action({
        .label = "wisp:spawning",
        .nodes = "group:tree",
        .neighbors = "air",
        .interval = 120,
        .chance = 512,
        .action =
            [this](Pos pos, Node) {
                // On a diagonal through the trunk, not scattered on each axis alone.
                const int k = random.integer(-3, 3);
                create_wisp(pos.offset(k, k, k));
            },
    });
    schedule.on_step.add([this](double dtime) { step(dtime); });
    schedule.every(save_interval, [this] { save(); });
    schedule.on_shutdown.add([this] { save(); });
    players.on_leave.add([this](Player&) { save(); });
    actions.on_place.add([this](Pos pos, Node placed, Actor&, Node, const ItemStack&, const PointedThing&) {
        const std::string& name = placed.name();
        // The trailing underscore keeps the empty jar out; what follows it is the colour, "red"
        // for "wisp:jar_red".
        if (name.starts_with("wisp:jar_")) {
            // A jar put where another stood in the same step takes its place, not a second turn.
            std::erase_if(jars, [pos](const JarRecord& jar) { return jar.pos == pos; });
            jars.push_back({pos, name.substr(std::string_view("wisp:jar_").size())});
        }
        return false;
    });
}

// A stored value that is not a list counts as empty. Entries that cannot be read are skipped, and
// are gone from storage after the next save.
void Wisp::load() {
    for (const Value& item :
         storage.get_value("wisps").is_list() ? storage.get_value("wisps").items() : Value::List{}) {
        if (auto wisp = wisp_of(item)) {
            wisps.push_back(*wisp);
        }
    }
    const Value stored_jars = storage.get_value("jars");
    if (stored_jars.is_list()) {
        for (const Value& item : stored_jars.items()) {
            if (auto jar = jar_of(item)) {
                jars.push_back(*jar);
            }
        }
    }
}

void Wisp::save() {
    Value saved_wisps = Value::list();
    for (const WispRecord& wisp : wisps) {
        saved_wisps.push(wisp_value(wisp));
    }
    Value saved_jars = Value::list();
    for (const JarRecord& jar : jars) {
        saved_jars.push(Value::map({{"pos", jar.pos}, {"color", jar.color}}));
    }
    storage.set_value("wisps", saved_wisps);
    storage.set_value("jars", saved_jars);
}

// The target starts at the position, so a new wisp rests until it wanders or a player comes near.
// A colour other than the three is not refused here, but wisp_of would drop the wisp at the next
// load.
void Wisp::create_wisp(Vec3 pos, std::string color) {
    if (color.empty()) {
        color = std::string(random.pick(colors));
    }
    wisps.push_back({.pos = pos, .new_pos = pos, .color = std::move(color)});
}

void Wisp::step(double dtime) {
    // Each pass takes the records that were there when it began, once each and in order.
    std::vector<WispRecord> passing = std::move(wisps);
    // A moved-from vector has no guaranteed content, so it is emptied before the survivors are put
    // back.
    wisps.clear();
    for (WispRecord& wisp : passing) {
        if (step_wisp(wisp, dtime)) {
            wisps.push_back(std::move(wisp));
        }
    }
    // A copy, because step_jar erases from jars.
    const std::vector<JarRecord> standing = jars;
    for (const JarRecord& jar : standing) {
        step_jar(jar);
    }
}

bool Wisp::step_wisp(WispRecord& wisp, double dtime) {
    wisp.lifetime += dtime;
    wisp_visual(wisp.pos, wisp.color);
    const double since_tick = wisp.self_dtime;
    wisp.self_dtime = since_tick + dtime;
    // Tests the time gathered before this step. With steps of 0.05 that is 0, 0.05, 0.1 and then
    // 0.15, so every fourth step ticks.
    if (since_tick > tick_seconds) {
        bool caught = false;
        movement_tick(wisp, caught);
        if (caught) {
            return false;
        }
    }
    return wisp.lifetime <= lifespan;
}

void Wisp::movement_tick(WispRecord& wisp, bool& caught) {
    const Vec3 start = wisp.pos;
    wisp.move_time += tick_seconds;
    // Stays true on later ticks until the one-in-three draw resets the count, so a wisp picks two
    // targets on average before it pauses.
    if (wisp.move_time > wander_count) {
        if (random.integer(1, 3) <= 2) {
            const int k = random.integer(-3, 3);
            const Vec3 candidate = start.offset(k, k, k);
            if (world.node(candidate).is_air()) {
                wisp.new_pos = candidate;
            }
        } else {
            wisp.move_time = 0;
        }
    }
    // Without this limit the wisp would creep towards its target forever, as each move covers only
    // a part of the way.
    if (distance(start, wisp.new_pos) > 0.2) {
        wisp.pos = wisp.pos + (wisp.new_pos - wisp.pos) * drift_share;
    }
    // Runs after the wandering, so a nearby player overrides the target just chosen. Distances and
    // directions are taken from start, not from the position after the drift; with several players
    // near, the last one found decides.
    for (const ObjectRef& near : objects.in_radius(start, shy_distance)) {
        Player* player = near ? near->as_player() : nullptr;
        if (!player) {
            continue;
        }
        const Vec3 eye = player->position().offset(0, eye_height, 0);
        const Vec3 away = direction(eye, start);
        wisp.new_pos = start + Vec3{away.x, static_cast<double>(random.integer(-1, 1)), away.z};
        if (player->controls().dig && player->wielded_item().name() == empty_jar &&
            (away - player->look_dir()).length() < aim_tolerance) {
            player->set_wielded_item(ItemStack(fmt::format("wisp:jar_{}", wisp.color)));
            caught = true;
            // Stops at the first catch, so one wisp never fills two jars.
            return;
        }
    }
    wisp.self_dtime = 0;
}

// The argument must not be an element of jars, since the erasing below still reads its position.
void Wisp::step_jar(const JarRecord& jar) {
    const std::optional<Node> node = world.loaded_node(jar.pos);
    // In land that is not loaded there is no node to judge by, so the record is kept.
    if (node && !node->name().starts_with("wisp:jar_")) {
        std::erase_if(jars, [&](const JarRecord& other) { return other.pos == jar.pos; });
        return;
    }
    wisp_visual(jar.pos, jar.color);
    const Area around = Area::around(jar.pos, effect_radius);
    if (jar.color == "green") {
        // The draw comes before the search, which covers 11 nodes each way, so most steps are
        // spared it.
        if (random.one_in(256)) {
            for (const Pos pos : world.find_nodes_under_air(around, growing)) {
                grow_crops(pos, world.node(pos).name());
            }
        }
    } else if (jar.color == "blue") {
        if (random.one_in(64)) {
            for (const Pos pos : world.find_nodes_under_air(around, "group:fire")) {
                world.remove_node(pos);
                rising_sparks(pos, 2, jar.color);
            }
        }
    } else if (jar.color == "red") {
        if (random.one_in(64)) {
            for (const Pos pos : world.find_nodes_under_air(around, growing)) {
                world.remove_node(pos);
                rising_sparks(pos, 2, jar.color);
            }
        }
    }
}

void Wisp::grow_crops(Pos pos, const std::string& name) {
    if (name.empty()) {
        return;
    }
    const std::string stem = name.substr(0, name.size() - 1);
    const NodeDef* second = content.find_node(stem + "2");
    // Stages 1 and 2 must both exist, and the second be drawn as a plant, before the last
    // character is taken for a stage number.
    if (!content.find_node(stem + "1") || !second || second->drawtype != DrawType::plantlike) {
        return;
    }
    const char last = name.back();
    const int stage = last >= '0' && last <= '9' ? last - '0' : 0;
    const std::string next = fmt::format("{}{}", stem, stage + 1);
    // After the last stage there is no such node, and the plant stays: "default:grass_5" would
    // need "default:grass_6".
    if (const NodeDef* grown = content.find_node(next)) {
        world.set_node(pos, next, grown->place_param2.value_or(0));
        rising_sparks(pos, 6, "green");
    }
}

// The particle lasts a tenth of a second, so the light shows only while this is called on every
// step.
void Wisp::wisp_visual(Vec3 pos, const std::string& color) {
    const auto jitter = [this] { return random.integer(-1, 1) * 0.1; };
    const Vec3 at = pos.offset(jitter(), jitter(), jitter());
    effects.add_particles({
        .pos = at,
        .velocity = Vec3{double(random.integer(-1, 1)), -1, double(random.integer(-1, 1))},
        .acceleration = Vec3{0, double(random.integer(6, 8)), 0},
        .lifetime = 0.1,
        .size = double(random.integer(3, 5)),
        .glow = 6,
        .texture = fmt::format("wisp_{}.png", color),
    });
}

// Paired values are ranges: the sparks start anywhere in the node's cube and always move upwards.
void Wisp::rising_sparks(Pos pos, int amount, const std::string& color) {
    effects.add_particles({
        .amount = amount,
        .time = 0.1,
        .pos = {pos.center().offset(-0.5, -0.5, -0.5), pos.center().offset(0.5, 0.5, 0.5)},
        .velocity = {{-0.5, 0.5, -0.5}, {0.5, 1, 0.5}},
        .acceleration = {{0, 2, 0}, {0, 4, 0}},
        .lifetime = {0.5, 1},
        .size = {1, 2},
        .collides = false,
        .glow = 6,
        .texture = fmt::format("wisp_{}_particle.png", color),
    });
}

}  // namespace tessalune::wisp
