// The package's load: its privilege, what it detects of other games, then its tables in the order in which
// they use each other. The replacement groups, the WorldEdit and NBT readers, the build chest and the
// scaffolding nodes add themselves here as they come.
#include "mods/plandrel/plandrel.h"

#include "engine/core/files.h"
#include "mods/plandrel/nbt_schematic.h"
#include "mods/plandrel/worldedit_file.h"

namespace tessalune::plandrel {

Plandrel::Plandrel(const Services& services)
    : Package(services),
      replacements(content),
      save_restore(info.folder, media_folder(), log),
      node_meta(world, content, save_restore, log),
      reader(content, replacements, replacements_group, save_restore, packages, log),
      writer(content, world, replacements, rules, log),
      placement(content, world, writer, replacements, rules),
      building_placement(content, world, reader, writer, placement, node_meta, save_restore, replacements,
                         supplies, [this](ReplacementList* list) { return get_replacement_table(list); }) {
    door_setup = [this](const std::vector<PlacedNode>& door_b) { placement.call_door_setup(door_b); };
    register_creative_privilege();
    // Settled before any table is built, for the tables of other games read them.
    rules.is_realtest = detect_realtest();
    is_mineclone2 = packages.is_installed("mcl_core");
    rules.ethereal_installed = packages.is_installed("ethereal");

    // The global replacements and the replacement groups fill `replacements` and `replacements_group`
    // here; the WorldEdit and NBT readers set `reader.analyze_we_file` and `analyze_mc_schematic_file`.
    reader.analyze_we_file = [this](std::string_view path, std::optional<Pos> origin_offset) {
        return analyze_we_file(save_restore, log, path, origin_offset);
    };
    reader.analyze_mc_schematic_file = [this,
                                        converter = packages.find<BlockConverter>()](std::string_view path) {
        return analyze_mc_schematic_file(save_restore, log, converter, path);
    };
    rules.mirrored_node.add_door_halves(content);
    rules.moresnow = packages.find<SnowShapes>();
    // Then the saplings, acceptable stand-ins and supplies of `rules`, and the build chest, which sets
    // `reader.add_building` and `add_entry`, with the sign and the scaffolding nodes.
    load_replacement_tables();
    build_chest_ = std::make_unique<BuildChest>(*this);
    schedule.on_loaded.add([this] { reader.end_load_phase(); });
}

bool Plandrel::can_interact_with_node(const Actor* player, Pos pos) const {
    if (!player || !player->is_player()) {
        return false;
    }
    const std::string owner = world.meta(pos).get_string("owner");
    return player->has_privilege("protection_bypass") || owner.empty() || owner == player->player_name();
}

void Plandrel::register_creative_privilege() {
    if (packages.is_installed("unified_inventory")) {
        return;
    }
    Privilege creative{
        .description = "Can place schematics directly without scaffolding",
        .give_to_singleplayer = false,
        .give_to_admin = false,
    };
    // The creative inventory shows its page as the privilege comes and goes, so its reactions stay.
    if (const auto known = privileges.registered().find("creative"); known != privileges.registered().end()) {
        creative.on_grant = known->second.on_grant;
        creative.on_revoke = known->second.on_revoke;
    }
    privileges.register_privilege("creative", std::move(creative));
}

bool Plandrel::detect_realtest() const {
    const auto registered = [&](std::string_view name) { return registered_node(content, name) != nullptr; };
    return registered("oven:oven") && !registered("default:furnace") && registered("grounds:clay") &&
           !registered("default:clay");
}

}  // namespace tessalune::plandrel
