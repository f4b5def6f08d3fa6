// Chests. Each kind is two nodes: a closed cube, and a mesh with its lid up that stands there for as long as
// anyone is looking inside.
#pragma once

#include <map>

#include "engine/server/package.h"

namespace tessalune::default_ {

class Default;

struct ChestKind {
    std::string description;
    /// Top, bottom, two sides, front and inside.
    std::array<Tile, 6> tiles;
    Groups groups;
    NodeSounds sounds;
    std::string sound_open, sound_close;
    /// Whether it belongs to whoever places it.
    bool is_protected = false;
};

struct OpenChest {
    Pos pos;
    /// For when it closes.
    std::string sound;
    /// The closed chest's name.
    std::string swap;
};

class Chests : Services {
public:
    explicit Chests(Default& base);

    /// Registers `name` and `name` + "_open".
    void register_chest(const std::string& name, const ChestKind& kind);

    static Form get_chest_formspec(Pos pos);
    bool chest_lid_obstructed(Pos pos) const;
    /// Ends the player's look inside, if they have one. The lid falls once nobody else is looking.
    void chest_lid_close(const std::string& player_name);

    /// By player. Not saved.
    std::map<std::string, OpenChest> open_chests;

private:
    void make_plain(NodeDef& def, const std::string& name);
    void make_locked(NodeDef& def);
    void open(Node node, Actor& clicker, const std::string& sound_open, const OpenChest& record);
    bool is_looked_into(Pos pos) const;
    void lower_lid(const OpenChest& chest);
    void convert_old_chests(const std::string& name);

    Default& base_;
};

}  // namespace tessalune::default_
