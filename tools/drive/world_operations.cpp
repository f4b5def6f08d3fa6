/*
 * Answers the driver's requests that inspect or change the world. Each handler takes the running
 * game and one request, reads the fields it needs, calls into the game and returns the reply as
 * Json; those that only act return an empty one. The table at the end ties operation names to
 * handlers, and world_operations() hands that table out. Nothing is remembered here between
 * requests: the state lives in the Harness, so each request sees what earlier ones left there.
 * Requests that can't be answered, such as an unknown registry or package, end in a thrown
 * BadData.
 */
#include <chrono>
#include <numeric>

#include "tools/drive/operations.h"
#include "tools/harness/media_use.h"

namespace tessalune::drive {
namespace {

// Builds every list on each call and then picks one by "kind", so a further registry needs only
// another row. Aliases, commands and privileges are listed by key alone: an alias appears without
// the name it leads to.
Json registry(Harness& game, const Request& request) {
    const auto key = [](const auto& entry) { return entry.first; };
    const auto name = [](const auto* def) { return def->name; };
    const std::map<std::string, Json> lists = {
        {"packages", Json::array(game->packages.names())},
        {"nodes", Json::array(game->content.nodes(), name)},
        {"items", Json::array(game->content.items(), name)},
        {"aliases", Json::array(game->content.aliases(), key)},
        {"entities", Json::array(game->objects.entity_names())},
        {"biomes", Json::array(game->terrain.biomes(), &Biome::name)},
        {"commands", Json::array(game->commands.registered(), key)},
        {"privileges", Json::array(game->privileges.registered(), key)},
    };
    const auto found = lists.find(request.text("kind"));
    return found != lists.end() ? found->second
                                : throw BadData("there is no registry of \"{}\"", request.text("kind"));
}

Json describe(Harness& game, const Request& request) {
    return report_item(game->content, request.text("item"));
}

Json media(Harness& game, const Request&) {
    MediaUse use;
    use.add_definitions(game.server());
    return Json::object({{"used", Json::array(use.names())}, {"missing", Json::array(use.missing())}});
}

// A cell that holds no text becomes an empty string instead of an error, so gaps in a row keep the
// later cells in their columns.
Json craft(Harness& game, const Request& request) {
    std::vector<RecipeRow> rows;
    for (const Value& row : request.list("grid")) {
        std::vector<std::string> cells;
        for (const Value& cell : row.items()) {
            cells.push_back(cell.text_or(""));
        }
        rows.emplace_back(std::move(cells));
    }
    return report_stack(game.craft(rows));
}

Json cook(Harness& game, const Request& request) {
    const CraftResult result = game->recipes.cook(request.text("item"));
    return Json::object({{"output", report_stack(result.output)}, {"time", result.time}});
}

Json fuel(Harness& game, const Request& request) {
    return game->recipes.burn(request.text("item")).time;
}

Json set_node(Harness& game, const Request& request) {
    game.set_node(request.pos("pos"), request.text("name"),
                  request.has("param2") ? request.integer("param2", 0, 255) : 0);
    return {};
}

Json fill(Harness& game, const Request& request) {
    game.fill(request.area(), request.text("name"));
    return {};
}

// Writes the given fields one at a time into the node's metadata; keys the request leaves out are
// not touched.
Json set_meta(Harness& game, const Request& request) {
    NodeMeta& meta = game.meta(request.pos("pos"));
    for (const auto& [key, text] : request.texts("fields")) {
        meta.set_string(key, text);
    }
    return {};
}

// Every name is checked before any land is generated, so a malformed list is refused without
// changing the world.
Json find(Harness& game, const Request& request) {
    const Area area = request.area();
    std::vector<std::string> names;
    for (const Value& name : request.list("names")) {
        names.push_back(name.text() ? *name.text() : throw BadData("\"names\" must be a list of texts"));
    }
    // Generated before the search, so that the answer does not depend on which parts of the area
    // were visited earlier.
    game->world.generate_area(area);
    const std::vector<Pos> found = game->world.find_nodes_in_area(area, names);
    return Json::array(found, [](Pos pos) { return Json::array(std::array{pos.x, pos.y, pos.z}); });
}

Json get_node(Harness& game, const Request& request) {
    const Pos pos = request.pos("pos");
    game->world.generate_area({pos, pos});
    return report_node(game->world, pos);
}

Json generate(Harness& game, const Request& request) {
    game->world.generate_area(request.area());
    return {};
}

Json count(Harness& game, const Request& request) {
    const std::map<std::string, int> counts = game.count(request.area());
    return Json::object({counts.begin(), counts.end()});
}

// Replies with an empty Json where the terrain has no biome for the position.
Json biome(Harness& game, const Request& request) {
    const Biome* found = game->terrain.biome_at(request.pos("pos"));
    return found ? Json(found->name) : Json();
}

Json set_time(Harness& game, const Request& request) {
    game->clock.set_time_of_day(request.number("time", 0, 1));
    return {};
}

Json get_time(Harness& game, const Request&) {
    return game->clock.time_of_day();
}

// Runs the game for a stretch of game time and reports how long the steps took in real time. The
// game is stepped once per element of the vector, which is sized from seconds times
// steps_per_second, rounded.
Json step(Harness& game, const Request& request) {
    constexpr double longest = 1e6;  // seconds
    std::vector<double> milliseconds(round_to_int(request.number("seconds", 0, longest) * steps_per_second));
    for (double& taken : milliseconds) {
        const auto start = std::chrono::steady_clock::now();
        game.step();
        taken = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const std::size_t steps = milliseconds.size();
    // With no steps to run, one zero is put in so that the division, the percentile index and
    // back() below have an element to work on. The count was taken beforehand, so the reply still
    // says 0 steps.
    milliseconds.resize(std::max<std::size_t>(steps, 1));
    std::sort(milliseconds.begin(), milliseconds.end());
    // The 99th percentile is the value at rank 99% of the count, rounded up, which relies on the
    // sort above. For 250 steps, (24750 + 99) / 100 is 248, so index 247; for one step it is index
    // 0.
    return Json::object({
        {"steps", steps},
        {"mean_ms", std::reduce(milliseconds.begin(), milliseconds.end()) / milliseconds.size()},
        {"p99_ms", milliseconds[(milliseconds.size() * 99 + 99) / 100 - 1]},
        {"max_ms", milliseconds.back()},
    });
}

Json restart(Harness& game, const Request&) {
    game.restart();
    return {};
}

Json protect(Harness& game, const Request& request) {
    game.protect(Area::between(request.pos("min"), request.pos("max")), request.text("owner"));
    return {};
}

// Without a "state" the object gets an empty Value. The reply is the new object's id, or an empty
// Json when the spawn gave no object, in which case the yaw is skipped too.
Json spawn(Harness& game, const Request& request) {
    const ObjectRef object = game.spawn(request.text("name"), request.point("pos"),
                                        request.has("state") ? request.map("state") : Value());
    if (object && request.has("yaw")) {
        object->set_yaw(request.number("yaw", -1e6, 1e6));
    }
    return object ? Json(object.id()) : Json();
}

// "radius" counts only together with "pos" and is block_size when left out. An object exactly at
// the radius is kept.
Json objects(Harness& game, const Request& request) {
    std::vector<ObjectRef> found = game.entities(request.has("name") ? request.text("name") : "");
    if (request.has("pos")) {
        const Vec3 center = request.point("pos");
        const double radius = request.has("radius") ? request.number("radius", 0, 1e9) : block_size;
        std::erase_if(found,
                      [&](const ObjectRef& object) { return distance(object->position(), center) > radius; });
    }
    return Json::array(found, report_object);
}

// The order of level_names must match the numbers of LogLevel, as a line's level is used as an
// index into it. With "warning", index 2, lines of level 0 and 1 are dropped.
Json log(Harness& game, const Request& request) {
    static constexpr std::string_view level_names[] = {"info", "action", "warning", "error"};
    const auto least = request.has("level")
                           ? std::find(std::begin(level_names), std::end(level_names), request.text("level"))
                           : std::begin(level_names);
    // Checked before the log is taken, so that a request with a wrong level leaves the log as it
    // was.
    if (least == std::end(level_names)) {
        throw BadData("\"level\" must be one of info, action, warning and error");
    }
    std::vector<LogLine> lines = game.take_log();
    std::erase_if(lines,
                  [&](const LogLine& line) { return int(line.level) < least - std::begin(level_names); });
    return Json::array(lines, [](const LogLine& line) {
        return Json::object({{"level", level_names[int(line.level)]}, {"text", line.text}});
    });
}

// A package that has stored nothing gives an object without members, while an unknown package is
// an error.
Json storage(Harness& game, const Request& request) {
    const Metadata* stored = game->packages.storage(request.text("package"));
    if (!stored) {
        throw BadData("there is no package \"{}\"", request.text("package"));
    }
    std::vector<std::pair<std::string, Json>> members;
    for (const auto& [key, text] : stored->entries()) {
        members.emplace_back(key, text);
    }
    return Json::object(members);
}

// A handler can be reached only through its row here.
constexpr Operation operations[] = {
    {"registry", registry}, {"describe", describe}, {"media", media},       {"craft", craft},
    {"cook", cook},         {"fuel", fuel},         {"set_node", set_node}, {"fill", fill},
    {"get_node", get_node}, {"generate", generate}, {"count", count},       {"biome", biome},
    {"set_time", set_time}, {"get_time", get_time}, {"step", step},         {"restart", restart},
    {"protect", protect},   {"spawn", spawn},       {"objects", objects},   {"set_meta", set_meta},
    {"find", find},         {"log", log},           {"storage", storage},
};

}  // namespace

// The span points at an array with static lifetime, so callers may keep it.
std::span<const Operation> world_operations() {
    return operations;
}

}  // namespace tessalune::drive
