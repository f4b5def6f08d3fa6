// A node on its way down. It carries its metadata, and is set again where it lands.
#pragma once

#include "engine/content/node_meta.h"
#include "engine/objects/entity.h"

namespace tessalune {

class Actions;

class FallingNode : public Entity {
public:
    static constexpr const char* name = "__builtin:falling_node";

    explicit FallingNode(Actions& actions);

    /// What to add one with.
    static Value state_of(Node node, const NodeMeta* meta);
    /// Whether a falling node passes through this one.
    static bool falls_through(Node node);

    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;
    Value save() const override { return state_; }

private:
    bool make_room(Pos pos);
    void land(Pos pos);

    Actions& actions_;
    Value state_;
};

}  // namespace tessalune
