// Rural building blocks: furniture, beds and mats to sit and lie on, shutters, half doors, a gate and
// hatches, small fences, dirt roads, roofs, straw and hay, barrels, the chests that villages fill, rope and
// ladder, and workshops that work by punching: the anvil, the threshing floor and the hand mill.
//
// Villages and schematics place these nodes by name, so every name here is stored in worlds and fixed.
#pragma once

#include <array>
#include <map>

#include "engine/server/package.h"

namespace tessalune::player_api {
class PlayerApi;
}

namespace tessalune::cottages {

/// An outside package that translates texts. Without one, texts are shown as they are written.
class TextTranslation {
public:
    virtual ~TextTranslation() = default;
    virtual std::string gettext(std::string_view text) const = 0;
};

/// Craft ingredients and textures, chosen once as the package loads, by the packages and nodes that are
/// there: another game's node set has other names for wood, iron and the like.
struct Adaptions {
    std::string craftitem_steel = "default:steel_ingot";
    std::string craftitem_stick = "group:stick";
    std::string craftitem_stone = "default:stone";
    std::string craftitem_wood = "group:wood";
    std::string craftitem_door = "doors:door_wood";
    std::string craftitem_fence = "default:fence_wood";
    std::string craftitem_wool = "wool:white";
    std::string craftitem_clay = "default:clay";
    std::string craftitem_iron = "default:iron_lump";
    std::string craftitem_dirt = "default:dirt";
    std::string craftitem_sand = "default:sand";
    std::string craftitem_glass = "default:glass";
    std::string craftitem_papyrus = "default:papyrus";
    std::string craftitem_coal_lump = "default:coal_lump";
    std::string craftitem_clay_brick = "default:clay_brick";
    std::string craftitem_junglewood = "default:junglewood";
    std::string craftitem_chest_locked = "default:chest_locked";
    std::string craftitem_slab_wood = "stairs:slab_wood";
    std::string craftitem_seed_wheat = "farming:seed_wheat";

    std::string texture_furniture = "default_wood.png";
    std::string texture_roof_sides = "default_wood.png";
    std::string textures_roof_wood = "default_tree.png";
    /// Top, bottom, right, left, back, front.
    std::array<std::string, 6> texture_chest = {
        "default_chest_top.png",  "default_chest_top.png",  "default_chest_side.png",
        "default_chest_side.png", "default_chest_side.png", "default_chest_front.png",
    };
    std::string texture_wheat_seed = "farming_wheat_seed.png";
    std::string texture_stick = "default_stick.png";
};

/// The adaptions for a world in which `is_registered` tells which nodes earlier packages have made.
Adaptions adapt_to(const std::function<bool(std::string_view node)>& is_registered,
                   bool moreblocks_installed);

struct SoundTables {
    NodeSounds wood, dirt, stone, leaves;
};

class Cottages : public Package, public Adaptions {
public:
    explicit Cottages(const Services& services);

    /// The text to show. "%s" stays, for `fill` to replace afterwards.
    std::function<std::string(std::string_view text)> S;
    SoundTables sounds;
    /// A plain name, used as a tile, behind "^" as an overlay, and with a colour modifier after it.
    std::string straw_texture = "cottages_gloamery_straw.png";
    /// What the hand mill grinds, and into what: an item string whose count is the yield of one.
    std::map<std::string, std::string, std::less<>> handmill_product = {
        {"farming:seed_wheat", "farming:flour"}};
    /// Each punch of the hand mill grinds one more than a number drawn between these.
    int handmill_min_per_turn = 0, handmill_max_per_turn = 20;
    /// Whether the straw roof connector and flat roof are the farming package's straw stair and slab.
    bool use_farming_straw_stairs = false;

    /// Puts `value` where the text says "%s".
    static std::string fill(std::string_view text, std::string_view value);

    // Workshops: a node that belongs to its placer, who may open it to everybody.

    /// Whether the player may put, take or move items in a workshop with this metadata.
    bool player_can_use(const NodeMeta* meta, const Actor& player) const;
    /// For the owner's button `public` on a workshop's form: switches between public and private use, and
    /// tells the owner. `thing` names the workshop. Returns false, having done nothing, for anybody else.
    bool switch_public(Pos pos, const Fields& fields, Actor& sender, std::string_view thing);

    // Sitting and lying.

    /// Whether the player stands still enough to sit down, lie down or get up.
    bool allow_sit(const Player& player) const;
    void sit_on_bench(Pos pos, Node node, Actor& clicker);
    void sleep_in_bed(Pos pos, Node node, Actor& clicker);
    /// The node that the player sits or lies on, if any.
    std::optional<Pos> seat_of(std::string_view player_name) const;
    /// Stands up whoever sits or lies on the node there, for it is going.
    void release_seated_at(Pos pos);

    // Kinds of node that other packages may add to.

    /// A hatch that turns a quarter turn about its hinges on a right click.
    void register_hatch(const std::string& name, std::string_view description, const std::string& texture,
                        const std::string& recipe_item);
    /// A roof, a roof connector and a flat roof of one material, with their recipes. `tiles` are the six
    /// faces; `homedecor_alternative` stands in for the outside package's shingles, if given.
    void register_roof(const std::string& name, const std::array<std::string, 6>& tiles,
                       const std::string& basic_material, const std::string& homedecor_alternative = {});

    /// What a right click makes of a hatch's facing: a quarter turn about its hinged edge.
    static constexpr std::array<int, 24> new_facedirs = {10, 19, 4, 13, 2, 18, 22, 14, 20, 16, 0, 12,
                                                         11, 3,  7, 21, 9, 23, 5,  1,  8,  15, 6, 17};

    /// Carries a shutter's change to the unbroken run of shutters in the old state above and below it,
    /// three at most each way.
    void window_shutter_operate(Pos pos, std::string_view old_name, std::string_view new_name);

private:
    void register_aliases();
    void seat(Player& player, Pos furniture, Vec3 point);
    void stand_up(Player& player, Pos furniture);
    void lie_down(Player& player);

    player_api::PlayerApi& player_api_;
    /// By player: the node that they sit or lie on.
    std::map<std::string, Pos, std::less<>> seats_;
};

}  // namespace tessalune::cottages
