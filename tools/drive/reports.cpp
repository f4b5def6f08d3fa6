/*
 * Turns engine state into the JSON that the operations answer with. Small report overloads handle
 * vectors, boxes, metadata and inventories, and the larger reports nest their results through
 * Json::object, which joins finished pieces of text. Something absent, such as an unknown item, a
 * missing parent or a closed form, becomes an empty Json in place of an error. Enumerations are
 * written as words from tables indexed by their value.
 */
#include "tools/drive/reports.h"

#include "engine/objects/dropped_item.h"

namespace tessalune::drive {
namespace {

using Members = std::vector<std::pair<std::string, Json>>;

// In the order of their enumerations.
constexpr const char* item_types[] = {"none", "node", "craft", "tool"};
// Indexed by int(node->drawtype) with no range check, so 0 gives "normal" and 4 gives "glasslike".
// A new draw type needs its word at the same place here, or the later ones shift and the last
// reads past the end.
constexpr const char* draw_types[] = {"normal",    "airlike",          "liquid",           "flowingliquid",
                                      "glasslike", "glasslike_framed", "allfaces",         "torchlike",
                                      "signlike",  "plantlike",        "plantlike_rooted", "firelike",
                                      "fencelike", "raillike",         "nodebox",          "mesh"};
// Indexed by a HUD element's type in report_hud_element: 2 gives "statbar".
constexpr const char* hud_types[] = {"image", "text", "statbar"};
// Indexed by the sky's type in report_sky: 1 gives "skybox".
constexpr const char* sky_types[] = {"regular", "skybox", "plain"};

// Points are written as bare arrays in the order x, y, z, so a reader goes by place and not by
// name.
Json report(Vec3 point) {
    return Json::array(std::array{point.x, point.y, point.z});
}

// Also carries pairs that are no points: animation frames are put into a Vec2 as first and last to
// be written by this overload.
Json report(Vec2 point) {
    return Json::array(std::array{point.x, point.y});
}

// Values pass through plain_text, while keys are written as they are stored.
Json report(const Metadata& metadata) {
    Members members;
    for (const auto& [key, text] : metadata.entries()) {
        members.emplace_back(key, plain_text(text));
    }
    return Json::object(members);
}

// Gives one member per list, named after it, holding its stacks in order. No stack is filtered out
// here.
Json report(const Inventory& inventory) {
    Members members;
    for (const auto& [name, stacks] : inventory.lists()) {
        members.emplace_back(name, Json::array(stacks, report_stack));
    }
    return Json::object(members);
}

// Six numbers in one flat array, the low corner before the high one: a box from (-1, 0, -1) to (1,
// 2, 1) gives -1, 0, -1, 1, 2, 1.
Json report(const Box& box) {
    return Json::array(std::array{box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z});
}

// An object without a selection box of its own reports its collision box in both places, so a
// reader never has to handle a missing one.
Json report_properties(const Object& object) {
    const ObjectProperties& properties = *object.properties;
    const Animation& animation = *object.animation;
    return Json::object({
        {"visual_size", report(properties.visual_size)},
        {"collision_box", report(properties.collision_box)},
        {"selection_box", report(properties.selection_box.value_or(properties.collision_box))},
        {"pointable", properties.pointable},
        {"physical", properties.physical},
        {"nametag", plain_text(properties.nametag)},
        {"glow", properties.glow},
        {"textures", Json::array(properties.textures)},
        {"animation", Json::object({{"frames", report(Vec2{animation.frames.first, animation.frames.last})},
                                    {"speed", animation.speed}})},
    });
}

// The parent is tested first because its id is read below; an object that hangs on nothing gives
// an empty Json.
Json report_attachment(const Object& object) {
    if (!object.parent()) {
        return {};
    }
    const Attachment& attachment = object.attachment();
    return Json::object({{"id", object.parent().id()},
                         {"bone", attachment.bone},
                         {"position", report(attachment.pose.position)},
                         {"rotation", report(attachment.pose.rotation)}});
}

// Takes a whole map entry because Json::array hands it the elements of player.hud->elements one by
// one. The id in entry.first is not part of the report.
Json report_hud_element(const std::pair<const HudId, HudElement>& entry) {
    const HudElement& element = entry.second;
    return Json::object({
        {"type", hud_types[int(element.type)]},
        {"name", element.name},
        {"text", plain_text(element.text)},
        {"number", element.number},
        {"position", report(element.position)},
        {"offset", report(element.offset)},
        {"scale", report(element.scale)},
    });
}

// Gathers several separate player fields under one member. Whether clouds are visible comes from
// the sky, while their density, color, height and thickness come from the player's clouds.
Json report_sky(const Player& player) {
    const Sky& sky = *player.sky;
    const Clouds& clouds = *player.clouds;
    return Json::object({
        {"type", sky_types[int(sky.type)]},
        {"textures", Json::array(sky.textures)},
        {"day_sky", color_text(sky.day_sky)},
        {"day_horizon", color_text(sky.day_horizon)},
        {"dawn_sky", color_text(sky.dawn_sky)},
        {"dawn_horizon", color_text(sky.dawn_horizon)},
        {"night_sky", color_text(sky.night_sky)},
        {"night_horizon", color_text(sky.night_horizon)},
        {"sun", Json::object({{"visible", player.sun->visible},
                              {"texture", player.sun->texture},
                              {"scale", player.sun->scale}})},
        {"moon", Json::object({{"visible", player.moon->visible},
                               {"texture", player.moon->texture},
                               {"scale", player.moon->scale}})},
        {"stars", Json::object({{"visible", player.stars->visible},
                                {"count", player.stars->count},
                                {"color", color_text(player.stars->color)}})},
        {"clouds", Json::object({{"visible", sky.clouds},
                                 {"density", clouds.density},
                                 {"color", color_text(clouds.color)},
                                 {"height", clouds.height},
                                 {"thickness", clouds.thickness}})},
        {"shadow_intensity", player.lighting->shadow_intensity},
        {"day_night_ratio", player.lighting->day_night_ratio},
    });
}

}  // namespace

// Takes the text as finished JSON, with no quoting or escaping, so the caller must pass valid
// JSON. A plain string belongs in the Json constructor instead, as the keys in object below show.
Json Json::raw(std::string text) {
    Json json;
    json.text = std::move(text);
    return json;
}

// The key is quoted by making a Json of it, while the value's text is already JSON and goes in
// unchanged. Members a with 1 and b with true give {"a":1,"b":true}, and no members give {}. Order
// is kept and repeated keys are not merged, so callers must keep their keys distinct.
Json Json::object(const Members& members) {
    std::vector<std::string> pairs;
    for (const auto& [key, value] : members) {
        pairs.push_back(Json(key).text + ":" + value.text);
    }
    return raw("{" + join(pairs, ",") + "}");
}

// An empty stack gets no special case: it has the same four members as a full one. Inventories,
// dropped items and the give operation share this form.
Json report_stack(const ItemStack& stack) {
    return Json::object({{"name", stack.name()},
                         {"count", stack.count()},
                         {"wear", stack.wear()},
                         {"meta", report(stack.meta)}});
}

// An unknown name gives an empty Json and not an error, so a caller can use this to ask whether an
// item exists.
Json report_item(const Content& content, std::string_view name) {
    const ItemDef* item = content.find_item(name);
    if (!item) {
        return {};
    }
    // Copies the groups into name and Json pairs, the form that Json::object takes.
    Members groups(item->groups.begin(), item->groups.end());
    Members members = {{"description", plain_text(item->description)},
                       {"type", item_types[int(item->type)]},
                       {"groups", Json::object(groups)},
                       {"stack_max", item->stack_max}};
    // Only names that are also nodes get these members, so their absence tells a reader that the
    // item cannot be looked up as a node.
    if (const NodeDef* node = content.find_node(name)) {
        members.insert(members.end(), {{"drawtype", draw_types[int(node->drawtype)]},
                                       {"walkable", node->walkable},
                                       {"light_source", node->light_source},
                                       {"damage_per_second", node->damage_per_second}});
    }
    return Json::object(members);
}

// The metadata and the inventory come from the same NodeMeta but are reported as two members. The
// timer is reported only as started or not, without its time.
Json report_node(World& world, Pos pos) {
    const Node node = world.node(pos);
    const NodeMeta& meta = world.meta(pos);
    return Json::object({{"name", node.name()},
                         {"param2", node.param2},
                         {"light", world.light(pos)},
                         {"meta", report(meta)},
                         {"inventory", report(meta.inventory)},
                         {"timer", world.is_timer_started(pos)}});
}

// The object must be an Entity, since the result of the cast is used at once without a test. The
// second cast may fail: it is null for entities that are no dropped items, and "item" is then an
// empty Json.
Json report_object(const ObjectRef& object) {
    const Entity& entity = *object.as<Entity>();
    const auto* dropped = object.as<DroppedItem>();
    // Asks the entity to save itself, so its own save code runs with each report. When that yields
    // nothing, an empty map is written below, which keeps "state" an object for such entities.
    const Value state = entity.save();
    return Json::object({
        {"id", entity.id()},
        {"name", entity.entity_name()},
        {"pos", report(entity.position())},
        {"velocity", report(entity.velocity())},
        {"yaw", entity.yaw()},
        {"hp", entity.health()},
        {"textures", Json::array(entity.properties->textures)},
        {"item", dropped ? report_stack(dropped->item()) : Json()},
        {"state", state.is_nothing() ? Value::map() : state},
        {"properties", report_properties(entity)},
        {"attached", report_attachment(entity)},
    });
}

// Joins two sources: the engine's Player gives the state of the game, while chat lines, sounds and
// the text of the open form come from the SimulatedPlayer, which stands in for the client.
Json report_player(const SimulatedPlayer& simulated) {
    const Player& player = simulated.player();
    // The dereference reaches the optional, not the form. It is empty while no form is open, so it
    // is tested below before the name is read.
    const std::optional<OpenForm>& form = *player.open_form();
    const FrameRange frames = player.animation->frames;
    const PhysicsOverride& physics = *player.physics_override;
    const Hud::Flags& flags = player.hud->flags;
    return Json::object({
        {"pos", report(player.position())},
        {"hp", player.hp()},
        {"wielded", report_stack(player.wielded_item())},
        {"inventory", report(player.inventory)},
        {"meta", report(player.meta)},
        {"attached", player.parent() ? Json(player.parent().id()) : Json()},
        {"animation", report(Vec2{frames.first, frames.last})},
        {"chat", Json::array(simulated.chat_lines)},
        {"form", form ? Json::object({{"name", form->name}, {"text", simulated.form()}}) : Json()},
        {"inventory_form", plain_text(player.inventory_form->text())},
        {"hud", Json::array(player.hud->elements, report_hud_element)},
        {"sky", report_sky(player)},
        {"sounds", Json::array(simulated.sounds)},
        {"look", report(player.look_dir())},
        {"eye_offset", Json::object({{"first_person", report(player.eye_offset->first_person)},
                                     {"third_person", report(player.eye_offset->third_person)}})},
        {"physics", Json::object({{"speed", physics.speed},
                                  {"jump", physics.jump},
                                  {"gravity", physics.gravity},
                                  {"sneak", physics.sneak}})},
        {"hud_flags", Json::object({{"hotbar", flags.hotbar},
                                    {"healthbar", flags.healthbar},
                                    {"breathbar", flags.breathbar},
                                    {"crosshair", flags.crosshair},
                                    {"wielditem", flags.wielditem},
                                    {"minimap", flags.minimap},
                                    {"minimap_radar", flags.minimap_radar}})},
    });
}

}  // namespace tessalune::drive
