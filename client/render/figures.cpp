/*
 * Uploads models to the graphics card, draws them surface by surface, and keeps the ones that
 * stand for nodes and items. Figures looks a request up in a map and builds the model only on a
 * miss; nothing here erases entries, so returned references stay good as others are added.
 * Figure::draw folds scale and tint into the joint matrix and the light, then GpuModel::draw picks
 * state and texture by material. An empty image name means that a surface is skipped, or that a
 * node's own model serves instead.
 */
#include "client/render/figures.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tessalune::client {
namespace {

/// By Pass: the opacity below which a pixel is left out, and the least that the others get.
const glm::vec4 opacity_bounds[] = {{0, 1, 0, 0}, {0.45f, 1, 0, 0}, {0.45f, 1, 0, 0}, {0.02f, 0, 0, 0}};

bool is_flat(DrawType type) {
    using enum DrawType;
    return type == plantlike || type == torchlike || type == signlike || type == raillike || type == firelike;
}

/// The param2 that shows a node upright, at its full height.
int showcase_param2(const NodeDef& def) {
    const bool mounted = def.paramtype2 == Param2::wallmounted || def.paramtype2 == Param2::color_wallmounted;
    return mounted ? bottom_face : def.paramtype2 == Param2::flowing_liquid ? 7 : 0;
}

// The colour is applied before the overlay, which thus stays untinted. The parentheses keep the
// overlay's own modifiers off the base: a.png with overlay b.png gives a.png^(b.png).
std::string finished(std::string image, const ItemDef& def, const std::string& overlay) {
    if (def.color) {
        image += "^[multiply:" + color_text(*def.color);
    }
    return overlay.empty() ? image : fmt::format("{}^({})", image, overlay);
}

}  // namespace

