// Particles, and the spawners that let them out.
#pragma once

#include <vector>

#include "client/render/flat_mesh.h"
#include "client/render/object_painter.h"
#include "engine/core/random.h"
#include "engine/physics/collision.h"
#include "engine/scene/effects.h"

namespace tessalune::client {

// Holds references to the GPU, map and looks, which must outlive it. Spawners and particles are
// kept apart, so either can end before the other.
class ParticlePainter {
public:
    ParticlePainter(Gpu& gpu, const Map& map, const NodeLooks& looks) : gpu_(gpu), map_(map), looks_(looks) {}

    void add(EffectId id, const Particles& particles);
    void remove(EffectId id);
    void add_crumbs(Pos pos, Voxel voxel, bool dug);

    void update(const ObjectPainter& objects, double seconds);
    void draw(const View& view, const Atmosphere& atmosphere);
    int count() const { return static_cast<int>(particles_.size()); }

private:
    // One call of add(), kept until its time is up or it is removed.
    struct Spawner {
        EffectId id = 0;
        /// Its particles share this.
        std::shared_ptr<const Particles> kind;
        double age = 0;
        // How many were due at the last update, including those that found no room.
        std::int64_t spawned = 0;
    };
    struct Particle {
        // Shared, so that it outlasts the spawner for as long as a particle needs it.
        std::shared_ptr<const Particles> kind;
        /// One of the kind's pool, or null.
        const ParticleTexture* look = nullptr;
        // Never null in particles_, which lets draw() dereference it.
        std::shared_ptr<const Texture> texture;
        Body body;
        // Seconds; the particle is over once age reaches lifetime.
        double age = 0, lifetime = 0;
        /// Nodes.
        float size = 0;
        /// The part of the texture that shows.
        glm::vec2 corner{0}, extent{1};
        Color tint;

        ParticleBlend blend() const { return look ? look->blend : ParticleBlend::alpha; }
    };

    Vec3 pick(Range<Vec3> range);
    void spawn(const std::shared_ptr<const Particles>& kind, const Placement& origin);
    void dress(Particle& particle);
    void move(Particle& particle, double seconds) const;
    void add_to_mesh(const Particle& particle, const View& view, const Atmosphere& atmosphere);

    Gpu& gpu_;
    const Map& map_;
    const NodeLooks& looks_;
    // A fixed seed, so the same calls give the same particles.
    Random random_{1};
    std::vector<Spawner> spawners_;
    std::vector<Particle> particles_;
    // Refilled for each batch.
    FlatMesh mesh_;
};

}  // namespace tessalune::client
