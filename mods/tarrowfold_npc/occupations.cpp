/*
 * Builds the two jobs as plain data and registers the four programs that the farmer's day calls by
 * name. Small helpers make schedule entries and argument maps, and basic() and farmer_def()
 * assemble them into hours, looks, goods and dialogue. The engine later runs those entries, and
 * the farmer's harvest query leads back into dig_and_replant for a ripe crop or random_walk when
 * none is found. The ripe stage 8 is shared knowledge: farming_plants(), harvest() and
 * next_growth_stage() have to agree on it.
 */
#include "mods/tarrowfold_npc/occupations.h"

#include <charconv>
#include <initializer_list>
#include <iterator>

#include "engine/content/rotation.h"
#include "engine/objects/player.h"
#include "mods/keldrin/villager.h"

namespace tessalune::tarrowfold_npc {

using keldrin::Args;
using keldrin::Engine;
using keldrin::make_args;
using keldrin::ScheduleEntry;
using keldrin::VillagerRecord;
namespace beds = keldrin::node_ops::beds;
namespace sittable = keldrin::node_ops::sittable;

namespace {

// These names serve both as registration keys and inside the farmer's schedule or query, so one
// constant keeps the two spellings equal.
constexpr std::string_view wake_up = "schedules:default:wake_up";
constexpr std::string_view walk_to_field = "tarrowfold_npc:farmer:walk_to_field";
constexpr std::string_view dig_and_replant = "tarrowfold_npc:farmer:dig_and_replant";
constexpr std::string_view random_walk = "tarrowfold_npc:farmer:random_walk";
// "Follow" sets this flag on the record, "Stop following" clears it, and the follow program is
// told its name as an argument.
constexpr std::string_view follow_flag = "follow_player";
// Both states of the gate are searched, since the farmer may find it standing open or closed.
constexpr std::string_view field_gates[] = {"cottages:gate_closed", "cottages:gate_open"};

/// One program that an hour starts.
ScheduleEntry entry(std::string_view program, Value arguments, Value interrupt_options = Value::map()) {
    // The name is copied into a string of its own, so the entry doesn't depend on the caller's
    // view. Chance, dependence and state program stay at their defaults here; by_chance(), after()
    // and as_state() change them.
    return {.program_name = std::string(program),
            .arguments = make_args(std::move(arguments)),
            .interrupt_options = std::move(interrupt_options)};
}
// Both lists are taken by value and the second is moved onto the end of the first, so the order of
// the hour is kept: trading first, then the rest.
std::vector<ScheduleEntry> concat(std::vector<ScheduleEntry> first, std::vector<ScheduleEntry> then) {
    first.insert(first.end(), std::make_move_iterator(then.begin()), std::make_move_iterator(then.end()));
    return first;
}
// This and the next two helpers take an entry by value and hand it back changed, so they nest in
// either order, as in after(as_state(...), 1).
ScheduleEntry by_chance(ScheduleEntry entry, int percent) {
    entry.chance = percent;
    return entry;
}
// The position counts within the hour's own list. At 13 both later entries name 1, the walk to the
// bench, so an entry put in front of that walk would shift what they depend on.
ScheduleEntry after(ScheduleEntry entry, int position) {
    entry.depends = std::vector<int>{position};
    return entry;
}
// Marks the program that the villager stays in once the hour's other entries are through. Each
// hour that has one puts it last.
ScheduleEntry as_state(ScheduleEntry entry) {
    entry.is_state_program = true;
    return entry;
}

// The target is either a place name such as "home_inside" or a map with a place type and access
// node. The walkable list is left empty, so a walk that needs extra walkable nodes has to write
// out its own arguments.
Value walk_to(Value end_pos) {
    return Value::map({{"end_pos", std::move(end_pos)}, {"walkable", Value::list()}});
}
Value idle(bool looking, std::optional<int> wander_chance = {}) {
    Value args = Value::map({{"acknowledge_nearby_objs", looking}});
    // This tests whether a chance was given, not whether it is above zero: idle(true, 0) writes
    // wander_chance 0, while idle(true) leaves the key out.
    if (wander_chance)
        args.set("wander_chance", *wander_chance);
    return args;
}
// Both jobs run this as the first entry of their morning, so a trade status given during one day
// does not last past the next getting up.
Value no_trade() {
    return Value::map({{"property", "trader_status"}, {"args", Value::map({{"status", "none"}})}});
}
/// What a job deals in, each good with the amount kept back from sale.
std::vector<keldrin::TradeGood> goods(std::initializer_list<std::pair<std::string_view, int>> kept) {
    std::vector<keldrin::TradeGood> goods;
    // The views are copied into strings, so the list may outlive the literals' initializer list.
    for (const auto& [name, keep] : kept)
        goods.push_back({.name = std::string(name), .keep = keep});
    return goods;
}
/// The goods as the trade list instruction takes them.
Value listed(const std::vector<keldrin::TradeGood>& goods) {
    // The order of the goods is kept, and a good with keep 0 is still listed.
    Value items = Value::list({});
    for (const keldrin::TradeGood& good : goods)
        items.push(Value::map({{"name", good.name}, {"keep", good.keep}}));
    return items;
}
/// A villager's own goods, from its first day on.
std::vector<keldrin::TradeGood> basic_goods() {
    // Used twice by basic(): as the job's own goods and as the list for the trading hour, so a
    // change here reaches both.
    return goods({{"default:apple", 2},
                  {"farming:bread", 1},
                  {"flowers:rose", 0},
                  {"default:wood", 4},
                  {"default:cobble", 0}});
}
std::vector<keldrin::TradeGood> farmer_goods() {
    return goods({{"farming:seed_wheat", 4},
                  {"farming:seed_cotton", 4},
                  {"farming:cotton", 2},
                  {"farming:bread", 1},
                  {"farming:hoe_stone", 0}});
}

/// What a basic villager brings out from home on a day that it deals as a trader: more of each than it keeps
/// back, so that it has something to sell as well as its iron to buy with.
std::vector<std::pair<std::string_view, int>> basic_wares() {
    // Set against basic_goods(): 4 apples with 2 kept leave 2 to sell, 2 breads with 1 kept leave
    // 1, and 6 wood with 4 kept leave 2. Raising a kept amount there calls for raising the count
    // here.
    return {{"default:apple", 4}, {"farming:bread", 2}, {"default:wood", 6}};
}

/// The morning took every villager's trade away; later in the day one in two deals casually and one in
/// three as a trader in the goods of its list, after setting out its wares. The list goes in before the
/// status, which builds the offers.
std::vector<ScheduleEntry> trade_day(const std::vector<keldrin::TradeGood>& goods,
                                     const std::vector<std::pair<std::string_view, int>>& wares = {}) {
    // Builds the same argument shape as no_trade(), with the status chosen by the caller.
    const auto status = [](std::string_view status) {
        return Value::map({{"property", "trader_status"}, {"args", Value::map({{"status", status}})}});
    };
    // A list of property changes for a single entry, so that wares, trade list and status fall
    // under one 30 percent roll and come together or not at all.
    Value dealing = Value::list({});
    // The farmer passes no wares, so its dealing starts directly with the trade list.
    if (!wares.empty()) {
        Value items = Value::list({});
        for (const auto& [name, count] : wares)
            items.push(Value::map({{"name", name}, {"count", count}}));
        dealing.push(
            Value::map({{"property", "put_multiple_items"}, {"args", Value::map({{"itemlist", items}})}}));
    }
    dealing.push(
        Value::map({{"property", "set_trade_list"}, {"args", Value::map({{"items", listed(goods)}})}}));
    // Last in the list, because the offers are built from the trade list that stands at this
    // moment.
    dealing.push(status("trader"));
    // Each entry carries its own chance, 50 and 30 percent. The trader entry comes second, so
    // where both take place its status is the one that remains.
    return {by_chance(entry("keldrin:internal_property_change", status("casual")), 50),
            by_chance(entry("keldrin:internal_property_change", std::move(dealing)), 30)};
}
Value at_bed(int action) {
    return Value::map({{"pos", "bed_primary"}, {"action", action}});
}
Value at_seat(int action) {
    return Value::map({{"pos", "sit"}, {"action", action}});
}

/// Ten at night, alike in every job: to the bed's side, facing it, into it, and still there till morning,
/// refusing right-clicks.
std::vector<ScheduleEntry> bedtime() {
    // Shared by lying down and the idling that follows, so the refusal covers both. The walk to
    // the bed does not have it.
    const Value refuse = Value::map({{"allow_rightclick", false}});
    // The order matters: the bed is used from beside it, so the walk has to come first, and the
    // idling with wander chance 0 keeps the villager where it lay down.
    return {entry("keldrin:walk_to_pos",
                  walk_to(Value::map({{"place_type", "bed_primary"}, {"use_access_node", true}}))),
            entry("keldrin:use_bed", at_bed(beds::LAY), refuse),
            as_state(entry("keldrin:idle", idle(false, 0), refuse))};
}

std::vector<keldrin::TextureEntry> looks(std::string_view prefix, int count, std::string_view gender,
                                         std::string_view job) {
    // The pictures are numbered from 1: prefix "npc_male" and count 8 give npc_male1.png to
    // npc_male8.png. Each carries three tags: gender, adult and job.
    std::vector<keldrin::TextureEntry> textures;
    for (int i = 1; i <= count; ++i)
        textures.push_back({fmt::format("{}{}.png", prefix, i),
                            {std::string(gender), std::string(keldrin::age::adult), std::string(job)}});
    return textures;
}

/// "Follow" and "Stop following", the basic villager's first line.
keldrin::Dialogue greeting() {
    using keldrin::Response;
    using keldrin::Villager;
    // The answer works on the flag and the running process together: the flag is raised first,
    // then a follow program is started only if none is current.
    Response follow{
        .text = "Follow",
        .action_type = "function",
        .action =
            [](Villager& villager, Player& player) {
                Engine& engine = villager.keldrin.engine;
                // Raised before the check below, so that a follow program still running after
                // "Stop following" finds the flag up again and needs no restart.
                keldrin::add_flag(villager.record, follow_flag, true);
                // A second "Follow" starts nothing: the first one goes on, also when it was just told to
                // stop.
                if (const keldrin::ProcessRef current = engine.get_current_process(villager.record);
                    current && current->program_name == "keldrin:follow")
                    return;
                // The program gets the flag's name and the player's name as text, not the player
                // object, so the arguments hold no reference to someone who may leave.
                engine.interrupt(villager.record, "keldrin:follow",
                                 make_args(Value::map({{"target", "player"},
                                                       {"radius", 5},
                                                       {"player_name", player.player_name()},
                                                       {"follow_flag", std::string(follow_flag)}})),
                                 Value::map({{"allow_schedule", false}}));
            },
    };
    // Only clears the flag and replies. The follow process isn't ended here; it is left to the
    // program, which was given the flag's name.
    Response stop{
        .text = "Stop following",
        .action_type = "function",
        .action =
            [](Villager& villager, Player& player) {
                keldrin::update_flag(villager.record, follow_flag, false);
                villager.keldrin.chat(villager.record.npc_name, player.player_name(), "Ok!");
            },
    };
    return {
        .text = "Hello!", .tags = keldrin::Tags{"unisex", "follow"}, .responses = std::vector{follow, stop}};
}

// The basic job, with 8 male and 9 female looks, so 17 in all. Its hours name only programs of the
// villagers' core, so it doesn't need those registered below.
keldrin::OccupationDef basic() {
    std::vector<keldrin::TextureEntry> textures = looks("npc_male", 8, keldrin::MALE, "default_basic");
    // The temporary list lives until the loop ends, so its entries can be moved out one by one.
    for (keldrin::TextureEntry& look : looks("npc_female", 9, keldrin::FEMALE, "default_basic"))
        textures.push_back(std::move(look));
    // Hours run from 7 to 22. At 7 the trade is withdrawn before anything else, and getting up
    // comes before the walk because the villager is still in bed. At 13 sitting and resting both
    // hang on the walk to the bench, which has a chance of 50 percent: without it the villager
    // does neither.
    return {
        .textures = std::move(textures),
        .dialogues =
            keldrin::DialogueSet{.type = "mix", .data = {greeting()}, .tags = {"unisex"}, .max_count = 3},
        .initial_inventory = {},
        .trade_goods = basic_goods(),
        .state_program =
            keldrin::StateProgram{"keldrin:wander",
                                  Value::map({{"acknowledge_nearby_objs", false}, {"idle_chance", 20}}),
                                  Value::map()},
        .schedules_entries =
            {
                {7,
                 {entry("keldrin:internal_property_change", no_trade()),
                  entry("keldrin:use_bed", at_bed(beds::GET_UP)),
                  by_chance(entry("keldrin:walk_to_pos", walk_to("home_inside")), 75),
                  as_state(entry("keldrin:idle", idle(false)))}},
                {10, {by_chance(entry("keldrin:walk_to_pos", walk_to("home_outside")), 75)}},
                // Out and about, looking at whoever passes, and perhaps dealing with them.
                {11, concat(trade_day(basic_goods(), basic_wares()),
                            {as_state(entry("keldrin:wander", Value::map({{"acknowledge_nearby_objs", true},
                                                                          {"max_acknowledge_time", 30},
                                                                          {"max_radius", 8},
                                                                          {"idle_chance", 15}})))})},
                // After noon a rest on a bench, now and then.
                {13,
                 {by_chance(entry("keldrin:walk_to_pos", walk_to("sit")), 50),
                  after(entry("keldrin:use_sittable", at_seat(sittable::SIT)), 1),
                  after(as_state(entry("keldrin:idle", idle(true, 0))), 1)}},
                {15,
                 {entry("keldrin:use_sittable", at_seat(sittable::GET_UP)),
                  by_chance(entry("keldrin:walk_to_pos", walk_to("home_outside")), 75),
                  as_state(entry("keldrin:wander", Value::map({{"acknowledge_nearby_objs", true},
                                                               {"max_acknowledge_time", 30},
                                                               {"idle_chance", 10}})))}},
                {18, {as_state(entry("keldrin:idle", idle(true)))}},
                // Dusk: indoors.
                {20,
                 {entry("keldrin:walk_to_pos", walk_to("home_inside")),
                  as_state(entry("keldrin:idle", idle(true, 0)))}},
                {22, bedtime()},
            },
    };
}

/// Searches the farm around the farmer for ripe crops; each one found is dug and set anew, a few times, after
/// which the farmer looks about, at whoever passes.
ScheduleEntry harvest() {
    // Keyed by node name, so that the query can pick what to do by the crop it found. Each ripe
    // crop listed under "nodes" below needs an entry here too.
    Value on_found = Value::map();
    for (const std::string_view ripe : {"farming:wheat_8", "farming:cotton_8"})
        on_found.set(ripe,
                     Value::list({Value::map({{"program_name", std::string(dig_and_replant)},
                                              {"arguments", Value::map({{"pos", "calculated_target_pos"}})},
                                              {"interrupt_options", Value::map()}})}));
    // The query is itself the hour's state program. It runs a random number of times, between 4
    // and 8, and then names wandering within radius 5 as the state that follows. The range is 12
    // nodes to the sides but only 2 up or down, which suits a level field.
    return as_state(entry(
        "keldrin:node_query",
        Value::map(
            {{"nodes", Value::list({"farming:wheat_8", "farming:cotton_8"})},
             {"range", 12},
             {"vertical_range_limit", 2},
             // The crops around a ripe one are plants, which the villagers walk through anyway: no list
             // of them in every farmer's saved record.
             {"on_found_executables", on_found},
             {"on_not_found_executables", Value::list({Value::map({{"program_name", std::string(random_walk)},
                                                                   {"arguments", Value::map()},
                                                                   {"interrupt_options", Value::map()}})})},
             {"randomize_execution_count", true},
             {"min_count", 4},
             {"max_count", 8},
             {"state_program_on_finished",
              Value::map({{"program_name", "keldrin:wander"},
                          {"arguments", Value::map({{"acknowledge_nearby_objs", true}, {"max_radius", 5}})},
                          {"interrupt_options", Value::map()}})}})));
}

// The farmer's job, with 6 male looks and 1 female. Its day names the programs of
// register_programs(), and the crops it may walk through come from farming_plants().
keldrin::OccupationDef farmer_def() {
    std::vector<keldrin::TextureEntry> textures = looks("npc_male_farmer", 6, keldrin::MALE, farmer);
    for (keldrin::TextureEntry& look : looks("npc_female_farmer", 1, keldrin::FEMALE, farmer))
        textures.push_back(std::move(look));
    // The two stretches of field work, from 7 and from 13, open with walk_to_field and then
    // search; at 10 and 16 the farmer searches again from where it stands. Getting up goes through
    // the wake_up program, unlike the basic job, which calls use_bed directly. The midday hour
    // puts trading before the walk home.
    return {
        .textures = std::move(textures),
        .dialogues = keldrin::DialogueSet{},
        .building_types = {"farm_tiny", "farm_full"},
        .surrounding_building_types = {{"field", {"hut", "house", "lumberjack"}}},
        .walkable_nodes = farming_plants(),
        .initial_inventory = {{.name = "farming:seed_cotton", .count = 6}},
        .trade_goods = farmer_goods(),
        .state_program =
            keldrin::StateProgram{
                "keldrin:wander",
                Value::map({{"acknowledge_nearby_objs", false}, {"max_acknowledge_time", 10}}), Value::map()},
        .schedules_entries =
            {
                {6,
                 {entry("keldrin:internal_property_change", no_trade()), entry(wake_up, Value::map()),
                  by_chance(entry("keldrin:walk_to_pos", walk_to("home_inside")), 75),
                  as_state(entry("keldrin:idle", idle(true)))}},
                {7, {entry(walk_to_field, Value::map()), harvest()}},
                {10, {harvest()}},
                // Lunch at home.
                {12, concat(trade_day(farmer_goods()),
                            {by_chance(entry("keldrin:walk_to_pos", walk_to("home_inside")), 60),
                             as_state(entry("keldrin:idle", idle(true)))})},
                {13, {entry(walk_to_field, Value::map()), harvest()}},
                {16, {harvest()}},
                {19,
                 {by_chance(entry("keldrin:walk_to_pos", walk_to("home_outside")), 75),
                  as_state(entry("keldrin:wander", Value::map({{"acknowledge_nearby_objs", true}})))}},
                {21,
                 {entry("keldrin:walk_to_pos", walk_to("home_inside")),
                  as_state(entry("keldrin:idle", idle(true, 0)))}},
                {22, bedtime()},
            },
    };
}

// Two of the programs keep a reference to the villagers' core, so it has to live as long as the
// engine may run them. The other two need only the engine and record handed to them.
void register_programs(keldrin::Keldrin& keldrin) {
    Engine& engine = keldrin.engine;
    engine.register_program(std::string(wake_up), [](Engine& e, VillagerRecord& self, const Args&) {
        // Hands over to use_bed through an interrupt, and refuses right-clicks while the villager
        // is getting up.
        e.enqueue(self, std::string(keldrin::instr::INTERRUPT),
                  make_args(Value::map({{"new_program", "keldrin:use_bed"},
                                        {"new_args", at_bed(beds::GET_UP)},
                                        {"interrupt_options", Value::map({{"allow_rightclick", false}})}})));
    });

    // Finds the way into the field by its gate: the home's plot marker holds two corners of an
    // area, and the first gate in it with a crop in front is taken. If the home, its metadata, a
    // corner or such a gate is lacking, the farmer stays where it is and the hour goes on to its
    // next entry.
    engine.register_program(
        std::string(walk_to_field), [&keldrin](Engine& e, VillagerRecord& self, const Args&) {
            const std::vector<keldrin::Place> homes = keldrin.places.get_by_type(self, "home_plotmarker");
            // Serves only the log line below. Inside this program the name hides the helper
            // listed().
            Value listed = Value::list();
            for (const keldrin::Place& home : homes)
                listed.push(Value::map({{"type", home.type}, {"pos", home.pos}, {"status", home.status}}));
            e.log.engine().info("Got: {}", keldrin::dump(listed));
            if (homes.empty())
                return;
            // Only the first home counts, even if the villager has several.
            const NodeMeta* meta = keldrin.world.find_meta(homes.front().pos);
            if (!meta)
                return;
            // Reads one stored corner. Text that can't be read, or that holds no position, gives
            // nothing. Finiteness is checked before rounding, since infinity or NaN belongs to no
            // node.
            const auto corner = [&](std::string_view key) -> std::optional<Pos> {
                const std::optional<Value> read = deserialize(meta->get_string(key));
                const std::optional<Vec3> pos = read ? read->position() : std::nullopt;
                return pos && pos->is_finite() ? std::optional(pos->rounded()) : std::nullopt;
            };
            const std::optional<Pos> first = corner("keldrin:area_pos1");
            const std::optional<Pos> second = corner("keldrin:area_pos2");
            // One corner alone marks no area, so both are needed.
            if (!first || !second)
                return;
            const std::vector<std::string> gates(std::begin(field_gates), std::end(field_gates));
            const std::vector<std::string> plants = farming_plants();
            for (const Pos gate : keldrin.places.find_node_in_area(*first, *second, gates)) {
                // The gate's param2 holds its facing, and one step that way gives the node in
                // front: a gate at (4, 1, 7) facing (0, 0, 1) looks at (4, 1, 8).
                const Pos beyond = gate + facedir_to_dir(keldrin.world.node(gate).param2);
                // A gate that doesn't face a crop, of whatever stage, isn't the way into the
                // field, so the search goes on to the next.
                if (!keldrin::array_contains(plants, keldrin.world.node(beyond).name()))
                    continue;
                // The goal is the crop itself rather than the gate, which brings the farmer
                // through and into the field. The arguments are written out instead of using
                // walk_to(), because this walk lists the wagon wheel as walkable.
                e.execute_instruction(
                    self, keldrin::instr::INTERRUPT,
                    make_args(Value::map(
                        {{"new_program", "keldrin:walk_to_pos"},
                         {"new_args", Value::map({{"end_pos", Vec3(beyond)},
                                                  {"walkable", Value::list({"cottages:wagon_wheel"})}})},
                         {"interrupt_options", Value::map()}})));
                // One walk is enough; going on would start another for each further gate that
                // fits.
                return;
            }
        });

    // Works on one crop: resolve the place, work out the next stage, walk there, dig, and plant.
    // Everything it needs to know about the plant is read before the walk starts.
    engine.register_program(std::string(dig_and_replant), [&keldrin](Engine& e, VillagerRecord& self,
                                                                     const Args& args) {
        const Value& a = args ? *args : Value::map();
        const std::optional<keldrin::ResolvedPos> resolved =
            keldrin.helpers.get_pos_argument(self, a["pos"], false);
        if (!resolved)
            return;
        // Rounded once, so that reading, digging and placing all mean the same node.
        const Pos pos = resolved->pos.rounded();
        // Read now, because after the dig the position no longer tells which crop stood there.
        const Node plant = keldrin.world.node(pos);
        if (plant.is_ignore())
            return;
        // For a ripe crop this is stage 1 of the same kind: wheat_8 is replaced by wheat_1.
        std::string grown = next_growth_stage(plant.name());
        // A stage that no node has: the same plant again, rather than a hole in the field.
        if (!keldrin.content.find_node(grown))
            grown = plant.name();
        e.execute_instruction(
            self, keldrin::instr::INTERRUPT,
            make_args(Value::map({{"new_program", "keldrin:walk_to_pos"},
                                  {"new_args", walk_to(Value::map({{"place_type", "calculated_target_pos"},
                                                                   {"use_access_node", true}}))},
                                  {"interrupt_options", Value::map()}})));
        // Behind the walk, in its process.
        e.enqueue(
            self, std::string(keldrin::instr::DIG),
            make_args(Value::map({{"pos", pos}, {"add_to_inventory", true}, {"bypass_protection", true}})));
        // A stand follows the dig and another the planting, so each action is closed by a standing
        // pose.
        e.enqueue(self, std::string(keldrin::instr::STAND), make_args());
        e.enqueue(
            self, std::string(keldrin::instr::PLACE),
            make_args(Value::map(
                {{"pos", pos}, {"node", grown}, {"bypass_protection", true}, {"source", "force_place"}})));
        e.enqueue(self, std::string(keldrin::instr::STAND), make_args());
    });

    // What harvest() falls back on when no ripe crop is in range: one step in a random direction
    // along the grid, then standing, so the next search starts from another spot.
    engine.register_program(std::string(random_walk), [](Engine& e, VillagerRecord& self, const Args&) {
        // The step starts from the body's position, so a record without a body has nowhere to
        // start.
        if (!self.body)
            return;
        e.execute_instruction(self, keldrin::instr::WALK_STEP,
                              make_args(Value::map({{"dir", "random_orthogonal"},
                                                    {"start_pos", self.body->position()},
                                                    {"speed", keldrin::speeds::one_nps_speed}})));
        e.enqueue(self, std::string(keldrin::instr::STAND), make_args());
    });
}

}  // namespace

// Serves two purposes: the nodes that farmers may walk through, and the test in walk_to_field for
// a gate that opens on the field. A new crop added here reaches both, but harvest() has its own
// list of ripe ones.
std::vector<std::string> farming_plants() {
    std::vector<std::string> plants;
    for (const std::string_view crop : {"cotton", "wheat"})
        for (int stage = 1; stage <= 8; ++stage)
            plants.push_back(fmt::format("farming:{}_{}", crop, stage));
    return plants;
}

std::string next_growth_stage(std::string_view name) {
    // Splits at the underscore, so the mod's prefix stays with the crop: "farming:wheat_3" gives
    // "farming:wheat" and "3". Only the second part is read as the stage, so "farming:seed_wheat"
    // counts as having none.
    const std::vector<std::string> parts = keldrin::split(name, "_");
    if (parts.size() < 2)
        return std::string(name);
    if (parts[1] == "8")
        return parts[0] + "_1";
    int stage = 0;
    // The whole part has to be a number: for "3a" reading stops before the "a", so the end doesn't
    // match. A number too large for an int comes back as an error. Either way the name is returned
    // unchanged.
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), stage);
    // A stage that is no number leaves the plant as it is.
    if (error != std::errc() || end != parts[1].data() + parts[1].size())
        return std::string(name);
    // There is no upper limit here: stage 9 would give 10. dig_and_replant checks that the
    // resulting node exists before it plants it.
    return fmt::format("{}_{}", parts[0], stage + 1);
}

void register_occupations(keldrin::Keldrin& keldrin) {
    // The programs go first, so that the names in the farmer's schedule are already known to the
    // engine when the job is registered.
    register_programs(keldrin);
    keldrin.occupations.register_occupation(std::string(keldrin::Occupations::basic_name), basic());
    keldrin.occupations.register_occupation(std::string(farmer), farmer_def());
}

}  // namespace tessalune::tarrowfold_npc
