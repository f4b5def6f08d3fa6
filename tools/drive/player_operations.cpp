/*
 * Carries out the requests that act as a player or on one. An operation reads its fields from the
 * Request, finds its player through actor or goes by the bare name, and hands the work to the
 * simulated player or the engine. Unknown objects, keys and buttons end it with BadData. The
 * driver reaches these functions only through the table at the end, which ties request names to
 * them.
 */
#include "tools/drive/operations.h"

namespace tessalune::drive {
namespace {

// Shared upper bound for ids, slots, counts and hit points: 134217728, which fits an int with
// either sign, as set_hp needs.
constexpr int largest_number = 1 << 27;

// Pairs a key's name in a request with the Controls member it sets, so read_keys needs no branch
// per key. A new key needs only a new row.
constexpr std::pair<std::string_view, bool Controls::*> keys[] = {
    {"up", &Controls::up},       {"down", &Controls::down}, {"left", &Controls::left},
    {"right", &Controls::right}, {"jump", &Controls::jump}, {"sneak", &Controls::sneak},
    {"aux1", &Controls::aux1},   {"dig", &Controls::dig},   {"place", &Controls::place},
    {"zoom", &Controls::zoom},
};

SimulatedPlayer& actor(Harness& game, const Request& request) {
    return game.player(request.text("player"));
}

// An id that finds nothing gives a false ObjectRef, which becomes an error here, so callers can
// use the result without testing it.
ObjectRef target(Harness& game, const Request& request) {
    const int id = request.integer("object", 1, largest_number);
    const ObjectRef object = game->objects.find(id);
    return object ? object : throw BadData("there is no object {}", id);
}

// Starts from a fresh Controls, so the list is the whole set of held keys and not a change to the
// earlier one. Naming a key twice does no harm.
Controls read_keys(const Value::List& names) {
    Controls controls;
    for (const Value& name : names) {
        const auto* key = std::find_if(std::begin(keys), std::end(keys),
                                       [&](const auto& known) { return known.first == name.text(); });
        if (key == std::end(keys)) {
            throw BadData("there is no key {}", to_json(name));
        }
        // The arrow binds tighter than the member access, so the row's member pointer is read
        // first and then applied to controls.
        controls.*key->second = true;
    }
    return controls;
}

// Requests count slots from 1 and the engine addresses from 0, so slot 1 becomes index 0. "pos"
// picks a node's inventory and wins over "detached"; with neither, the slot is in the player's own
// inventory.
SlotAddress read_slot(const Request& end) {
    const int index = end.integer("slot", 1, largest_number) - 1;
    if (end.has("pos")) {
        return node_slot(end.pos("pos"), end.text("list"), index);
    }
    return end.has("detached") ? detached_slot(end.text("detached"), end.text("list"), index)
                               : own_slot(end.text("list"), index);
}

Json join(Harness& game, const Request& request) {
    game.join(request.text("player"),
              request.has("pos") ? std::optional(request.point("pos")) : std::nullopt);
    return {};
}

Json leave(Harness& game, const Request& request) {
    game.leave(actor(game, request));
    return {};
}

Json respawn(Harness& game, const Request& request) {
    actor(game, request).respawn();
    return {};
}

// Sets the privilege by the player's name, without going through actor; revoke does the same with
// false.
Json grant(Harness& game, const Request& request) {
    game->privileges.set(request.text("player"), request.text("privilege"), true);
    return {};
}

Json revoke(Harness& game, const Request& request) {
    game->privileges.set(request.text("player"), request.text("privilege"), false);
    return {};
}

// Negative values are let through to the engine. When "object" is given, it is the one changed and
// "player" is not read.
Json set_hp(Harness& game, const Request& request) {
    const int hp = request.integer("hp", -largest_number, largest_number);
    if (request.has("object")) {
        target(game, request)->set_hp(hp);
    } else {
        actor(game, request)->set_hp(hp);
    }
    return {};
}

// Each part is optional, and what a request leaves out stays untouched. The keys are read in full
// before hold is called, so an unknown key changes nothing.
Json move(Harness& game, const Request& request) {
    SimulatedPlayer& player = actor(game, request);
    if (request.has("keys")) {
        player.hold(read_keys(request.list("keys")));
    }
    if (request.has("look")) {
        player.look(request.point("look"));
    }
    if (request.has("pos")) {
        player.move_to(request.point("pos"));
    }
    return {};
}

Json wield(Harness& game, const Request& request) {
    actor(game, request).wield(request.stack("stack"));
    return {};
}

// Adds to the "main" list and answers with the stack that add_item returns, not with the stack
// asked for.
Json give(Harness& game, const Request& request) {
    return report_stack(actor(game, request)->inventory.add_item("main", request.stack("stack")));
}

Json player(Harness& game, const Request& request) {
    return report_player(actor(game, request));
}

Json dig(Harness& game, const Request& request) {
    return actor(game, request).dig(request.pos("pos"));
}

Json punch(Harness& game, const Request& request) {
    if (request.has("object")) {
        actor(game, request).punch(target(game, request));
    } else {
        actor(game, request).punch(request.pos("pos"));
    }
    return {};
}

// An object takes precedence over a position. For a node, a missing "above" is passed on as
// nullopt, so SimulatedPlayer::click can tell it from a given position.
Json click(Harness& game, const Request& request) {
    if (request.has("object")) {
        actor(game, request).click(target(game, request));
    } else {
        actor(game, request)
            .click(request.pos("pos"),
                   request.has("above") ? std::optional(request.pos("above")) : std::nullopt);
    }
    return {};
}

// A missing button counts as "left". Other words than the two are refused before the player is
// looked up.
Json use(Harness& game, const Request& request) {
    const std::string button = request.has("button") ? request.text("button") : "left";
    if (button == "left") {
        actor(game, request).use();
    } else if (button == "right") {
        actor(game, request).secondary_use();
    } else {
        throw BadData("\"button\" must be \"left\" or \"right\"");
    }
    return {};
}

Json transfer(Harness& game, const Request& request) {
    const SlotAddress from = read_slot(Request(request.map("from")));
    const SlotAddress to = read_slot(Request(request.map("to")));
    // Without "count" the player's transfer gets 0, which stays apart from a requested count
    // because those start at 1.
    return actor(game, request)
        .transfer(from, to, request.has("count") ? request.integer("count", 1, largest_number) : 0);
}

Json chat(Harness& game, const Request& request) {
    actor(game, request).say(request.text("text"));
    return {};
}

// Form fields are text, so a text value is passed as it stands and another kind as its JSON: true
// arrives as the text "true".
Json submit(Harness& game, const Request& request) {
    Fields fields;
    for (const auto& [name, value] : request.map("fields").entries()) {
        fields.values[name] = value.text_or(to_json(value));
    }
    actor(game, request).submit(fields.values);
    return {};
}

// The driver compares these names exactly and stops at the first match, so a repeated name would
// hide the later row.
constexpr Operation operations[] = {
    {"join", join},     {"leave", leave},   {"respawn", respawn}, {"grant", grant}, {"revoke", revoke},
    {"set_hp", set_hp}, {"move", move},     {"wield", wield},     {"give", give},   {"player", player},
    {"dig", dig},       {"punch", punch},   {"click", click},     {"use", use},     {"transfer", transfer},
    {"chat", chat},     {"submit", submit},
};

}  // namespace

// The span only views the table, which lives as long as the program, so callers may keep it.
std::span<const Operation> player_operations() {
    return operations;
}

}  // namespace tessalune::drive
