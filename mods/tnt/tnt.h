// Explosions, and the explosives that set them off: TNT, gunpowder fuses and TNT sticks.
//
// `boom` blows a roughly round hole, sets what is flammable on fire, throws out what the destroyed nodes
// drop, and hurts and pushes those nearby. A node or an entity may answer an explosion in its own way through
// OnBlast and BlastAware (mods/common/callbacks.h).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/default/default.h"

namespace tessalune::tnt {

constexpr const char* boom_marker = "tnt:boom";

struct ExplosionDef {
    /// In nodes. Explosive nodes within two nodes of the centre join in and widen it.
    double radius = 1;
    /// Within which objects are harmed. If absent, twice the radius.
    std::optional<double> damage_radius;
    SoundSpec sound = {"tnt_explode"};
    /// Explodes even where no explosive stands, and leaves the centre node to the blast.
    bool explode_center = false;
    /// Asks no protection, and leaves the centre node to the blast.
    bool ignore_protection = false;
    /// Nodes that have their own OnBlast are destroyed like any other.
    bool ignore_on_blast = false;
    /// What the destroyed nodes drop is gone.
    bool disable_drops = false;
};

/// One kind of TNT: the node and its burning form.
struct TntDef {
    /// "package:word", or a plain word for "tnt:word".
    std::string name;
    std::string description;
    /// Required.
    std::optional<double> radius;
    /// How every TNT of this kind explodes; `radius` takes the place of its own.
    ExplosionDef explosion;
    /// If empty, the word's "_top.png", "_bottom.png", "_side.png" and "_top_burning_animated.png".
    std::string tile_top, tile_bottom, tile_side, tile_burning;
};

class Tnt : public Package {
public:
    explicit Tnt(const Services& services);

    /// The explosion at `center`.
    void boom(Vec3 center, const ExplosionDef& def = {});
    /// Sets fire to what stands at the position, if it can burn in its own way or is TNT.
    void burn(Pos pos);
    void burn(Pos pos, std::string_view node_name);
    /// Registers the TNT node while TNT is enabled, and its burning form always. During start-up only.
    void register_tnt(TntDef def);

    /// Whether `tnt:tnt` exists in this world.
    bool is_enabled() const { return is_enabled_; }

private:
    /// What a destroyed node is, for the blast: known by content id once start-up is complete.
    struct NodeKind {
        bool known = false;
        bool flammable = false;
        const OnBlast* on_blast = nullptr;
    };
    /// What an explosion throws out.
    struct Drops {
        /// What destroyed nodes drop, by item name. The counts may run past a stack.
        std::map<std::string, ItemStack> rubble;
        /// What answers to the blast gave: stacks that keep their wear and metadata, and are thrown out
        /// whole. The loss table takes its share of them as of the rubble, a whole stack at a time.
        std::vector<ItemStack> belongings;
    };
    struct Blast {
        Drops drops;
        int radius = 0;
    };

    void register_marker();
    void register_gunpowder();
    void register_sticks_and_recipes();
    void register_ignition();
    void light_fuse(Pos pos);
    void light_gunpowder(Pos pos);

    void learn_kinds();
    Blast blast_nodes(Vec3 center, const ExplosionDef& def, const std::string& owner);
    int gather_explosives(Pos center, bool counts_center);
    /// Whether the stack crumbles away as it is added to the drops: the loss table decides, one addition at a
    /// time.
    bool is_lost(const ItemStack& stack);
    void add_rubble(Drops& drops, ItemStack stack);
    void add_belonging(Drops& drops, ItemStack stack);
    void blast_objects(Vec3 center, double radius, Drops& drops);
    void eject(Vec3 center, int radius, const Drops& drops);
    void throw_stack(Vec3 center, int radius, const ItemStack& stack);
    void show_effects(Vec3 center, int radius, const Drops& drops);

    default_::Default& base_;
    const bool is_enabled_;
    /// Each addition of such an item to the rubble is lost one time in so many.
    const std::map<std::string, int, std::less<>> losses_ = {{"default:cobble", 3}, {"default:dirt", 4}};
    std::vector<NodeKind> kinds_;
    std::vector<ContentId> explosive_ids_;
};

/// The effective radius of an explosion of `radius` that took in `explosives` explosive nodes.
int blast_radius(double radius, int explosives);

}  // namespace tessalune::tnt
