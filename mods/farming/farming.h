// Hoes till ground into farmland, water keeps it wet, and seeds grow on it through numbered steps.
// Any package may add a crop or a hoe, under its own prefix.
#pragma once

#include "engine/server/package.h"

namespace tessalune::default_ {
class Default;
}

namespace tessalune::farming {

/// The ratings of the group `soil`.
constexpr int plain_ground = 1, dry_farmland = 2, wet_farmland = 3;

/// The slot `soil`: the three nodes between which one kind of ground changes.
struct Soil {
    std::string base, dry, wet;
};

/// The slot of a seed or a growth step.
struct Growth {
    /// Empty on the last step.
    std::string next_plant;
    /// Only a seed has this.
    std::optional<std::vector<std::string>> fertility;
    int minlight = 0, maxlight = 0;
};

struct Plant {
    /// The seed's. If empty, "Seed".
    std::string description;
    /// If empty, the plant's short name with a capital.
    std::string harvest_description;
    /// The seed's.
    std::string inventory_image = "unknown_item.png";
    int steps = 0;
    int minlight = 1, maxlight = max_source_light;
    /// The seed germinates only on a node of one of these groups.
    std::vector<std::string> fertility;
    /// The harvest's.
    Groups groups = {{"flammable", 2}};
    /// Of the growth steps.
    Param2 paramtype2 = Param2::none;
    std::optional<int> place_param2;
};

struct PlantItems {
    std::string seed, harvest;
};

struct Hoe {
    /// If empty, "Hoe".
    std::string description;
    std::string inventory_image = "unknown_item.png";
    int max_uses = 30;
    /// Without a recipe, the usual one is made from `material`. With neither, the hoe cannot be crafted.
    std::vector<RecipeRow> recipe;
    std::string material;
    Groups groups;
};

class Farming : public Package {
public:
    explicit Farming(const Services& services);

    void register_hoe(const std::string& name, const Hoe& hoe);
    /// Tills the pointed node, at the cost of one of the tool's `uses`.
    void hoe_on_use(ItemStack& stack, Actor& user, const PointedThing& pointed, int uses);

    /// For "lab:rye", registers "lab:seed_rye", "lab:rye" and the steps from "lab:rye_1" on.
    /// A plant without steps registers nothing.
    std::optional<PlantItems> register_plant(const std::string& name, Plant plant);
    void place_seed(ItemStack& stack, Actor& placer, const PointedThing& pointed, const std::string& seed);
    /// What a seed or a step does when its timer runs out.
    void grow_plant(Pos pos);

    /// By short name: "wheat".
    std::map<std::string, Plant, std::less<>> registered_plants;

private:
    struct PlantNames;

    void register_seed(const PlantNames& names, const Plant& plant);
    void register_step(const PlantNames& names, const Plant& plant, int step);
    NodeTraits stage_traits();
    bool can_grow(Pos pos, const Growth& growth) const;
    void tick(Pos pos);
    void tick_again(Pos pos);

    const default_::Default& base_;
};

}  // namespace tessalune::farming
