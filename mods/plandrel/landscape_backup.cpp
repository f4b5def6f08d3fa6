// The land under a project, saved before the project first changes it and brought back on request: at once
// for a player with `creative`, else as a scaffolding project of its own.
#include <exception>

#include "engine/world/schematic.h"
#include "engine/world/world.h"
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"

namespace tessalune::plandrel {
namespace {

// Owner "anna" and start (10, 5, -3) give "backup_anna_10:5:-3_0_0". The same owner and start
// always give the same name, so a forced second backup goes to the name of the first.
std::string backup_name(std::string_view owner, Pos start) {
    return fmt::format("backup_{}_{}:{}:{}_0_0", owner, start.x, start.y, start.z);
}

}  // namespace

// Returns a name only if this call wrote the schematic. An existing backup also gives nullopt,
// without a message, so that result alone doesn't mean failure. The metadata is changed last: a
// refused or failed backup leaves the earlier entries as they were.
std::optional<std::string> BuildChest::backup_landscape(NodeMeta& meta, Pos start_pos, Pos end_pos,
                                                        const std::string& player_name,
                                                        bool force_overwrite) {
    if (!meta.get_string("backup").empty() && !force_overwrite) {
        return std::nullopt;
    }
    const std::string owner = meta.get_string("owner");
    if (!owner.empty() && !player_name.empty() && owner != player_name) {
        players.send_chat(player_name, "Only the owner, namely " + owner +
                                           ", is allowed to create a backup of this landscape here.");
        return std::nullopt;
    }
    const Area box = Area::between(start_pos, end_pos);
    if (box.volume() > max_save_nodes) {
        players.send_chat(player_name, "This landscape is too large to be saved.");
        return std::nullopt;
    }
    if (world.is_area_protected(box, player_name)) {
        players.send_chat(player_name, "This landscape is protected against you, so no backup is made.");
        return std::nullopt;
    }
    const std::string base_name = backup_name(owner, start_pos);
    if (!plandrel_.node_meta.create_schematic_with_meta(start_pos, end_pos, base_name)) {
        players.send_chat(player_name,
                          "The backup of this landscape could not be written, so the project does "
                          "not start.");
        return std::nullopt;
    }
    // restore_landscape needs these three entries together and refuses if one is missing. The name
    // is stored without an extension because both ".vxm" and ".meta" are appended to it later.
    meta.set_string("backup", base_name);
    sign_meta::set_pos(meta, "start_pos", start_pos);
    sign_meta::set_pos(meta, "end_pos", end_pos);
    players.send_chat(player_name,
                      "CREATING backup schematic for this place in \"schems/" + base_name + ".vxm\".");
    return base_name;
}

bool BuildChest::places_directly(const std::string& player_name) const {
    return !player_name.empty() &&
           (privileges.has(player_name, "creative") || actions.is_creative(player_name));
}

// Has two ways to the same land. The direct one finishes here and clears "backup" and
// "is_restore"; the other starts a scaffolding project and leaves both set while that goes on.
void BuildChest::restore_landscape(NodeMeta& meta, const std::string& player_name, bool force_place,
                                   Pos pos) {
    const auto start = sign_meta::pos(meta, "start_pos");
    const auto end = sign_meta::pos(meta, "end_pos");
    const std::string backup = meta.get_string("backup");
    if (!start || !end || backup.empty()) {
        if (!player_name.empty()) {
            players.send_chat(player_name,
                              "Error: Missing data. Restoring of backup of landscape not possible.");
        }
        return;
    }
    const std::string owner = meta.get_string("owner");
    // The privilege lifts only the owner's rule; the protection of the area is still tested below.
    if (!owner.empty() && !player_name.empty() && owner != player_name &&
        !privileges.has(player_name, "protection_bypass")) {
        players.send_chat(
            player_name,
            "Only the owner, namely " + owner +
                ", or players with the protection_bypass privilege are allowed to restore the backup.");
        return;
    }
    const Area box = Area::between(*start, *end);
    if (world.is_area_protected(box, player_name)) {
        players.send_chat(player_name, "This landscape is protected against you.");
        return;
    }
    const std::string path = (info.folder / "schems" / backup).string();
    if (!plandrel_.save_restore.file_exists(path + ".vxm")) {
        if (!player_name.empty()) {
            players.send_chat(player_name,
                              "Error: Backup of landscape cannot be restored. File not found. Path: " + path);
        }
        return;
    }
    meta.set_int("is_restore", 1);
    if (force_place || places_directly(player_name)) {
        std::optional<Schematic> saved;
        try {
            if (const auto bytes = plandrel_.save_restore.read(path + ".vxm")) {
                saved = Schematic::decode(*bytes);
            }
        } catch (const std::exception& fault) {
            log.error("[plandrel] {}: {}", path, fault.what());
        }
        // A missing read result and a decoding error both end here, before the land is touched.
        // "backup" stays set, so the restore can be tried again.
        if (!saved) {
            players.send_chat(player_name, "Error: Backup of landscape cannot be read. Path: " + path);
            meta.set_int("is_restore", 0);
            return;
        }
        // The bulk write keeps metadata: what the project placed must not stay on what comes back.
        world.load_area(box);
        plandrel_.node_meta.clear_meta(*start, *end);
        place_schematic(world, box.min, *saved, {.force = true}, random);
        // The metadata file is optional, and without it the nodes alone come back. It is applied
        // after the schematic because the metadata belongs to the nodes just placed.
        if (plandrel_.save_restore.file_exists(path + ".meta")) {
            plandrel_.node_meta.restore_meta(path + ".meta", nullptr, *start, *end, 0, false);
        }
        // An empty name lets the next backup_landscape save the land anew without
        // `force_overwrite`.
        meta.set_string("backup", "");
        meta.set_int("is_restore", 0);
        players.send_chat(player_name, "Successfully restored backup of landscape.");
        return;
    }
    players.send_chat(player_name, "New goal: Restore the original landscape.");
    // The saved land goes through the same placement as a building file, under its path without
    // extension. The empty replacement list asks for the nodes as they were saved. A returned text
    // is an error message; no text means that the project was accepted.
    const auto fault = plandrel_.building_placement.place_building_from_file_or_cache({
        .start_pos = {.x = start->x, .y = start->y, .z = start->z},
        .end_pos = *end,
        .building_name = path,
        .replacement_list = {},
        .rotate = "180",
        .axis = 3,
        .mirror = true,
        .no_plotmarker = true,
        .keep_ground = false,
        .scaffolding_only = true,
        .plotmarker_pos = pos,
    });
    if (fault) {
        players.send_chat(player_name, "Error: " + *fault);
    }
}

}  // namespace tessalune::plandrel
