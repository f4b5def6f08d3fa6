// Two commands for administrators that undo what the spawner wrote about them: "restore_plotmarkers" makes
// the plot markers nearby spawners to be adapted anew, "restore_area" frees the places and workplaces of a
// box for the next villagers. Villagers that live already are left alone.
#include <cmath>

#include "engine/core/text.h"
#include "engine/objects/player.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/spawner_records.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view plotmarkers_usage =
    "Need to enter a radius as an integer number. Ex. /restore_plotmarkers 10 for a radius of 10";
constexpr std::string_view area_usage = "Please specify horizontal and vertical radius.";

/// A radius as typed: its size, at most `most`; nothing for what is no number.
std::optional<double> radius(std::string_view word, int most) {
    // The word is trimmed before parsing, so blanks around a radius do not make it unreadable.
    const std::optional<double> number = parse_number(trim(word));
    // Infinity and NaN are turned away along with text. The cap below could not stop a NaN:
    // comparisons with it are false, so std::min would hand it on as the radius.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // The sign is dropped before the cap, so with a limit of 20 the words -8, 8 and 35 give 8, 8
    // and 20. A fraction is kept, and 0 is a valid radius.
    return std::min(std::abs(*number), static_cast<double>(most));
}

}  // namespace

// The registered handlers hold this spawner by its bare pointer, so it has to live as long as the
// commands can be called.
void Spawner::register_restore_commands() {
    // Turns a method that answers in lines into a command handler. A player gets each line as a
    // chat message and the handler returns an empty string; any other caller gets the usage text
    // as the returned string.
    const auto command = [this](std::vector<std::string> (Spawner::*run)(Vec3, std::string_view),
                                std::string_view usage) {
        return [this, run, usage](Actor& caller, const std::string& param) {
            Player* player = caller.as_player();
            // The console has no place to restore around.
            const std::vector<std::string> lines = player ? (this->*run)(player->position(), param)
                                                          : std::vector<std::string>{std::string(usage)};
            if (player)
                for (const std::string& line : lines)
                    player->send_chat(line);
            return player ? std::string() : lines.front();
        };
    };
    keldrin_.commands.register_command(
        "restore_plotmarkers", {.params = "<radius>",
                                .description = translate("Replaces all keldrin:plotmarker_auto_spawner with "
                                                         "tarrowfold:plotmarker in the specified radius."),
                                .privileges = {"server"},
                                .run = command(&Spawner::restore_plotmarkers, plotmarkers_usage)});
    keldrin_.commands.register_command("restore_area", {.params = "<horizontal radius> <vertical radius>",
                                                        .privileges = {"server"},
                                                        .run = command(&Spawner::restore_area, area_usage)});
}

// Works from what each marker's own metadata recorded: it frees the workplaces of the listed
// villagers, clears the nodes of the stored node data, and then erases those records from the
// marker.
std::vector<std::string> Spawner::restore_plotmarkers(Vec3 around, std::string_view param) {
    const std::optional<double> r = radius(param, max_restore_radius);
    if (!r)
        return {std::string(plotmarkers_usage)};
    World& world = keldrin_.world;
    // The typed radius applies to x and z, while the height is fixed. With a radius of 10 the box
    // reaches 10 to either side of the player, before rounding.
    const Vec3 reach{*r, static_cast<double>(restore_plotmarkers_height), *r};
    const std::vector<Pos> markers = world.find_nodes_under_air(
        Area::between((around - reach).rounded(), (around + reach).rounded()), std::string(plot_marker_name));
    std::vector<std::string> lines = {fmt::format("Found {} nodes to replace...", markers.size())};
    if (markers.empty())
        return lines;
    for (const Pos pos : markers) {
        // Declared anew for each marker, so one without metadata is written with empty texts and
        // plot number 0, not with the values of the marker before it.
        std::string village_id, infotext;
        int plot_nr = 0;
        std::optional<NodeData> node_data;
        if (const NodeMeta* stored = world.find_meta(pos)) {
            village_id = stored->get_string("village_id");
            plot_nr = stored->get_int("plot_nr");
            infotext = stored->get_string("infotext");
            // The workplaces that its villagers took are free again.
            if (const auto npcs = npcs_from_value(stored->get_value("npcs")))
                for (const SpawnedNpc& npc : *npcs)
                    if (npc.workplace)
                        world.meta(npc.workplace->rounded()).erase("work_data");
            node_data = node_data_from_value(stored->get_value("node_data"));
        }
        // The marker's node data lists its neighbours' workplaces too, which their own villagers hold; of
        // those, only the ones that this marker's villagers took were freed above.
        if (node_data)
            std::erase_if(node_data->workplace_type,
                          [](const WorkplaceEntry& workplace) { return workplace.surrounding_workplace; });
        NodeMeta& meta = world.meta(pos);
        meta.set_string("village_id", village_id);
        meta.set_int("plot_nr", plot_nr);
        meta.set_string("infotext", infotext);
        clear_metadata_usable_nodes_in_area(world, node_data ? &*node_data : nullptr);
        // The records are erased last, because the steps above needed them to know which nodes to
        // free. The flag is stored as text, not as a boolean.
        NodeMeta& reset = world.meta(pos);
        reset.erase("node_data");
        reset.erase("npcs");
        reset.erase("npc_stats");
        reset.set_string("replaced", "false");
    }
    lines.push_back(fmt::format("Finished replacement of {} auto-spawners successfully", markers.size()));
    return lines;
}

// Does not rely on records kept by a marker: it scans the box afresh and clears what the scan
// finds.
std::vector<std::string> Spawner::restore_area(Vec3 around, std::string_view param) {
    const std::vector<std::string> words = split(param, " ");
    if (KeldrinLog::enabled(KeldrinLog::INFO)) {
        Value shown = Value::list();
        for (const std::string& word : words)
            shown.push(word);
        keldrin_.engine.log.engine().info("Params: {}", dump(shown));
    }
    // Both radii are required, since the first two words are read below; further words are
    // ignored.
    if (words.size() < 2)
        return {std::string(area_usage)};
    const std::optional<double> r = radius(words[0], max_restore_radius);
    const std::optional<double> h = radius(words[1], max_restore_height);
    if (!r || !h)
        return {std::string(area_usage)};
    // For a player at (100, 10, 200) and the words 10 and 5, both within their limits, the corners
    // are (90, 5, 190) and (110, 15, 210). The scan takes them rounded; the answer prints them as
    // they are.
    const Vec3 first = around - Vec3{*r, *h, *r};
    const Vec3 second = around + Vec3{*r, *h, *r};
    const NodeData found =
        keldrin_.building_scan.scan_area_for_usable_nodes(first.rounded(), second.rounded());
    const int count = clear_metadata_usable_nodes_in_area(keldrin_.world, &found);
    return {fmt::format("Restored {} nodes in area from {} to {}", count, first, second)};
}

}  // namespace tessalune::keldrin
