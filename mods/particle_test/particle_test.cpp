/*
 * Gives flames, black tulips and torches their own particles. effects_table pairs each node name
 * with a particle description placed relative to the node, and the constructor registers one
 * periodic action for each pair. Each time an action runs, it shifts a copy of the description to
 * the node's position and adds it to the effects.
 */
#include "mods/particle_test/particle_test.h"

namespace tessalune::particle_test {
namespace {

constexpr int glow_light = 14;
/// In tenths of a node, before each texture's own scale: sparks must be seen, the tulips' haze is wide.
constexpr double spark_size = 4;
constexpr double haze_size = 1;
// A tween runs from its first value to its second, so this goes from opaque to clear, while steady
// stays opaque throughout.
constexpr Tween fading = {1, 0};
constexpr Tween steady = {1, 1};

ParticleTexture spark(std::string image, Tween alpha, Tween scale,
                      ParticleBlend blend = ParticleBlend::alpha) {
    return {std::move(image), alpha, scale, blend};
}

// The one second of spawning matches the interval of the periodic action, so each batch follows
// the last and the effect looks unbroken.
Particles one_second(int amount, double size, Range<Vec3> pos, Range<Vec3> velocity, Range<Vec3> acceleration,
                     std::vector<ParticleTexture> textures) {
    return {
        .amount = amount,
        .time = 1,
        .pos = pos,
        .velocity = velocity,
        .acceleration = acceleration,
        .lifetime = 1.0,
        .size = size,
        .collides = true,
        .removed_on_collision = true,
        .glow = glow_light,
        .texture_pool = std::move(textures),
    };
}

}  // namespace

std::vector<Effect> effects_table() {
    std::vector<ParticleTexture> flame;
    for (const char* tint : {"#f00", "#c00", "#800", "#ff0", "#fc0", "#cc0", "#f80"}) {
        flame.push_back(spark(fmt::format("flame_spark.png^[multiply:{}", tint), fading, {0.5, 0},
                              ParticleBlend::screen));
    }
    std::vector<ParticleTexture> haze;
    for (const char* tint : {"#001010", "#000808", "#000c10", "#000810"}) {
        // Scale 16 on haze_size 1 gives 16 tenths, or 1.6 nodes, against 0.2 nodes for a flame
        // spark, which starts at 4 times 0.5.
        haze.push_back(spark(fmt::format("flame_spark.png^[multiply:{}", tint), steady, {16, 16},
                             ParticleBlend::screen));
    }
    return {
        {"fire:permanent_flame", one_second(100, spark_size, {{-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}},
                                            {{-0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}}, Vec3{0, 0.1, 0}, flame)},
        {"flowers:tulip_black", one_second(3, haze_size, {{-0.05, -0.2, -0.05}, {0.05, 0, 0.05}},
                                           {{-0.1, 0, -0.1}, {0.1, 0, 0.1}}, Vec3{0, 0.2, 0}, haze)},
        {"default:torch", one_second(2, spark_size, {{-0.1, 0.45, -0.1}, {0.1, 0.5, 0.1}},
                                     {{0, 0, 0}, {0, 0.15, 0}}, {{0, 0.1, 0}, {0, 0.3, 0}},
                                     {spark("torch_spark.png", fading, {0.3, 0.3}),
                                      spark("torch_spark.png^[multiply:#ddd", fading, {0.5, 0.5})})},
    };
}

ParticleTest::ParticleTest(const Services& services) : Package(services) {
    for (Effect& effect : effects_table()) {
        world.register_periodic_action({
            .label = fmt::format("particle_test:{}", effect.node),
            .nodes = effect.node,
            .interval = 1,
            .chance = 1,
            .catch_up = false,
            .action =
                [this, particles = effect.particles](Pos pos, Node) {
                    // The captured description stays relative to the node and serves every
                    // position, so the shift is made on a copy. Shifting the original would add up
                    // from call to call.
                    Particles placed = particles;
                    placed.pos.min += pos;
                    placed.pos.max += pos;
                    effects.add_particles(placed);
                },
        });
    }
}

}  // namespace tessalune::particle_test
