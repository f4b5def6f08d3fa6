/*
 * Lets particles out of spawners, moves them, and draws them as flat squares in batches. add()
 * only records a spawner; update() ages the particles, drops those that are over, and then has
 * each spawner let out what has fallen due. It reads the placements in ObjectPainter, so that has
 * to be updated earlier in the frame. spawn() fixes a particle's start and dress() its looks,
 * while draw() works out light, animation and fading afresh each time.
 */
#include "client/render/particle_painter.h"

namespace tessalune::client {
namespace {

constexpr std::size_t max_particles = 8192, max_spawners = 4096;
/// Seconds.
constexpr double max_lifetime = 600;
// The first is for each call while a node is being dug, the second for the moment it breaks.
constexpr int crumbs_while_digging = 2, crumbs_when_dug = 22;
/// A crumb shows this share of its tile's width.
constexpr float crumb_share = 0.25f;
// Indexed by the number of a ParticleBlend, so the order has to match that enum.
constexpr Blend blends[] = {Blend::flat, Blend::add, Blend::screen};

/// How many a spawner should have let out by that age.
std::int64_t due_by(const Particles& kind, double age) {
    // An endless spawner takes its amount as a rate per second; otherwise the amount is spread
    // over its time, or due at once if that time is 0. Rounding up lets the first one out early:
    // 10 over 2 seconds gives 2.5 at age 0.5, so 3, and exactly 10 at the end.
    const double share = kind.endless ? age : kind.time > 0 ? std::min(age / kind.time, 1.0) : 1;
    return static_cast<std::int64_t>(std::ceil(std::max(kind.amount, 0) * share));
}

// Dividing each axis by its length takes out the scale, so a large object does not throw its
// particles farther. The lower limit avoids a division by 0 for an axis of no length.
Vec3 turned(const Placement& placement, Vec3 vector) {
    glm::vec3 sum(0);
    for (int axis = 0; axis < 3; ++axis) {
        sum +=
            placement.axes[axis] / std::max(glm::length(placement.axes[axis]), 1e-6f) * float(vector[axis]);
    }
    return {sum.x, sum.y, sum.z};
}

}  // namespace

// An id in use is taken over by the new spawner. The old one goes before the count is checked, so
// a replacement finds room even when the list is full; otherwise a full list ignores the call.
void ParticlePainter::add(EffectId id, const Particles& particles) {
    remove(id);
    if (spawners_.size() < max_spawners) {
        spawners_.push_back({id, std::make_shared<const Particles>(particles)});
    }
}

// Id 0 stands for spawners that nobody will name again, such as crumbs, so it removes nothing.
// Particles already let out live on, since they share ownership of their kind.
void ParticlePainter::remove(EffectId id) {
    if (id != 0) {
        std::erase_if(spawners_, [id](const Spawner& spawner) { return spawner.id == id; });
    }
}

// Digging spreads the crumbs up to 0.6 nodes from the node's position, beyond its faces at 0.5,
// while a dug node bursts from within. The size of 0 leaves the choice to dress().
void ParticlePainter::add_crumbs(Pos pos, Voxel voxel, bool dug) {
    const Box from = Box{pos, pos}.grown(dug ? 0.35 : 0.6);
    add(0, {.amount = dug ? crumbs_when_dug : crumbs_while_digging,
            .pos = {from.min, from.max},
            .velocity = {{-1.4, 0.5, -1.4}, {1.4, 3, 1.4}},
            .acceleration = Vec3{0, -11, 0},
            .lifetime = {0.35, 0.9},
            .size = 0.0,
            .collides = true,
            .node = voxel.id});
}

void ParticlePainter::update(const ObjectPainter& objects, double seconds) {
    for (Particle& particle : particles_) {
        move(particle, seconds);
    }
    // Written as a negation so that a lifetime that is not a number ends the particle too.
    std::erase_if(particles_, [](const Particle& particle) { return !(particle.age < particle.lifetime); });

    const Placement world;
    for (Spawner& spawner : spawners_) {
        spawner.age += seconds;
        const std::int64_t due = due_by(*spawner.kind, spawner.age);
        const Placement* origin =
            spawner.kind->attached != 0 ? objects.placement(spawner.kind->attached) : &world;
        // If the object it is attached to was not in the last frame, there is no room and nothing
        // comes out.
        const std::int64_t room = origin ? max_particles - particles_.size() : 0;
        for (std::int64_t left = std::min(due - spawner.spawned, room); left > 0; --left) {
            spawn(spawner.kind, *origin);
        }
        // Counts what was due, not what came out, so nothing is made up for later. With 10 due, 4
        // spawned and room for 3, three come out and the other three are lost.
        spawner.spawned = due;
    }
    // Comes after the spawning, so a spawner whose time is shorter than one frame still lets out
    // its full amount.
    std::erase_if(spawners_, [](const Spawner& spawner) {
        return !spawner.kind->endless && spawner.age >= spawner.kind->time;
    });
}

Vec3 ParticlePainter::pick(Range<Vec3> range) {
    return {random_.real(range.min.x, range.max.x), random_.real(range.min.y, range.max.y),
            random_.real(range.min.z, range.max.z)};
}

// The origin matters only here: the particle does not follow the object afterwards.
void ParticlePainter::spawn(const std::shared_ptr<const Particles>& kind, const Placement& origin) {
    Particle particle = {
        .kind = kind,
        .body = {.position = origin.position + turned(origin, pick(kind->pos)),
                 .velocity = turned(origin, pick(kind->velocity)),
                 .acceleration = turned(origin, pick(kind->acceleration))},
        .lifetime = std::min(random_.real(kind->lifetime.min, kind->lifetime.max), max_lifetime),
        .size = float(random_.real(kind->size.min, kind->size.max) / mesh_units_per_node),
    };
    dress(particle);
    // Has to follow dress(), which may choose the size. The limits keep the box between 0.02 and 1
    // node across.
    particle.body.box = Box{}.grown(std::clamp(particle.size / 2.0, 0.01, 0.5));
    if (particle.texture) {
        particles_.push_back(std::move(particle));
    }
}

void ParticlePainter::dress(Particle& particle) {
    const Particles& kind = *particle.kind;
    // An id out of range, or a node that is not drawn, falls through to the plain texture.
    if (kind.node && *kind.node < map_.content().id_count() && looks_.cover(*kind.node).drawn) {
        const NodeLook& look = looks_[*kind.node];
        particle.texture = gpu_.texture(random_.pick(look.tiles).image);
        particle.extent = glm::vec2(crumb_share);
        // Picks one of 4 by 4 squares of the tile; 2 and 3 give a corner at (0.5, 0.75).
        particle.corner = glm::vec2(random_.integer(0, 3), random_.integer(0, 3)) * crumb_share;
        particle.size = particle.size > 0 ? particle.size : float(random_.real(0.06, 0.15));
        particle.tint = look.tint(0);
        return;
    }
    // Points into the pool of the kind, which the particle itself keeps alive.
    particle.look = kind.texture_pool.empty() ? nullptr : &random_.pick(kind.texture_pool);
    const std::string& image = particle.look ? particle.look->image : kind.texture;
    // Without an image the texture stays null, and spawn() drops the particle.
    if (!image.empty()) {
        particle.texture = gpu_.texture(image);
        const Picture picture = particle.texture->picture();
        particle.extent.y =
            kind.animation ? 1.f / float(frame_count(picture.width, picture.height, *kind.animation)) : 1;
    }
}

void ParticlePainter::move(Particle& particle, double seconds) const {
    Body& body = particle.body;
    particle.age += seconds;
    if (!particle.kind->collides) {
        // The position takes the velocity from before the step, so it must come first. With
        // velocity 2, acceleration -10 and 0.1 seconds it moves 0.2 - 0.05 = 0.15, and the
        // velocity becomes 1.
        body.position += body.velocity * seconds + body.acceleration * (seconds * seconds / 2);
        body.velocity += body.acceleration * seconds;
        return;
    }
    const MoveResult result = move_body(map_, body, seconds);
    if (particle.kind->removed_on_collision && !result.collisions.empty()) {
        // Ends its life, so that update() erases it right after the moving.
        particle.age = particle.lifetime;
    } else if (result.touching_ground) {
        body.velocity = {};
    }
}

void ParticlePainter::draw(const View& view, const Atmosphere& atmosphere) {
    std::map<std::pair<ParticleBlend, const Texture*>, std::vector<const Particle*>> batches;
    for (const Particle& particle : particles_) {
        // The corners of a square lie about 0.71 of its size from the middle, so this radius
        // covers one grown to 2.8 times its size.
        if (view.sees(view.relative(particle.body.position), 2 * particle.size)) {
            batches[{particle.blend(), particle.texture.get()}].push_back(&particle);
        }
    }
    for (const auto& [key, batch] : batches) {
        mesh_.clear();
        for (const Particle* particle : batch) {
            add_to_mesh(*particle, view, atmosphere);
        }
        FlatStyle style = {.fade_distance = atmosphere.fog_distance};
        style.state.blend = blends[int(key.first)];
        mesh_.draw(gpu_, *key.second, style);
    }
}

void ParticlePainter::add_to_mesh(const Particle& particle, const View& view, const Atmosphere& atmosphere) {
    const Particles& kind = *particle.kind;
    const auto tweened = [&](Tween ParticleTexture::*tween) {
        return particle.look ? float(std::lerp((particle.look->*tween).from, (particle.look->*tween).to,
                                               particle.age / particle.lifetime))
                             : 1;
    };
    const Vec3 position = particle.body.position;
    const glm::vec2 levels = light_levels(map_, {position, position.offset(0, 0.5, 0)}) +
                             float(std::clamp(kind.glow, 0, sunlight));
    const glm::vec3 color = atmosphere.light(levels.x, levels.y) * to_glm(particle.tint);

    glm::vec2 corner = particle.corner;
    // Crumbs are left out, because their extent is a piece of a tile and not a frame.
    if (kind.animation && !kind.node) {
        // An animation without a length lasts as long as the particle.
        const double rounds =
            particle.age / (kind.animation->length > 0 ? kind.animation->length : particle.lifetime);
        // The fraction of the round picks the frame. With 4 frames the extent is 0.25, so 2.6
        // rounds give 0.6 / 0.25 = 2.4, frame 2, and a corner at 0.5.
        corner.y = float(std::floor((rounds - std::floor(rounds)) / particle.extent.y)) * particle.extent.y;
    }
    std::array<glm::vec2, 4> uvs = whole_tile;
    for (glm::vec2& uv : uvs) {
        uv = corner + uv * particle.extent;
    }
    const float reach = particle.size / 2 * tweened(&ParticleTexture::scale);
    mesh_.add_around(view.relative(position), view.right * reach,
                     (kind.vertical ? glm::vec3(0, 1, 0) : view.up) * reach,
                     {color, std::clamp(tweened(&ParticleTexture::alpha), 0.f, 1.f)}, uvs);
}

}  // namespace tessalune::client
