/*
 * Runs the internal property change program on one villager and checks what it does to the record.
 * Each test hands change() a single record or a list and then reads the villager's fields. Trader
 * status is watched through a counting callback instead, which changes_seen() lets run before it
 * returns the total.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

class PropertyChange : public HouseTest {
protected:
    PropertyChange() {
        mira.running = false;
        // Whatever the instruction does, each run of it queues this callback.
        const std::string status_change = "keldrin:trade:change_trader_status";
        // An instruction that does nothing is registered only if the name is still free. The
        // callback below is tied to the name, not to what runs under it.
        if (!keldrin.engine.is_registered_instruction(status_change))
            keldrin.engine.register_instruction(
                status_change, [](Engine&, VillagerRecord&, const Args&) { return Value(); });
        keldrin.engine.register_callback(callback_type::instruction, status_change, "t:seen",
                                         [this](Engine&, VillagerRecord&) { ++status_changes; });
    }
    // The count is a running total, so a second call that returns 1 again means nothing new
    // happened.
    int changes_seen() {
        keldrin.engine.monitor_routine(self, 0);
        return status_changes;
    }
    void change(Value args) {
        keldrin.engine.execute_program(self, "keldrin:internal_property_change", make_args(std::move(args)));
    }
    static Value flag(std::string_view action, std::string_view name, Value value = {}) {
        Value args = Value::map({{"action", action}, {"flag_name", name}});
        // flag_value is set even when no value was given, so a reset carries an empty one.
        args.set("flag_value", std::move(value));
        return Value::map({{"property", "flag"}, {"args", std::move(args)}});
    }

    Walker& mira = villager({0, -0.5, 0});
    VillagerRecord& self = mira.record;
    int status_changes = 0;
};

TEST_F(PropertyChange, OneRecordOrAListAppliedInOrder) {
    change(Value::map({{"property", "trader_status"}, {"args", Value::map({{"status", "none"}})}}));
    EXPECT_EQ(changes_seen(), 1);

    self.can_receive_gifts = true;
    // Order matters for tired: a reset after the set would leave 0, not 3.
    change(Value::list(
        {flag("reset", "tired"), flag("set", "tired", 3), Value::map({{"property", "juggle"}}),
         Value::map(
             {{"property", "can_receive_gifts"}, {"args", Value::map({{"can_receive_gifts", false}})}}),
         Value::map({{"property", "enable_gift_items_hints"}, {"args", Value::map({{"value", false}})}})}));
    EXPECT_EQ(self.flags.at("tired"), Value(3));
    EXPECT_FALSE(self.can_receive_gifts) << "after a property that is none of the eight";
    EXPECT_FALSE(self.gift_data.enable_gift_items_hints);
    EXPECT_TRUE(self.execution.process_queue.empty()) << "nothing is queued";

    change(Value::map({{"property", "trader_status"}}));
    EXPECT_EQ(changes_seen(), 1) << "a record without arguments is a list of nothing";
}

TEST_F(PropertyChange, AResetZeroesNumbersAndClearsSwitchesAndLeavesTheRest) {
    // The kind of value decides: 5 becomes 0, true becomes false, the text stays, a missing flag
    // is not created, and the unknown action "toggle" leaves count at 0.
    self.flags = {{"count", 5}, {"done", true}, {"name", "Ada"}};
    change(Value::list({flag("reset", "count"), flag("reset", "done"), flag("reset", "name"),
                        flag("reset", "absent"), flag("toggle", "count")}));
    EXPECT_EQ(self.flags.at("count"), Value(0));
    EXPECT_EQ(self.flags.at("done"), Value(false));
    EXPECT_EQ(self.flags.at("name"), Value("Ada"));
    EXPECT_FALSE(self.flags.contains("absent"));

    const VillagerRecord loaded = VillagerRecord::load(self.save());
    EXPECT_EQ(loaded.flags, self.flags);
    EXPECT_EQ(loaded.gift_data.enable_gift_items_hints, self.gift_data.enable_gift_items_hints);
}

}  // namespace
}  // namespace tessalune::keldrin
