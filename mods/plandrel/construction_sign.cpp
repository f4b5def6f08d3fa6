// The Construction Sign itself: the node, what placing it writes, who may dig it, its list of what a project
// still needs, which nobody can change, and the two roads by which its form's input arrives.
#include "engine/content/content.h"
#include "engine/objects/players.h"
#include "engine/world/world.h"
#include "mods/common/callbacks.h"
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"

namespace tessalune::plandrel {
namespace {

constexpr double sixteenth = 1.0 / 16;

Box sixteenths(double x1, double y1, double z1, double x2, double y2, double z2) {
    return {x1 * sixteenth, y1 * sixteenth, z1 * sixteenth, x2 * sixteenth, y2 * sixteenth, z2 * sixteenth};
}

}  // namespace

void BuildChest::register_sign() {
    const std::string wood = "default_wood.png^[transformR90";
    const auto refuse = [](const Transfer&) { return 0; };
    NodeDef sign{
        {.description = "Construction Sign",
         .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}}},
        {
            .drawtype = DrawType::nodebox,
            .tiles = {wood, wood, wood, wood, wood, "default_wood.png^grundriss.png^[transformR90"},
            .holds_light = true,
            .sunlight_propagates = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_boxes({sixteenths(-8, -5, 5, 8, 8, 7), sixteenths(-7, -8, 7, -5, 8, 8),
                                     sixteenths(5, -8, 7, 7, 8, 8)}),
            .is_ground_content = false,
            .inventory_hooks = {.allow_put = refuse, .allow_take = refuse, .allow_move = refuse},
        },
    };
    sign.after_place_node = [this](Pos pos, Actor& placer, ItemStack&, const PointedThing&) {
        NodeMeta& meta = world.meta(pos);
        sign_meta::set_path(meta, {});
        meta.set_string("village", "BEISPIELSTADT");
        sign_meta::set_pos(meta, "village_pos", {1, 2, 3});
        meta.set_string("owner", placer.player_name());
        Form form = main_page(pos, placer, {});
        form.field({20, 20, 0.1, 0.1}, "pos2str", "Pos", position_text(pos));
        meta.set_string("formspec", form.text());
        return false;
    };
    sign.can_dig = [this](Pos pos, Actor& digger) {
        const NodeMeta& meta = world.meta(pos);
        const std::string owner = meta.get_string("owner");
        if (owner.empty()) {
            return true;
        }
        if (digger.player_name() != owner) {
            digger.send_chat("This building chest belongs to " + owner + ". You can't take it.");
            return false;
        }
        if (!meta.get_string("building_name").empty()) {
            digger.send_chat(
                "This building chest has been assigned to a building project. You can't take it away now.");
            return false;
        }
        return true;
    };
    sign.on_receive_fields = [this](Pos pos, const Fields& fields, Player& sender) {
        on_receive_fields(pos, fields, sender);
    };
    sign.slots.set(withstand_blasts());
    content.register_node("plandrel:build", sign);
    // A sign pushed away would leave its project, and its metadata would go with it.
    if (auto* machines = packages.find<PushingMachines>()) {
        machines->register_mvps_stopper("plandrel:build");
    }

    players.on_receive_fields.add([this](Player& player, const std::string& name, const Fields& fields) {
        return form_input_handler(player, name, fields);
    });
    players.on_leave.add([this](Player& player) { shown_sign_.erase(player.player_name()); });
}

bool BuildChest::form_input_handler(Player& player, const std::string& name, const Fields& fields) {
    if (name != form_name) {
        return false;
    }
    // The form sent again after an input: its answer may act only on the sign that it was sent for.
    const auto pos = read_position_text(fields.get("pos2str"));
    const auto shown = shown_sign_.find(player.player_name());
    const auto node = pos ? world.loaded_node(*pos) : std::nullopt;
    if (node && node->is("plandrel:build") && shown != shown_sign_.end() && shown->second == *pos) {
        on_receive_fields(*pos, fields, player);
    }
    // Other listeners may hear of it too.
    return false;
}

}  // namespace tessalune::plandrel
