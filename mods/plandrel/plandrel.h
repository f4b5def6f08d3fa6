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
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/building_placement.h"
#include "mods/plandrel/building_reader.h"
#include "mods/plandrel/building_supplies.h"
#include "mods/plandrel/building_writer.h"
#include "mods/plandrel/chest_filling.h"
#include "mods/plandrel/flat_land.h"
#include "mods/plandrel/generated_structure.h"
#include "mods/plandrel/node_meta_files.h"
#include "mods/plandrel/replacements.h"
#include "mods/plandrel/save_restore.h"
#include "mods/plandrel/village_placement.h"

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

    /// The table form of a building's materials. It appends the village torch to `list` where that node is
    /// registered, so a holder that saves its list afterwards saves that too; without a list, an empty one.
    ReplacementTable get_replacement_table(ReplacementList* list = nullptr) const;
    /// Appends to `list` each rename of the global table whose name the list does not replace yet, leading
    /// where the list leads; first, in a realtest world, the names of that game.
    ReplacementList& apply_global_replacements(ReplacementList& list) const;
    /// Swaps the family of the group's `old_material` (its default where absent) for `new_material`'s, and
    /// returns the material that now stands for the group. The empty text keeps the material; an absent
    /// one, or one that the world offers nothing of, is drawn from the group's `found`.
    std::optional<std::string> replace_material(ReplacementList& list, std::string_view material_type,
                                                std::optional<std::string_view> old_material,
                                                std::optional<std::string_view> new_material);
    /// The materials of one group each: absent for a random choice, the empty text to keep the material.
    struct NewMaterials {
        std::optional<std::string> wood, roof, farming;
    };
    /// A building's random materials, its placeholder chests as plain chests, and the global renames.
    ReplacementList replace_randomized(ReplacementList list = {}, const NewMaterials& new_materials = {});
    /// The names of the realtest game for ours, or ours for its, as the registered nodes tell; unchanged in
    /// a world of neither.
    ReplacementList& realtest_replace(ReplacementList& list) const;

    /// A node that stands where `wanted` is drawn may stay: only for defined nodes, never for those that a
    /// player supplies as themselves.
    void add_also_acceptable(std::string_view wanted, std::string_view acceptable);
    /// Firm ground for dirt, and any surface for dirt with grass.
    void enable_use_dirt_as_placeholder();
    /// A node and what it drops, and the states of a door whose drop is an item, for each other.
    void enable_doors_open_closed();

    /// Sets a building down on a random flat spot of a new chunk, from inside the chunk's generation: turned
    /// at random, in the wood of the trees that stand there and random other materials, with the land above
    /// it cleared (not for a wreck) and its chests filled. Nothing where no spot fits.
    std::optional<FlatPlace> place_schematic_on_flat_land(const std::vector<int>& height_map, Pos minp,
                                                          Pos maxp, const FlatLandSearch& search,
                                                          const FlatLandBuilding& building);
    /// The doors of a building written in bulk set up, once the buffer is in the world.
    std::function<void(const std::vector<PlacedNode>& door_b)> door_setup;

    /// The node set of the outside game mineclone2 is installed.
    bool is_mineclone2 = false;

    /// The global replacement table, and each node's definition after it.
    GlobalReplacements replacements;
    /// The groups of materials that change together; the names that files hold pass `after_read_file`.
    ReplacementGroups replacements_group;
    /// The item that a player hands in for a wanted node.
    Supplies supplies{content, replacements};
    /// Random loot for the chests, shelves and bookshelves of placed buildings.
    ChestFilling chest_filling{content, world, log};
    SaveRestore save_restore;
    /// The ".meta" files beside saved buildings.
    NodeMetaFiles node_meta;
    /// Turns, mirrored names, saplings, acceptable stand-ins and supplies: what placement reads.
    PlacementRules rules;
    BuildingReader reader;
    BuildingWriter writer;
    VillagePlacement placement;
    /// One building into the world as it stands, from a file or a record.
    BuildingPlacement building_placement;

    /// The Construction Sign: its menu and building cache, its forms, the scaffolding and the backups.
    BuildChest& build_chest() { return *build_chest_; }
    const BuildChest& build_chest() const { return *build_chest_; }

private:
    void register_creative_privilege();
    /// The global renames, the material groups, the saplings, supplies and acceptable stand-ins, in the
    /// order in which they read each other.
    void load_replacement_tables();
    /// The rows of the mineclone2 game, in the direction that this world's game gives.
    void setup_global_replacements();
    /// A lumberjack for each wood and a farmer for each crop, where the outside trader package is installed.
    void register_traders();
    void revert_moreblocks_aliases();
    bool detect_realtest() const;

    std::unique_ptr<BuildChest> build_chest_;
};

}  // namespace tessalune::plandrel
