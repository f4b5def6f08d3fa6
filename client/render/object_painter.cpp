/*
 * Works out where each object of a frame stands and how it is posed and lit, then draws one layer
 * at a time. update() must come first: it matches the objects by id to states that outlast the
 * frame, places parents ahead of their children and eases the light. draw() may then go over the
 * same states once for each layer, and it passes what is in view to draw_object(). Bone matrices
 * are worked out on first need and kept until the next update(), so hanging a child on a bone and
 * drawing its parent share them.
 */
#include "client/render/object_painter.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tessalune::client {
namespace {

constexpr float nodes_per_mesh_unit = 1 / mesh_units_per_node;
/// Nodes across, at a visual size of 1.
constexpr float item_size = 1.5f;
/// How far an animation may take a model beyond its resting bounds.
constexpr float reach_of_poses = 1.5f;

// Takes radians and turns the other way from rotation_by_degrees(), hence the minus. The roll
// stands on the right, so it acts on a vector before pitch and yaw do.
glm::mat3 axes_for(Vec3 pitch_yaw_roll) {
    const Vec3 angles = pitch_yaw_roll * -degrees(1);
    return rotation_by_degrees({angles.x, angles.y, 0}) * rotation_by_degrees({0, 0, angles.z});
}

}  // namespace

// Views are cleared first, so that a state still without one after the loop belongs to an object
// that has gone and can be erased. Placing waits for a loop of its own, because a parent may come
// later in the list than its child.
void ObjectPainter::update(const std::vector<ObjectView>& objects, double seconds) {
    for (auto& [id, state] : states_) {
        state.view = nullptr;
    }
    for (const ObjectView& object : objects) {
        State& state = states_[object.id];
        const ObjectProperties& properties = *object.properties;
        state.view = &object;
        state.model = properties.visual == Visual::mesh ? gpu_.assets().model(properties.mesh) : nullptr;
        state.animator.advance(object.animation, seconds);
        // The remainder keeps the angle small however long the object turns: 6.2 + 0.2 = 6.4
        // becomes about 0.12. An object that stops turning goes back to 0.
        state.spin = properties.automatic_rotate == 0
                         ? 0
                         : std::fmod(state.spin + properties.automatic_rotate * seconds, 2 * pi);
        state.placed = false;
        state.bones.clear();
    }
    std::erase_if(states_, [](const auto& entry) { return !entry.second.view; });
    for (auto& [id, state] : states_) {
        place(state);
        update_light(state, seconds);
    }
}

void ObjectPainter::place(State& state) {
    // Marked first, so that a ring of attachments ends.
    if (std::exchange(state.placed, true)) {
        return;
    }
    const ObjectView& object = *state.view;
    // This has to be set before attach(). In a ring where A hangs on B and B on A, placing A
    // places B, which finds A already marked and uses this unattached placement of A.
    state.placement = {object.position, axes_for(object.rotation)};
    state.hidden = object.hidden;
    if (const auto parent = object.attachment ? states_.find(object.attachment->parent) : states_.end();
        parent != states_.end()) {
        attach(state, parent->second);
    }
    // Multiplied on the right, so size acts along the object's own axes, then spin, then the
    // rotation or the parent's axes. Children take over the result: a child of size 3 on a parent
    // of size 2 comes out 6 times as large.
    state.placement.axes *= glm::mat3(
        glm::scale(glm::mat4(axes_for({0, state.spin, 0})), to_glm(object.properties->visual_size)));
}

// Replaces the child's own position and rotation with those of the attachment. place() finishes
// the parent first, through the whole chain above it, and does nothing if that has been done in
// this frame.
void ObjectPainter::attach(State& child, State& parent) {
    place(parent);
    const Attachment& attachment = *child.view->attachment;
    glm::mat4 local = glm::translate(glm::mat4(1), to_glm(attachment.pose.position)) *
                      rotation_by_degrees(attachment.pose.rotation);
    // Without a model, or without a bone of that name, the child hangs on the parent's origin
    // instead.
    if (const int bone = parent.model ? parent.model->find_bone(attachment.bone) : -1; bone >= 0) {
        local = bones_of(parent)[bone] * local;
    }
    // The offset is in mesh units and goes through the parent's axes, so it grows with the
    // parent's visual size.
    const glm::vec3 offset = parent.placement.axes * glm::vec3(local[3]) * nodes_per_mesh_unit;
    child.placement = {parent.placement.position.offset(offset.x, offset.y, offset.z),
                       parent.placement.axes * glm::mat3(local)};
    // A hidden parent hides its children and, through them, theirs, unless an attachment forces
    // its child to be visible.
    child.hidden |= parent.hidden && !attachment.forced_visible;
}

// Needs a state with a model, as it is dereferenced unchecked. The matrices stay as they are until
// update() clears them.
const std::vector<glm::mat4>& ObjectPainter::bones_of(State& state) {
    if (!state.bones.empty()) {
        return state.bones;
    }
    Pose pose = state.animator.pose(*state.model);
    if (state.view->bones) {
        // The object's own bone settings replace the position and rotation that the animation
        // gave; the rest of the pose stays. Names that the model lacks are skipped.
        for (const auto& [name, wanted] : *state.view->bones) {
            if (const int bone = state.model->find_bone(name); bone >= 0) {
                pose[bone].position = to_glm(wanted.position);
                pose[bone].rotation = glm::quat_cast(rotation_by_degrees(wanted.rotation));
            }
        }
    }
    return state.bones = bone_matrices(*state.model, pose);
}