Box bounds_of(std::span<const ModelVertex> vertices) {
    glm::vec3 low = vertices.empty() ? glm::vec3(0) : vertices[0].position;
    glm::vec3 high = low;
    for (const ModelVertex& vertex : vertices) {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    return {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
}

GpuModel::GpuModel(const Model& model)
    : vertices_(sizeof(ModelVertex), {{3, GL_FLOAT, offsetof(ModelVertex, position)},
                                      {3, GL_FLOAT, offsetof(ModelVertex, normal)},
                                      {2, GL_FLOAT, offsetof(ModelVertex, uv)},
                                      {4, GL_UNSIGNED_BYTE, offsetof(ModelVertex, joints)},
                                      {4, GL_FLOAT, offsetof(ModelVertex, weights)}}),
      surfaces_(model.surfaces),
      bounds_(bounds_of(posed_vertices(model, rest_pose(model)))) {
    const InGl timed;
    glBufferData(GL_ARRAY_BUFFER, std::span(model.vertices).size_bytes(), model.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array object records this binding, which is why draw() binds only vertices_
    // before drawing by index.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::span(model.indices).size_bytes(), model.indices.data(),
                 GL_STATIC_DRAW);
}

float GpuModel::radius() const {
    // Measured from the model's origin, not the box's middle: bounds from (-1, 0, 0) to (3, 2, 0)
    // give the length of (3, 2, 0), about 3.6.
    return glm::length(glm::max(glm::abs(to_glm(bounds_.min)), glm::abs(to_glm(bounds_.max))));
}

void GpuModel::draw(Gpu& gpu, std::span<const glm::mat4> joints, std::span<const Material> materials,
                    glm::vec4 light, DrawState state) const {
    vertices_.bind();
    for (const Model::Surface& surface : surfaces_) {
        // `materials` must not be empty, or size() - 1 wraps round. With two materials, a surface
        // asking for number 5 gets number 1.
        const Material& material = materials[std::min<std::size_t>(surface.material, materials.size() - 1)];
        if (material.image.empty()) {
            continue;
        }
        // The caller's blend mode reaches only blended materials, and a two-sided one turns
        // culling off whatever the caller asks.
        const Program& program =
            gpu.use(Shader::model, {.blend = material.pass == Pass::blended ? state.blend : Blend::none,
                                    .cull_back = state.cull_back && material.pass != Pass::two_sided});
        program.set("joints", joints.data(), joints.size());
        program.set("light_and_sunlight", light);
        program.set("opacity_bounds", opacity_bounds[int(material.pass)]);
        gpu.texture(material.image)->bind();
        {
            const InGl timed;
            glDrawElements(GL_TRIANGLES, surface.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(surface.first * sizeof(std::uint32_t)));
        }
        gpu.count(surface.count / 3);
    }
}

void Figure::draw(Gpu& gpu, const glm::mat4& placement, glm::vec4 light, DrawState state) const {
    // The scale acts first, along the model's own axes. The tint spares the light's last
    // component, the sky's share.
    const glm::mat4 joints[] = {glm::scale(placement, scale)};
    model.draw(gpu, joints, materials, light * glm::vec4(glm::vec3(to_glm(tint)), 1), state);
}

Figures::Figures(Gpu& gpu, const NodeLooks& looks)
    : gpu_(gpu), looks_(looks), cube_(cube_model()), card_(card_model()) {}

const GpuModel& Figures::uploaded(const Model& model) {
    // The key is the model's address, so a model must stay in place and unchanged: the same
    // address returns the first upload.
    return models_.try_emplace(&model, model).first->second;
}

const Figure& Figures::node(ContentId id, int param2) {
    const std::pair key = {id, param2 & 255};
    auto figure = nodes_.find(key);
    // Looking first avoids building a model on a hit, since try_emplace's arguments are evaluated
    // either way.
    if (figure == nodes_.end()) {
        figure = nodes_.try_emplace(key, model_of_node(looks_, id, param2)).first;
        figure->second.tint = looks_[id].tint(param2);
    }
    return figure->second;
}

const Figure* Figures::node_item(std::string_view name) {
    const NodeDef* def = looks_.content().find_node(name);
    return def ? &node(def->id, showcase_param2(*def)) : nullptr;
}

std::string Figures::flat_image(std::string_view name) const {
    const ItemDef& def = looks_.content().item(name);
    const NodeDef* node = looks_.content().find_node(name);
    std::string image = def.inventory_image;
    // A node without an inventory image gives its first tile if it is flat, and otherwise nothing,
    // so that it is drawn as a node. Only other items fall back on the wield image, then the
    // marker.
    if (image.empty() && node) {
        image = is_flat(node->drawtype) ? looks_[node->id].tile(0).image : "";
    } else if (image.empty()) {
        image = def.wield_image.empty() ? "unknown_item.png" : def.wield_image;
    }
    return image.empty() ? image : finished(image, def, def.inventory_overlay);
}

const Figure& Figures::item(std::string_view name) {
    const ItemDef* def = &looks_.content().item(name);
    const auto figure = items_.find(def);
    return figure != items_.end() ? figure->second : items_.emplace(def, make_item(name)).first->second;
}

Figure Figures::make_item(std::string_view name) {
    const ItemDef& def = looks_.content().item(name);
    const NodeDef* node = looks_.content().find_node(name);
    // The cube test precedes flat_image, so a cube node is held as a block even if it has an
    // inventory image; only a wield image overrides that.
    const std::string image = !def.wield_image.empty() ? finished(def.wield_image, def, def.wield_overlay)
                              : node && looks_.cover(node->id).cube ? ""
                                                                    : flat_image(name);
    // Only a node goes without an image: its own model shows it.
    const bool as_node = image.empty() && node;
    Figure figure(as_node ? model_of_node(looks_, node->id, showcase_param2(*node))
                          : TexturedModel{extruded(gpu_.assets().image(image)), {{image}}});
    figure.scale = to_glm(def.wield_scale);
    figure.is_extruded = !as_node;
    // An image already carries the item's colour from finished(), so only a node's model needs a
    // tint.
    figure.tint = as_node ? looks_[node->id].tint(0) : Color{};
    return figure;
}

std::vector<Material> materials_of(const std::vector<std::string>& textures, std::string_view modifier,
                                   Pass pass) {
    std::vector<Material> materials;
    materials.reserve(textures.size());
    for (const std::string& texture : textures) {
        // An empty name must stay empty: with a modifier added, GpuModel::draw would no longer
        // skip its surface.
        materials.push_back({texture.empty() ? texture : texture + std::string(modifier), pass});
    }
    if (materials.empty()) {
        materials.push_back({"unknown_object.png", pass});
    }
    return materials;
}

}  // namespace tessalune::client
