// Doors, trapdoors and fence gates. A right click swings any of them; an owned door or trapdoor swings only
// for its owner and for those who wield a key to it.
//
// A door is one of four nodes, "_a" to "_d", whose model is two nodes tall. "doors:hidden" stands above it to
// keep that cell free.
#pragma once

#include <set>

#include "mods/default/default.h"

namespace tessalune::doors {

struct SwingSounds {
    SoundSpec open = {"doors_door_open", 0.3};
    SoundSpec close = {"doors_door_close", 0.3};
};

/// A slot on every node of a door or a trapdoor.
struct DoorRecord {
    /// The item.
    std::string name;
    SwingSounds sounds;
};

/// A slot on both nodes of a gate: the other one, and the sound of swinging there.
struct GateRecord {
    std::string _gate, _gate_sound;
};

struct DoorDef {
    /// Passes into the four nodes, but for the inventory image. Without sounds, it has those of wood.
    NodeDef node;
    /// Whether it belongs to its placer, takes keys and withstands explosions.
    bool is_protected = false;
    SwingSounds swing;
    std::vector<RecipeRow> recipe;
    /// The older name of `is_protected`, which only `register_door` reads.
    bool only_placer_can_open = false;
};

struct TrapdoorDef {
    /// Passes into both nodes. Without sounds, it has those of wood.
    NodeDef node;
    std::string tile_front, tile_side;
    bool is_protected = false;
    SwingSounds swing;
    /// These count only if both are given.
    std::optional<NodeBox> nodebox_closed, nodebox_opened;
};

struct FenceGateDef {
    std::string description;
    Tile texture;
    /// The recipe's ingredient.
    std::string material;
    Groups groups;
    NodeSounds sounds = default_::node_sound_wood_defaults();
};

class Doors;

/// The door or trapdoor at a position. The operations tell whether it moved.
class Door {
public:
    Door(Doors& doors, Pos pos) : pos(pos), doors_(doors) {}

    /// True when open.
    bool state() const;
    bool open(Actor& actor = Actor::nobody()) const { return !state() && toggle(actor); }
    bool close(Actor& actor = Actor::nobody()) const { return state() && toggle(actor); }
    bool toggle(Actor& actor = Actor::nobody()) const;

    const Pos pos;

private:
    Doors& doors_;
};

class Doors : public Package {
public:
    explicit Doors(const Services& services);

    std::optional<Door> get(Pos pos);
    // These tell whether it moved. For whoever is no player, only what has no owner does.
    bool door_toggle(Pos pos, std::optional<Node> node = {}, Actor& clicker = Actor::nobody());
    bool trapdoor_toggle(Pos pos, std::optional<Node> node = {}, Actor& clicker = Actor::nobody());

    /// A name without a package is put into this one. So is a trapdoor's.
    void register_(const std::string& name, DoorDef door);
    /// The older form of `register_`, which makes up for missing tiles.
    void register_door(const std::string& name, DoorDef door);
    void register_trapdoor(const std::string& name, TrapdoorDef trapdoor);
    void register_fencegate(const std::string& name, const FenceGateDef& gate);

    /// The names of their nodes.
    std::set<std::string, std::less<>> registered_doors, registered_trapdoors;

private:
    void register_hidden_node();
    void register_conversion(const std::string& name);
    void add_door_handlers(NodeDef& def, const std::string& name, bool is_protected);
    void place_door(const std::string& name, bool is_protected, ItemStack& stack, Actor& placer,
                    const PointedThing& pointed);
    std::optional<Pos> room_for_door(const PointedThing& pointed, const std::string& placer_name) const;

    // What doors and trapdoors share.

    static std::string full_name(const std::string& name);
    static void make_swinging(NodeDef& def, DoorRecord record);
    void play_swing(Pos pos, const DoorRecord& record, bool opens);
    void add_lock(NodeDef& def, const std::string& description, const std::string& refusal);
    void claim(Pos pos, const std::string& owner);
    void adopt_legacy_owner(Pos pos);
    bool may_swing(Pos pos, const Actor& actor);

    default_::Default& base_;
};

}  // namespace tessalune::doors
