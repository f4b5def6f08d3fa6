// The spawn egg "NPC Spawner" and the workplace marker, and the one form handler that serves both.
#include <cmath>

#include "engine/core/text.h"
#include "engine/forms/form.h"
#include "engine/objects/player.h"
#include "engine/objects/players.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/spawner.h"

namespace tessalune::keldrin {

namespace {

// The handler in register_workplace_marker compares a submission's form name with this and with
// marker_form, so a form must be shown and handled under the same constant.
constexpr std::string_view egg_form = "keldrin:spawn_egg_main";
constexpr std::string_view marker_form = "keldrin:workplace_marker_formspec";
constexpr std::string_view workplace_marker = "keldrin:workplace_marker";
// Used both to build the egg's item name and to cut it back to the entity name, so the two uses
// have to agree.
constexpr std::string_view egg_suffix = "_spawn_egg";
constexpr std::string_view unconfigured = "Unconfigured workplace marker";

/// The number in the field, bounded; the default when the field is missing or holds no number.
int bounded_number(const Fields& fields, std::string_view name, int fallback, int most) {
    const std::optional<std::string> text = fields.find(name);
    if (!text)
        return fallback;
    const std::optional<double> number = parse_number(*text);
    // NaN would pass through the clamp below and has no int value to be cast to. Infinity gives
    // the default too, not the bound.
    if (!number || !std::isfinite(*number))
        return fallback;
    // Clamped while still a double, because casting one that is out of int's range is undefined.
    // With a most of 40, "12.7" gives 12, "-3" gives 0 and "500" gives 40.
    return static_cast<int>(std::clamp(std::floor(*number), 0.0, static_cast<double>(most)));
}

}  // namespace

// Placing the egg only records the spot and the entity and opens the form; the villager comes when
// the submission reaches spawn_from_egg. The callback holds `this`, so the spawner must outlive
// the registered item.
void Spawner::register_spawn_egg(const std::string& entity_name) {
    keldrin_.content.register_item(
        entity_name + std::string(egg_suffix),
        {
            .description = translate("NPC Spawner"),
            .inventory_image = "mobs_chicken_egg.png^(default_brick.png^[mask:mobs_chicken_egg_overlay.png)",
            .on_place =
                [this](ItemStack& stack, Actor& placer, const PointedThing& pointed) {
                    Player* player = placer.as_player();
                    if (!player || !pointed.is_node())
                        return;
                    const std::string& item = stack.name();
                    // The entity name is read back from the item's own name:
                    // "tarrowfold_npc:npc_spawn_egg" gives "tarrowfold_npc:npc". There is one
                    // record for each player, so placing another egg replaces the earlier spot.
                    eggs_[player->player_name()] = {pointed.above, item.substr(0, item.find(egg_suffix))};
                    // The egg stays in the hand.
                    show_egg_form(*player);
                },
        });
}

// The field names are the contract with spawn_from_egg, which reads "building_type",
// "occupation_name", "radius", "height" and "exit"; rename them in both places.
void Spawner::show_egg_form(Player& player) const {
    std::vector<std::string> occupations;
    // Every registered job is offered, whether or not it suits the building type chosen above it.
    for (const auto& [name, def] : keldrin_.occupations.registered_occupations())
        occupations.push_back(name);
    const Form form =
        Form({7, 6.2})
            .label({0.5, 0.3}, translate("Building type"))
            .dropdown({0.5, 0.8, 6, 0.8}, "building_type", tarrowfold_supported_building_types, 1)
            .label({0.5, 1.7}, translate("Occupation"))
            .dropdown({0.5, 2.2, 6, 0.8}, "occupation_name", occupations, 1)
            .field({0.8, 3.6, 2.6, 1}, "radius", translate("Search radius"), std::to_string(default_radius))
            .field({3.8, 3.6, 2.6, 1}, "height", translate("Search height"), std::to_string(default_height))
            .exit_button({2, 5, 3, 0.8}, "exit", translate("Spawn"));
    player.show_form(std::string(egg_form), form);
}

void Spawner::spawn_from_egg(Player& player, const Fields& fields) {
    const auto found = eggs_.find(player.player_name());
    // Only a submission that carries the "Spawn" button counts. The record can be missing as well,
    // since it is kept in memory only and a restart drops it.
    if (found == eggs_.end() || !fields.has("exit"))
        return;
    const auto [pos, entity_name] = found->second;
    const int radius = bounded_number(fields, "radius", default_radius, max_radius);
    const int height = bounded_number(fields, "height", default_height, max_height);
    // The box reaches the full distance both ways from the spot: a radius of 20 and a height of 2
    // about (0, 10, 0) give (-20, 8, -20) to (20, 12, 20), which is 41 by 5 by 41 nodes.
    const Pos low = pos.offset(-radius, -height, -radius);
    const Pos high = pos.offset(radius, height, radius);
    AreaInfo area = scan_area_for_spawn(low, high, player.player_name(), pos);
    const KeldrinLog& log = keldrin_.engine.log;
    log.engine().info("Area info for the spawn from {} to {}: {} beds, {} seats, {} chests, {} workplaces",
                      low, high, area.node_data->bed_type.size(), area.node_data->sittable_type.size(),
                      area.node_data->storage_type.size(), area.node_data->workplace_type.size());

    // Only what the form offered: a forged field is no building type or job.
    const std::string type = fields.get("building_type");
    const std::string building_type =
        std::find(tarrowfold_supported_building_types.begin(), tarrowfold_supported_building_types.end(),
                  type) != tarrowfold_supported_building_types.end()
            ? type
            : "custom";
    std::vector<WorkplaceEntry>& workplaces = area.node_data->workplace_type;
    // The area comes fresh from the scan and lists no villagers, so no job counts as held here.
    const OccupationChoice choice = determine_npc_occupation(building_type, workplaces, area.npcs);
    // The chosen name goes onto the workplace entry only. assign_places later compares it with the
    // villager's own occupation, which is taken from the form below.
    if (choice.workplace)
        workplaces[*choice.workplace].occupation = choice.name;

    NpcInfo info;
    // A name that is not registered leaves the occupation unset, and spawn_npc then lists the
    // villager under the basic job.
    if (const std::string occupation = fields.get("occupation_name"); keldrin_.occupations.find(occupation))
        info.occupation_name = occupation;
    // The area has no planned count, so this spawn is never turned away as full.
    spawn_npc(entity_name, pos, area, info);
}

void Spawner::register_workplace_marker() {
    // The marker is a low slab on the floor of its node: 12/16 wide, and from -0.5 up to -0.3125.
    constexpr double half_width = 6.0 / 16;
    constexpr double height = 3.0 / 16;
    keldrin_.content.register_node(
        std::string(workplace_marker),
        {.description = translate("NPC Workplace Marker"), .groups = {{"cracky", 1}}},
        {
            .drawtype = DrawType::nodebox,
            .tiles = {"default_stone.png"},
            .holds_light = true,
            .sunlight_propagates = true,
            .paramtype2 = Param2::facedir,
            .node_box =
                fixed_box({{-half_width, -0.5, -half_width}, {half_width, -0.5 + height, half_width}}),
            .on_construct =
                [this](Pos pos) { keldrin_.world.meta(pos).set_string("infotext", unconfigured); },
            .on_rightclick =
                [this](Pos pos, Node, Actor& clicker, ItemStack&, const PointedThing&) {
                    if (Player* player = clicker.as_player()) {
                        // Remembered before the form is shown, because configure_workplace_marker
                        // takes the position from here and not from the submission.
                        markers_[player->player_name()] = pos;
                        show_workplace_form(*player, pos);
                    }
                },
        });

    // Registered once for both forms, so an egg's form does nothing on submission unless
    // register_workplace_marker has run too.
    keldrin_.players.on_receive_fields.add(
        [this](Player& player, const std::string& form_name, const Fields& fields) {
            if (form_name == egg_form)
                spawn_from_egg(player, fields);
            else if (form_name == marker_form)
                configure_workplace_marker(player, fields);
            // Others may handle the same submission.
            return false;
        });
}

void Spawner::show_workplace_form(Player& player, Pos pos) const {
    // A node without metadata gives a null pointer; the form then starts with no type and the box
    // unticked.
    const NodeMeta* meta = keldrin_.world.find_meta(pos);
    const std::string type = meta ? meta->get_string("building_type") : "";
    const bool surrounding = meta && meta->get_string("surrounding_workplace") == "true";
    const Form form =
        Form({7, 4.6})
            .label({0.5, 0.3}, translate("Building type"))
            .field({0.8, 1.3, 5.6, 1}, "text", translate("(farm_tiny, farm_full, house, church, etc.)"), type)
            .checkbox({0.5, 2.1}, "is_surrounding", translate("Is surrounding building"), surrounding)
            .exit_button({0.5, 3.4, 2.8, 0.8}, "exit_btn", translate("Proceed"))
            .exit_button({3.7, 3.4, 2.8, 0.8}, "reset_btn", translate("Reset"));
    player.show_form(std::string(marker_form), form);
}

void Spawner::configure_workplace_marker(Player& player, const Fields& fields) {
    const auto found = markers_.find(player.player_name());
    if (found == markers_.end())
        return;
    const Pos pos = found->second;
    // The marker may have been dug, or the node replaced, while the form was open.
    if (keldrin_.places.find_node_in_area(pos, pos, {std::string(workplace_marker)}).empty())
        return;
    NodeMeta& meta = keldrin_.world.meta(pos);
    // Stored whenever the field arrives, with or without a button. It comes before the reset, so
    // that a reset in the same submission still erases it.
    if (const auto surrounding = fields.find("is_surrounding"))
        meta.set_string("surrounding_workplace", *surrounding == "true" ? "true" : "false");
    if (fields.has("reset_btn")) {
        meta.set_string("building_type", "");
        meta.erase("surrounding_workplace");
        meta.set_string("infotext", unconfigured);
        // determine_npc_occupation takes a workplace with work data as taken, so erasing it frees
        // the workplace for another villager.
        meta.erase("work_data");
        return;
    }
    // The type is kept on "Proceed" or on Enter in the text field; ticking the box alone leaves it
    // as it was. The work data is not touched here, so a taken workplace stays taken under its new
    // type.
    if (const auto text = fields.find("text"); text && (fields.has("exit_btn") || fields.entered("text"))) {
        const std::string type = text->substr(0, max_building_type_length);
        meta.set_string("building_type", type);
        meta.set_string("infotext", type + " (workplace)");
    }
}

}  // namespace tessalune::keldrin
