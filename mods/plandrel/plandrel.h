// Building schematics: read from files into building records, their materials rewritten, and written into
// the world turned and mirrored, for the village generator and for players.
//
//     auto& plandrel = packages.get<plandrel::Plandrel>();
//     auto house = plandrel.reader.analyze_file(media_folder() / "house_1_0", {.building_data = {...}});
//     plandrel.writer.generate_building({.pos = plot, .writable = chunk, .buffer = buffer, ...});
//
// The village generator fills `rules.village` at its load. What this package reads of other packages it
// keeps in tables that it builds at its own load, from the nodes registered before it.
#pragma once

#include "engine/server/package.h"
#include "mods/plandrel/building_reader.h"
#include "mods/plandrel/building_writer.h"
#include "mods/plandrel/generated_structure.h"
#include "mods/plandrel/replacements.h"
#include "mods/plandrel/save_restore.h"

namespace tessalune::plandrel {

class Plandrel : public Package {
public:
    explicit Plandrel(const Services& services);

    /// Whether the player may work on the node: never without a player; with `protection_bypass`, or where
    /// the node's `owner` is empty or is the player. Unlike the world base's test, it knows no keys.
    bool can_interact_with_node(const Actor* player, Pos pos) const;

    /// A record for a building generator to write into, with grid positions from 0.
    GeneratedStructure create_fake_vm(int sizex, int sizey, int sizez) const {
        return {sizex, sizey, sizez, replacements};
    }

    /// The node set of the outside game mineclone2 is installed.
    bool is_mineclone2 = false;

    /// The global replacement table, and each node's definition after it.
    GlobalReplacements replacements;
    /// The groups of materials that change together; the names that files hold pass `after_read_file`.
    ReplacementGroups replacements_group;
    SaveRestore save_restore;
    /// Turns, mirrored names, saplings, acceptable stand-ins and supplies: what placement reads.
    PlacementRules rules;
    BuildingReader reader;
    BuildingWriter writer;

private:
    void register_creative_privilege();
    bool detect_realtest() const;
};

}  // namespace tessalune::plandrel
