// The fields of everything that travels, in the order in which they do. One list serves both writing and
// reading, and the coder refuses to compile if a list leaves a field out.
#pragma once

#include <tuple>

#include "engine/protocol/messages.h"

namespace tessalune::layout {

using std::tie;

// clang-format off

// The last value of each enumeration.
constexpr auto last(Alpha) { return Alpha::blend; }
// The argument only picks the overload; its value is ignored. `Decoder::get` turns a byte into the
// enumeration and refuses what lies beyond the value named here, so an enumerator added at the end
// must be named here too, or the writer sends it and the reader throws.
constexpr auto last(DrawType) { return DrawType::mesh; }
constexpr auto last(HudElement::Type) { return HudElement::Type::statbar; }
constexpr auto last(ItemType) { return ItemType::tool; }
constexpr auto last(LiquidType) { return LiquidType::flowing; }
constexpr auto last(ListAddress::Owner) { return ListAddress::Owner::detached; }
constexpr auto last(NodeBox::Type) { return NodeBox::Type::connected; }
constexpr auto last(Param2) { return Param2::mesh_options; }
constexpr auto last(ParticleBlend) { return ParticleBlend::screen; }
constexpr auto last(PointedThing::Type) { return PointedThing::Type::object; }
constexpr auto last(Sky::Type) { return Sky::Type::plain; }
constexpr auto last(Visual) { return Visual::node; }
constexpr auto last(Waving) { return Waving::liquid; }

// Small things.
inline auto fields(Vec2& v) { return tie(v.x, v.y); }
inline auto fields(Vec3& v) { return tie(v.x, v.y, v.z); }
inline auto fields(Box& v) { return tie(v.min, v.max); }
inline auto fields(Color& v) { return tie(v.r, v.g, v.b, v.a); }
// A struct with one field adds no bytes of its own: only `values` shows up in the packet.
inline auto fields(Fields& v) { return tie(v.values); }
// All four go out whatever the owner is, so neither side has to branch on `owner`, and fields that
// do not apply arrive with the values they had.
inline auto fields(ListAddress& v) { return tie(v.owner, v.pos, v.detached, v.list); }
// The order is part of the protocol. Two fields of one type could change places and everything
// would still compile and decode, but a peer built with the old order would take one key for the
// other, so such a change has to raise `protocol_version`.
inline auto fields(Controls& v) {
    return tie(v.up, v.down, v.left, v.right, v.jump, v.sneak, v.aux1, v.dig, v.place, v.zoom);
}
template <class T> auto fields(Range<T>& v) { return tie(v.min, v.max); }
// This carries the entries of a map. In writing, `A` is deduced as a const key, as the map holds
// it; in reading, the entry is first built as a pair with a plain key. A pair is no aggregate, so
// `fields_of` does not count its members.
template <class A, class B> auto fields(std::pair<A, B>& v) { return tie(v.first, v.second); }

// Definitions.
inline auto fields(SoundSpec& v) { return tie(v.name, v.gain, v.pitch); }
inline auto fields(NodeSounds& v) { return tie(v.footstep, v.dig, v.dug, v.place); }
inline auto fields(DigCapability& v) { return tie(v.times, v.uses, v.max_level); }
inline auto fields(ToolCapabilities& v) {
    return tie(v.full_punch_interval, v.max_drop_level, v.dig_groups, v.damage_groups, v.punch_attack_uses,
               v.looting_level);
}
inline auto fields(TileAnimation& v) { return tie(v.aspect_w, v.aspect_h, v.length); }
inline auto fields(Tile& v) {
    return tie(v.image, v.animation, v.backface_culling, v.world_aligned, v.tileable_vertical);
}
// All eleven fields are sent whatever `type` says. Writing and reading take no branch on it, which
// keeps the two in step.
inline auto fields(NodeBox& v) {
    return tie(v.type, v.fixed, v.wall_top, v.wall_bottom, v.wall_side, v.connect_front, v.connect_left,
               v.connect_back, v.connect_right, v.connect_top, v.connect_bottom);
}
inline auto fields(MountedNodes& v) { return tie(v.ceiling, v.wall); }
inline auto fields(Liquid& v) { return tie(v.type, v.source, v.flowing, v.viscosity, v.renewable, v.range); }

/// These two keep their drops, their slots and most callbacks on the server.
template <class T>
constexpr bool is_partial = std::is_same_v<T, ItemDef> || std::is_same_v<T, NodeDef>;

// Being partial, this list is not counted by `fields_of`: a field added to ItemDef compiles
// without being named here and then keeps its default on the client. The three callbacks at the
// end travel as one yes or no each.
inline auto fields(ItemDef& v) {
    return tie(v.name, v.type, v.description, v.inventory_image, v.inventory_overlay, v.wield_image,
               v.wield_overlay, v.wield_scale, v.palette, v.color, v.groups, v.stack_max, v.range,
               v.liquids_pointable, v.tool_capabilities, v.break_sound, v.node_placement_prediction,
               v.on_place, v.on_secondary_use, v.on_use);
}
// The ItemDef part goes first, as one nested field with the list above, so whatever is added there
// reaches nodes too. This list is not counted either. In Definitions the index of the variant, 0
// for an ItemDef and 1 for a NodeDef, tells the reader which of the two lists follows.
inline auto fields(NodeDef& v) {
    return tie(static_cast<ItemDef&>(v), v.drawtype, v.mesh, v.tiles, v.special_tiles, v.alpha,
               v.visual_scale, v.waving, v.post_effect_color, v.holds_light, v.sunlight_propagates,
               v.light_source, v.paramtype2, v.place_param2, v.mounted_nodes, v.leveled, v.node_box, v.selection_box,
               v.collision_box, v.connects_to, v.connect_sides, v.walkable, v.pointable, v.diggable,
               v.climbable, v.buildable_to, v.floodable, v.is_ground_content, v.liquid, v.drowning,
               v.damage_per_second, v.node_dig_prediction, v.sounds, v.on_rightclick);
}

// Objects.
inline auto fields(ObjectProperties& v) {
    // ObjectUpdate holds all of this in one optional, so a change to a single property, say the
    // nametag, sends the complete list again.
    return tie(v.hp_max, v.physical, v.collide_with_objects, v.collision_box, v.selection_box, v.pointable,
               v.step_height, v.visual, v.mesh, v.textures, v.texture_modifier, v.damage_texture_modifier,
               v.wield_item, v.node_param2, v.visual_size, v.is_visible, v.use_texture_alpha,
               v.backface_culling, v.glow, v.automatic_rotate, v.makes_footstep_sound, v.nametag,
               v.nametag_color, v.nametag_background, v.infotext, v.eye_height, v.zoom_fov, v.breath_max,
               v.static_save);
}
inline auto fields(FrameRange& v) { return tie(v.first, v.last); }
inline auto fields(Animation& v) { return tie(v.frames, v.speed, v.blend, v.loop); }
inline auto fields(BonePose& v) { return tie(v.position, v.rotation); }
inline auto fields(Attachment& v) { return tie(v.parent, v.bone, v.pose, v.forced_visible); }

// Effects.
inline auto fields(SoundParams& v) {
    return tie(v.pos, v.object, v.gain, v.pitch, v.max_hear_distance, v.loop, v.fade, v.to_player,
               v.exclude_player);
}
inline auto fields(Tween& v) { return tie(v.from, v.to); }
inline auto fields(ParticleTexture& v) { return tie(v.image, v.alpha, v.scale, v.blend); }
inline auto fields(Particles& v) {
    // `node` is optional, and `Inbox::read_packet` compares it with the number of node names it
    // has been given, so particles must not travel ahead of Definitions.
    return tie(v.amount, v.time, v.endless, v.pos, v.velocity, v.acceleration, v.lifetime, v.size, v.collides,
               v.removed_on_collision, v.vertical, v.glow, v.texture, v.texture_pool, v.node, v.animation,
               v.attached, v.to_player);
}

// What a player is shown.
inline auto fields(HudElement& v) {
    return tie(v.type, v.name, v.position, v.offset, v.alignment, v.scale, v.text, v.color, v.number, v.size,
               v.direction, v.z_index);
}
inline auto fields(Hud::Flags& v) {
    return tie(v.hotbar, v.healthbar, v.breathbar, v.crosshair, v.wielditem, v.minimap, v.minimap_radar);
}
// Hud is a message as it stands, and there is none for a single element, so a change to one
// element sends all of them.
inline auto fields(Hud& v) { return tie(v.flags, v.hotbar_image, v.hotbar_selected_image, v.elements); }
inline auto fields(Sky& v) {
    return tie(v.type, v.base_color, v.textures, v.clouds, v.day_sky, v.day_horizon, v.dawn_sky,
               v.dawn_horizon, v.night_sky, v.night_horizon, v.indoors, v.custom_fog_tint, v.fog_sun_tint,
               v.fog_moon_tint);
}
// Sun, Moon, Stars and Clouds are each a message of their own beside Sky, so one can change
// without the others being sent again.
inline auto fields(Sun& v) { return tie(v.visible, v.texture, v.scale, v.sunrise_visible, v.sunrise); }
inline auto fields(Moon& v) { return tie(v.visible, v.texture, v.scale); }
inline auto fields(Stars& v) { return tie(v.visible, v.count, v.color, v.scale); }
inline auto fields(Clouds& v) { return tie(v.density, v.color, v.ambient, v.height, v.thickness, v.speed); }
inline auto fields(Exposure& v) {
    return tie(v.luminance_min, v.luminance_max, v.exposure_correction, v.speed_dark_bright,
               v.speed_bright_dark, v.center_weight_power);
}
inline auto fields(Lighting& v) { return tie(v.shadow_intensity, v.exposure, v.day_night_ratio); }
inline auto fields(PhysicsOverride& v) { return tie(v.speed, v.jump, v.gravity, v.sneak); }
inline auto fields(EyeOffset& v) { return tie(v.first_person, v.third_person); }
inline auto fields(LocalAnimation& v) { return tie(v.stand, v.walk, v.dig, v.walk_and_dig, v.speed); }

// The client's messages.
inline auto fields(message::Hello& v) { return tie(v.version, v.name, v.language, v.key, v.nonce); }
inline auto fields(message::Proof& v) { return tie(v.signature); }
inline auto fields(message::SetViewRange& v) { return tie(v.range); }
inline auto fields(message::Move& v) { return tie(v.position, v.velocity, v.yaw, v.pitch, v.controls); }
// The empty tie is still needed, since a `fields` overload is what makes a type Described. Such a
// message consists of its index alone: Arrived is a lone 4, Respawn a lone 12.
inline auto fields(message::Arrived&) { return tie(); }
inline auto fields(message::SelectSlot& v) { return tie(v.slot); }
// `under` and `above` go through the reader's check on positions, which refuses a coordinate
// beyond 65536 in either direction.
inline auto fields(message::Aim& v) { return tie(v.type, v.under, v.above, v.point, v.object); }
inline auto fields(message::LeftClick& v) { return tie(v.aim); }
inline auto fields(message::RightClick& v) { return tie(v.aim); }
inline auto fields(message::Dig& v) { return tie(v.pos); }
// `to_slot` is preceded by a yes or no, so no slot number has to be set aside to mean that it is
// absent.
inline auto fields(message::MoveItems& v) { return tie(v.from, v.from_slot, v.to, v.to_slot, v.count); }
inline auto fields(message::DropItems& v) { return tie(v.from, v.slot, v.count); }
inline auto fields(message::SubmitForm& v) { return tie(v.name, v.fields); }
inline auto fields(message::Respawn&) { return tie(); }
// One list serves both directions, but the index before it differs: Chat is number 13 in
// FromClient and 22 in FromServer.
inline auto fields(message::Chat& v) { return tie(v.line); }

// The server's messages.
inline auto fields(message::Goodbye& v) { return tie(v.reason); }
inline auto fields(message::Challenge& v) { return tie(v.key, v.nonce, v.signature); }
// The number of `node_names` becomes the count of valid node ids in Inbox. With three names, 0, 1
// and 2 are known, and later blocks and particles are read against that count.
inline auto fields(message::Definitions& v) { return tie(v.node_names, v.items, v.aliases); }
inline auto fields(message::Welcome& v) { return tie(v.player, v.damage_enabled); }
// A Block has no list here. It writes itself, and reading it takes the count of node ids, so
// Definitions must have come before.
inline auto fields(message::BlockData& v) { return tie(v.pos, v.block); }
inline auto fields(message::NodeNote& v) { return tie(v.pos, v.infotext, v.has_form); }
// `block` is the position of a block here, not a Block as in BlockData.
inline auto fields(message::BlockNotes& v) { return tie(v.block, v.notes); }
inline auto fields(message::ForgetBlocks& v) { return tie(v.blocks); }
inline auto fields(message::ViewStatus& v) { return tie(v.range, v.complete, v.center); }
inline auto fields(message::TimeOfDay& v) { return tie(v.time, v.speed); }
inline auto fields(message::ObjectUpdate& v) {
    // Each of the eight optionals takes a single byte when absent. A `bone_overrides` that is
    // present but empty is not the same as an absent one: the first arrives as a map without
    // entries, the second says that nothing has changed.
    return tie(v.id, v.player_name, v.position, v.velocity, v.rotation, v.jumped, v.hurt, v.properties,
               v.animation, v.bone_overrides, v.attachment);
}
inline auto fields(message::RemoveObjects& v) { return tie(v.ids); }
inline auto fields(message::Placed& v) { return tie(v.position); }
inline auto fields(message::Turned& v) { return tie(v.yaw, v.pitch); }
inline auto fields(message::Pushed& v) { return tie(v.velocity); }
inline auto fields(message::Vitals& v) { return tie(v.hp, v.breath); }
inline auto fields(message::HeldPrivileges& v) { return tie(v.names); }
inline auto fields(message::Handled& v) { return tie(v.count); }
// Empty stacks are sent as well, each as nothing but an empty name, so the others keep their
// index.
inline auto fields(message::ListContents& v) { return tie(v.address, v.stacks); }
inline auto fields(message::InventoryForm& v) { return tie(v.text); }
inline auto fields(message::FormPrefix& v) { return tie(v.text); }
inline auto fields(message::ShowForm& v) { return tie(v.name, v.text); }
inline auto fields(message::CloseForm&) { return tie(); }
inline auto fields(message::PlaySound& v) { return tie(v.id, v.sound, v.params); }
inline auto fields(message::FadeSound& v) { return tie(v.id, v.rate, v.gain); }
inline auto fields(message::StopSound& v) { return tie(v.id); }
inline auto fields(message::AddParticles& v) { return tie(v.id, v.particles); }
inline auto fields(message::DeleteParticles& v) { return tie(v.id); }

// clang-format on

}  // namespace tessalune::layout
