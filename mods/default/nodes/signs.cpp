// Wall signs, which show their text to whoever points at them.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Bytes, not characters: 512 bytes hold 256 letters of two bytes each in UTF-8. Exactly 512 still
// passes.
constexpr std::size_t max_text_bytes = 512;

// Stores what the sign's form sends. Protection, missing text and length are checked before the
// text is logged or stored, so a refused text leaves the old one in place.
void write_sign(Default& base, Pos pos, const Fields& fields, Player& sender) {
    const std::optional<std::string> text = fields.find("text");
    if (base.actions.violates_protection(pos, sender) || !text) {
        return;
    }
    if (text->size() > max_text_bytes) {
        sender.send_chat(base.translate("Text too long"));
        return;
    }
    base.log_player_action(sender, fmt::format("wrote \"{}\" to the sign at", *text), pos);
    NodeMeta& meta = base.world.meta(pos);
    meta.set_string("text", *text);
    // The raw text is kept for the form, this quoted copy for pointing. Empty text gets no quotes,
    // or a bare pair would show.
    meta.set_string("infotext", text->empty() ? "" : base.translate("\"@1\"", *text));
}

// A board 14/16 wide, 10/16 high and 1/16 thick, flat against its support.
NodeBox board() {
    constexpr double half_width = 7 / 16.0;
    constexpr double half_height = 5 / 16.0;
    // Distance from the node's center to the front of the board; the remaining 1/16 up to 0.5 is
    // its thickness.
    constexpr double face = 7 / 16.0;
    return {
        .type = NodeBox::Type::wallmounted,
        .wall_top = {-half_width, face, -half_height, half_width, 0.5, half_height},
        .wall_bottom = {-half_width, -0.5, -half_height, half_width, -face, half_height},
        .wall_side = {-0.5, -half_height, -half_width, -face, half_height, half_width},
    };
}

void register_sign(Default& base, std::string_view material, std::string_view description,
                   const Groups& groups, const NodeSounds& sounds) {
    // The engine fills in ${text} from the metadata when the form is shown, so the form is set
    // once and write_sign need not touch it.
    const auto attach_form = [&base](Pos pos) {
        base.world.meta(pos).set_string("formspec", Form().dialog_field("text", "", "${text}").text());
    };
    const std::string image = fmt::format("default_sign_{}.png", material);
    // The attached_node group makes the sign drop when its support goes. Item and node use
    // different images: default_sign_wood.png in the hand, default_sign_wall_wood.png on the wall.
    base.content.register_node(fmt::format("default:sign_wall_{}", material),
                               {
                                   .description = base.translate(description),
                                   .inventory_image = image,
                                   .wield_image = image,
                                   .groups = groups.with({{"attached_node", 1}}),
                               },
                               {
                                   .drawtype = DrawType::nodebox,
                                   .tiles = {fmt::format("default_sign_wall_{}.png", material)},
                                   .alpha = Alpha::opaque,
                                   .holds_light = true,
                                   .sunlight_propagates = true,
                                   .paramtype2 = Param2::wallmounted,
                                   .node_box = board(),
                                   .walkable = false,
                                   .is_ground_content = false,
                                   .sounds = sounds,
                                   .on_construct = attach_form,
                                   .on_receive_fields = std::bind_front(write_sign, std::ref(base)),
                               });
}

}  // namespace

void register_signs(Default& base) {
    register_sign(base, "wood", "Wooden Sign",
                  {{"choppy", 2}, {"flammable", 2}, {"oddly_breakable_by_hand", 3}},
                  node_sound_wood_defaults());
    register_sign(base, "steel", "Steel Sign", {{"cracky", 2}}, node_sound_metal_defaults());
}

}  // namespace tessalune::default_