// Runs after place(), so that an attached object is lit where it really is. The light is sampled
// at the object's position and at the middle and the top of its collision box. Glow raises both
// levels alike, and a negative glow counts as 0.
void ObjectPainter::update_light(State& state, double seconds) const {
    const ObjectProperties& properties = *state.view->properties;
    const Vec3 position = state.placement.position;
    const Box box = properties.collision_box.moved(position);
    const glm::vec2 levels = light_levels(map_, {position, box.center(), box.center().with_y(box.max.y)}) +
                             float(std::clamp(properties.glow, 0, sunlight));
    state.light = eased_light(state.light, levels, seconds);
}

// Points into the state, so it holds until an update() in which the object is missing.
const Placement* ObjectPainter::placement(ObjectId id) const {
    const auto state = states_.find(id);
    return state == states_.end() ? nullptr : &state->second.placement;
}

// Null means that the visual is not an item or a node, and draw_object() goes on to models, cubes
// and cards. A node visual whose name is no known node falls back to the item of that name, and an
// empty stack to the figure of air.
const Figure* ObjectPainter::figure_of(const ObjectProperties& properties) {
    if (properties.visual != Visual::item && properties.visual != Visual::node) {
        return nullptr;
    }
    const ItemStack stack = properties.wield_item;
    const NodeDef* node =
        properties.visual == Visual::node ? map_.content().find_node(stack.name()) : nullptr;
    return node            ? &figures_.node(node->id, properties.node_param2)
           : stack.empty() ? &figures_.node(air_id, 0)
                           : &figures_.item(stack.name());
}

// The longest axis counts, so that a stretched object is not dropped too early. A cube of visual
// size 2 gets 2 * 1.5 * 1.5 = 4.5 nodes.
float ObjectPainter::radius_of(const State& state) {
    const glm::mat3& axes = state.placement.axes;
    const float scale = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    return scale * reach_of_poses *
           (state.model ? figures_.uploaded(*state.model).radius() * nodes_per_mesh_unit : item_size);
}

int ObjectPainter::draw(const View& view, const Atmosphere& atmosphere, Layer layer) {
    std::vector<std::pair<float, State*>> farthest_first;
    for (auto& [id, state] : states_) {
        const ObjectProperties& properties = *state.view->properties;
        // Shadows pass over sprites but keep hidden objects, which the other two layers leave out.
        const bool in_layer = layer == Layer::shadow ? properties.visual != Visual::sprite
                                                     : !state.hidden && properties.use_texture_alpha ==
                                                                            (layer == Layer::translucent);
        if (!in_layer || !properties.is_visible) {
            continue;
        }
        const glm::vec3 center = view.relative(state.placement.position);
        const float radius = radius_of(state);
        if (radius > 0 && view.sees(center, radius) &&
            glm::length(center) - radius < atmosphere.fog_distance) {
            // The distance is negated, so that sorting upwards puts the farthest first: 20 nodes
            // away gives -20, which comes before -5. Blended surfaces need that order.
            farthest_first.emplace_back(-glm::length(center), &state);
        }
    }
    std::sort(farthest_first.begin(), farthest_first.end());
    for (const auto& [distance, state] : farthest_first) {
        draw_object(*state, view, atmosphere.light(state->light->x, state->light->y));
    }
    return static_cast<int>(farthest_first.size());
}

void ObjectPainter::draw_object(State& state, const View& view, glm::vec4 light) {
    const ObjectProperties& properties = *state.view->properties;
    glm::mat3 axes = state.placement.axes;
    if (properties.visual == Visual::sprite) {
        // A sprite turns to face the viewer and keeps only the lengths of its first two axes,
        // which hold its width and height.
        axes = {-view.right * glm::length(axes[0]), view.up * glm::length(axes[1]), -view.forward};
    }
    glm::mat4 placement(axes);
    placement[3] = {view.relative(state.placement.position), 1};
    // A mirrored model shows its backs.
    const DrawState drawing = {.blend = Blend::alpha,
                               .cull_back = properties.backface_culling && glm::determinant(axes) >= 0};
    if (const Figure* figure = figure_of(properties)) {
        figure->draw(gpu_,
                     glm::scale(placement, glm::vec3(properties.visual == Visual::item ? item_size : 1)),
                     light, drawing);
        return;
    }

    const std::string modifier =
        properties.texture_modifier + (state.view->damaged ? properties.damage_texture_modifier : "");
    // A mesh whose model cannot be had is drawn as a cube, with no textures of its own.
    const bool is_missing = properties.visual == Visual::mesh && !state.model;
    const auto materials =
        materials_of(is_missing ? std::vector<std::string>() : properties.textures, modifier,
                     properties.use_texture_alpha ? Pass::blended : Pass::clipped);
    if (state.model) {
        // Models are in mesh units, so the scale to nodes goes in here; cubes and cards take the
        // placement as it is.
        const auto joints = joint_matrices(*state.model, bones_of(state),
                                           glm::scale(placement, glm::vec3(nodes_per_mesh_unit)));
        figures_.uploaded(*state.model).draw(gpu_, joints, materials, light, drawing);
    } else if (properties.visual == Visual::cube || is_missing) {
        figures_.cube().draw(gpu_, {&placement, 1}, materials, light, drawing);
    } else {
        figures_.card().draw(gpu_, {&placement, 1}, materials, light, {.blend = Blend::alpha});
    }
}

}  // namespace tessalune::client
