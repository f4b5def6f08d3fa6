// Poses the objects of a frame, hangs children on their parents, and draws them.
#pragma once

#include <unordered_map>

#include "client/assets/animator.h"
#include "client/render/figures.h"
#include "engine/map/map.h"

namespace tessalune::client {

struct Placement {
    Vec3 position;
    /// Turns and scales.
    glm::mat3 axes{1};
};

class ObjectPainter {
public:
    enum class Layer { solid, translucent, shadow };

    ObjectPainter(Gpu& gpu, Figures& figures, const Map& map) : gpu_(gpu), figures_(figures), map_(map) {}

    /// The objects must last until they are drawn.
    void update(const std::vector<ObjectView>& objects, double seconds);
    /// Tells how many were in view.
    int draw(const View& view, const Atmosphere& atmosphere, Layer layer);
    /// Null for an object that the last frame did not have.
    const Placement* placement(ObjectId id) const;

private:
    struct State {
        const ObjectView* view = nullptr;
        const Model* model = nullptr;
        Animator animator;
        /// Radians.
        double spin = 0;
        std::optional<glm::vec2> light;

        // Worked out anew in each frame, and only when needed.
        bool placed = false, hidden = false;
        Placement placement;
        std::vector<glm::mat4> bones;
    };

    void place(State& state);
    void attach(State& child, State& parent);
    const std::vector<glm::mat4>& bones_of(State& state);
    void update_light(State& state, double seconds) const;
    const Figure* figure_of(const ObjectProperties& properties);
    float radius_of(const State& state);
    void draw_object(State& state, const View& view, glm::vec4 light);

    Gpu& gpu_;
    Figures& figures_;
    const Map& map_;
    std::unordered_map<ObjectId, State> states_;
};

}  // namespace tessalune::client
