/*
 * Finds the operation a request names, runs it and wraps its value or the first error in an
 * answer. The world family is searched before the player family, so a name in both would run the
 * world's. Failures in run travel as exceptions, and answer turns those derived from
 * std::exception into error text.
 */
#include "tools/drive/driver.h"

#include "tools/drive/operations.h"

namespace tessalune::drive {
namespace {

Json run(Harness& game, std::string_view line) {
    const std::optional<Value> fields = parse_json(line);
    if (!fields || !fields->is_map()) {
        throw BadData("a request is one JSON object");
    }
    const Request request(*fields);
    const std::string name = request.text("op");
    for (const auto family : {world_operations(), player_operations()}) {
        for (const Operation& operation : family) {
            if (operation.name == name) {
                return operation.run(game, request);
            }
        }
    }
    throw BadData("there is no operation \"{}\"", name);
}

}  // namespace

std::string answer(Harness& game, std::string_view request) {
    Json value;
    std::vector<std::string> errors;
    try {
        value = run(game, request);
    } catch (const std::exception& fault) {
        errors.emplace_back(fault.what());
    }
    // Taken after the operation, so a thrown error stays in front. A fault alone also makes the
    // answer a failure, and the value of the finished operation is then dropped.
    for (std::string& fault : game.take_faults()) {
        errors.push_back(std::move(fault));
    }
    return errors.empty() ? Json::object({{"ok", true}, {"value", value}}).text
                          : Json::object({{"ok", false}, {"error", errors.front()}}).text;
}

}  // namespace tessalune::drive
