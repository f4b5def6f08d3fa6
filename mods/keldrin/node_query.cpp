// "keldrin:node_query": looks around the villager for nodes of some names, makes one of them its place
// "calculated_target_pos" and runs the programs given for that name on it, one after the other; or, finding
// none, queues other programs. As a state program it counts its runs and hands over to another state program
// once they exceed its count.
//
//     nodes = {"farming:wheat_8"}, range = 10, vertical_range_limit = 2, walkable_nodes = {...},
//     on_found_executables = {["farming:wheat_8"] = {{program_name = "tarrowfold_npc:farmer:dig_and_replant",
//                                                     arguments = {...}, interrupt_options = {}}}},
//     on_not_found_executables = {...},
//     count = 3 | randomize_execution_count = true, min_count = 2, max_count = 5,
//     state_program_on_finished = {program_name, arguments, interrupt_options}
#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {

namespace {

std::vector<std::string> names_of(const Value& list) {
    std::vector<std::string> names;
    for (const Value& item : list.items())
        if (const std::optional<std::string> name = item.text())
            names.push_back(*name);
    return names;
}

/// The arguments of an executable entry as a record of their own, or an empty one.
Args arguments_of(const Value& entry) {
    return make_args(entry["arguments"].is_map() ? entry["arguments"] : Value::map());
}

}  // namespace

void Keldrin::register_node_query_program() {
    engine.register_program("keldrin:node_query", [this](Engine& e, VillagerRecord& self, const Args& args) {
        const Value& a = args ? *args : Value::map();
        if (!self.body)
            return;
        int count = a["count"].int_or(0);
        if (a["randomize_execution_count"].flag_or(false)) {
            const int low = a["min_count"].int_or(0);
            const int high = a["max_count"].int_or(low);
            count = random.integer(std::min(low, high), std::max(low, high));
        }
        const int range = a["range"].int_or(0);
        const int vertical = a["vertical_range_limit"].int_or(range);
        const std::vector<Pos> found =
            places.find_node_nearby(self.body->position().rounded(), names_of(a["nodes"]), range, vertical);
        Engine::Store variables = e.process_variables(self);

        if (!found.empty()) {
            std::optional<Pos> chosen;
            const std::optional<std::string> last = variables.get("last_node_acted_upon").text();
            if (a["prefer_last_acted_upon_node"].flag_or(false) && last) {
                for (const Pos pos : found)
                    if (world.node(pos).name() == *last) {
                        chosen = pos;
                        break;
                    }
                if (!chosen)
                    chosen = found.back();
            } else {
                chosen = found[static_cast<std::size_t>(random.integer(0, int(found.size()) - 1))];
            }
            const std::string name = world.node(*chosen).name();
            if (!variables.set("last_node_acted_upon", name))
                variables.put("last_node_acted_upon", name);
            // A node that cannot be reached starts nothing: its programs would act on an older target.
            if (places.add_shared_accessible_place(self, NodeEntry{*chosen, ""},
                                                   place_type::calculated_target_pos,
                                                   names_of(a["walkable_nodes"]))) {
                for (const Value& entry : a["on_found_executables"][name].items()) {
                    const std::string program = entry["program_name"].text_or("");
                    const Args program_args = arguments_of(entry);
                    if (entry["is_state_program"].flag_or(false))
                        e.set_state_program(self, program, program_args, entry["interrupt_options"]);
                    e.enqueue(self, std::string(instr::INTERRUPT),
                              make_args(Value::map({{"new_program", program},
                                                    {"new_args", *program_args},
                                                    {"interrupt_options", entry["interrupt_options"]}})));
                }
            }
        } else {
            for (const Value& entry : a["on_not_found_executables"].items())
                e.enqueue_program(self, entry["program_name"].text_or(""), arguments_of(entry),
                                  entry["interrupt_options"]);
        }

        const int runs = variables.get("execution_count").int_or(0) + 1;
        if (!variables.set("execution_count", runs))
            variables.put("execution_count", runs);
        const Value& finished = a["state_program_on_finished"];
        if (runs > count && finished.is_map())
            e.set_state_program(self, finished["program_name"].text_or(""), arguments_of(finished),
                                finished["interrupt_options"]);
    });
}

}  // namespace tessalune::keldrin
