// A stack that lies in the world. It falls, slides on slippery ground, joins its like, is picked up with a
// punch and is gone after a quarter of an hour. A package may register a subclass under the same name.
#pragma once

#include "engine/objects/entity.h"

namespace tessalune {

class DroppedItem : public Entity {
public:
    static constexpr const char* name = "__builtin:item";

    DroppedItem();

    const ItemStack& item() const { return item_; }
    /// The empty stack removes the entity.
    virtual void set_item(ItemStack item);
    /// Without physics it stays where it is put.
    void set_physics(bool on);

    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;
    bool on_punch(const Punch& punch) override;
    Value save() const override;

    /// The player who threw it, if one did.
    std::string dropped_by;

private:
    bool escape_from_solid_node();
    void slide(double dtime);
    void gather_its_like();

    ItemStack item_;
    double age_ = 0;
    bool at_rest_ = false;
};

}  // namespace tessalune
