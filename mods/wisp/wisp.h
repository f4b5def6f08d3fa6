// Wisps: small coloured lights that drift near trees and shy away from players. A wisp is no node and no
// entity, only a record drawn each step as a short-lived particle. An empty jar aimed at one and swung
// catches it; a jar with a wisp glows on and now and then acts on what grows or burns around it: green
// makes plants grow, red withers them, blue puts fire out.
#pragma once

#include <string>
#include <vector>

#include "engine/server/package.h"

namespace tessalune::wisp {

constexpr std::string_view colors[] = {"red", "green", "blue"};
bool is_wisp_color(std::string_view color);

struct WispRecord {
    Vec3 pos;
    /// Where it drifts to.
    Vec3 new_pos;
    /// Since the last movement tick.
    double self_dtime = 0;
    double lifetime = 0;
    /// Counts towards the next wandering, in steps of 0.1.
    double move_time = 0;
    std::string color;
};

struct JarRecord {
    Pos pos;
    std::string color;
};

/// A recipe made in the world rather than in a grid, as an outside game's packages make them: the node that
/// matches `index_keys[1]` becomes air, and the one below it, matching `index_keys[0]`, becomes `result`.
struct InWorldRecipe {
    std::string label;
    Vec3 normal;
    std::vector<std::string> index_keys;
    std::string result;
};

/// The outside game's crafting call, present only with its packages.
class InWorldCrafting {
public:
    virtual ~InWorldCrafting() = default;
    virtual void register_craft(const InWorldRecipe& recipe) = 0;
};

class Wisp : public Package {
public:
    static constexpr double lifespan = 60;
    static constexpr double save_interval = 120;
    static constexpr int effect_radius = 5;
    static constexpr double shy_distance = 6;

    explicit Wisp(const Services& services);

    /// With an empty colour, one of the three at random.
    void create_wisp(Vec3 pos, std::string color = {});
    /// Moves a numbered plant on to its next stage, if it has one.
    void grow_crops(Pos pos, const std::string& name);
    void save();

    std::vector<WispRecord> wisps;
    std::vector<JarRecord> jars;

private:
    void register_jars();
    void register_commands();
    void load();
    void step(double dtime);
    /// Whether the wisp is still in the world after its turn.
    bool step_wisp(WispRecord& wisp, double dtime);
    void step_jar(const JarRecord& jar);
    void movement_tick(WispRecord& wisp, bool& caught);
    void wisp_visual(Vec3 pos, const std::string& color);
    /// Sparks of a wisp's colour that rise from a node: a jar that wisps, or a plant that it makes grow.
    void rising_sparks(Pos pos, int amount, const std::string& color);
};

}  // namespace tessalune::wisp
