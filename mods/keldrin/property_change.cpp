// "keldrin:internal_property_change": a step of a villager's day that changes what it is rather than where it
// goes. Its arguments are one property record {property, args} or a list of them, applied in order:
//
//     {property = "trader_status", args = {status = "none"}}
//     {{property = "flag", args = {action = "reset", flag_name = "tired"}},
//      {property = "can_receive_gifts", args = {can_receive_gifts = false}}}
//
// The inventory and trade properties run their instructions at once; the rest write the record. Nothing is
// queued, so the process ends at the next pass of the scheduler.
#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

/// The properties that are changed by an instruction of the same arguments.
constexpr std::pair<std::string_view, std::string_view> instruction_properties[] = {
    {internal_properties::put_item, "keldrin:inventory_put"},
    {internal_properties::put_multiple_items, "keldrin:inventory_put_multiple"},
    {internal_properties::take_item, "keldrin:inventory_take"},
    {internal_properties::change_trader_status, "keldrin:trade:change_trader_status"},
    {internal_properties::set_trade_list, "keldrin:trade:set_trade_list"},
};

void change_flag(VillagerRecord& self, const Value& args) {
    const std::optional<std::string> name = args["flag_name"].text();
    if (!name)
        return;
    const std::string action = args["action"].text_or("");
    if (action == "set") {
        self.flags[*name] = args["flag_value"];
        return;
    }
    if (action != "reset")
        return;
    const auto flag = self.flags.find(*name);
    if (flag == self.flags.end())
        return;
    if (flag->second.number())
        flag->second = 0;
    else if (flag->second.flag())
        flag->second = false;
}

}  // namespace

void Keldrin::register_property_change_program() {
    engine.register_program(
        "keldrin:internal_property_change", [](Engine& e, VillagerRecord& self, const Args& arguments) {
            const Value& given = arguments ? *arguments : Value::map();
            const bool single = given.has("property") && given.has("args");
            const Value::List list = single ? Value::List{given} : given.items();
            for (const Value& record : list) {
                const std::string property = record["property"].text_or("");
                const Value& args = record["args"];
                if (args.is_nothing())
                    continue;
                const auto by_instruction =
                    std::find_if(std::begin(instruction_properties), std::end(instruction_properties),
                                 [&](const auto& entry) { return entry.first == property; });
                if (by_instruction != std::end(instruction_properties))
                    e.execute_instruction(self, by_instruction->second, make_args(args));
                else if (property == internal_properties::can_receive_gifts)
                    self.can_receive_gifts = args["can_receive_gifts"].flag_or(false);
                else if (property == internal_properties::flag)
                    change_flag(self, args);
                else if (property == internal_properties::enable_gift_items_hints)
                    self.gift_data.enable_gift_items_hints = args["value"].flag_or(false);
            }
        });
}

}  // namespace tessalune::keldrin
