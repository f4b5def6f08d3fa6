// Models on the graphics card, and the ones that stand for items and nodes. All are made on first use.
#pragma once

#include <map>
#include <span>

#include "client/meshing/textured_model.h"
#include "client/render/gpu.h"

namespace tessalune::client {

class GpuModel {
public:
    explicit GpuModel(const Model& model);

    /// `joints` lead to the scene's space; a model without bones takes one. `light` is as Atmosphere gives
    /// it. The last material serves for the rest. Without `blend`, opacity is written as it is.
    void draw(Gpu& gpu, std::span<const glm::mat4> joints, std::span<const Material> materials,
              glm::vec4 light, DrawState state = {}) const;

    /// Holds the model in its resting pose.
    const Box& bounds() const { return bounds_; }
    float radius() const;

private:
    VertexBuffer vertices_;
    GlObject indices_{GlKind::buffer};
    std::vector<Model::Surface> surfaces_;
    Box bounds_;
};

/// The box around the vertices.
Box bounds_of(std::span<const ModelVertex> vertices);

/// An item or a node, about one unit across.
struct Figure {
    explicit Figure(const TexturedModel& textured) : model(textured.model), materials(textured.materials) {}

    void draw(Gpu& gpu, const glm::mat4& placement, glm::vec4 light, DrawState state = {}) const;

    GpuModel model;
    std::vector<Material> materials;
    glm::vec3 scale{1};
    Color tint;
    bool is_extruded = false;
};

class Figures {
public:
    Figures(Gpu& gpu, const NodeLooks& looks);

    const GpuModel& uploaded(const Model& model);
    const GpuModel& cube() const { return cube_; }
    const GpuModel& card() const { return card_; }
    const Figure& node(ContentId id, int param2);
    /// As it looks in the hand.
    const Figure& item(std::string_view name);
    /// The image that stands for the item in a slot; empty if it is drawn as a node, or not at all.
    std::string flat_image(std::string_view name) const;
    /// The node as it is shown as an item; null for another kind of item.
    const Figure* node_item(std::string_view name);

private:
    Figure make_item(std::string_view name);

    Gpu& gpu_;
    const NodeLooks& looks_;
    GpuModel cube_, card_;
    std::map<const Model*, GpuModel> models_;
    std::map<std::pair<ContentId, int>, Figure> nodes_;
    std::map<const ItemDef*, Figure> items_;
};

/// One for each texture, or a marker if there is none.
std::vector<Material> materials_of(const std::vector<std::string>& textures, std::string_view modifier,
                                   Pass pass);

}  // namespace tessalune::client
