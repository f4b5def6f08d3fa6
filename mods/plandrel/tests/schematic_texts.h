// A building written out as other formats describe it, for the tests of their readers.
#pragma once

#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {

/// The record's nodes, air left out, as WorldEdit writes them in `version`.
inline std::string worldedit_text(const BuildingRecord& record, int version) {
    struct Node {
        Pos pos;
        std::string name;
        int param2;
    };
    std::vector<Node> nodes;
    for (int y = 0; y < record.size.y; ++y) {
        for (int x = 0; x < record.size.x; ++x) {
            for (int z = 0; z < record.size.z; ++z) {
                if (const auto cell = record.scm_data_cache.get({x, y, z});
                    cell && record.nodenames[cell->name] != "air") {
                    nodes.push_back({{x, y, z}, record.nodenames[cell->name], cell->param2});
                }
            }
        }
    }
    std::string text;
    if (version == 3) {
        for (const Node& node : nodes) {
            text +=
                fmt::format("{} {} {} {} 0 {}\n", node.pos.x, node.pos.y, node.pos.z, node.name, node.param2);
        }
        return text;
    }
    if (version <= 2) {
        // The list of references first, then for each node its entry, and in version 1 its two halves.
        std::string references;
        std::string elements;
        int next = 2;
        for (const Node& node : nodes) {
            references += fmt::format("{{{}}},", next);
            if (version == 2) {
                elements += fmt::format(",{{[\"x\"] = {}, [\"y\"] = {}, [\"z\"] = {}, [\"name\"] = \"{}\", "
                                        "[\"param2\"] = {}, [\"meta\"] = {{{}}}}}, {{}}",
                                        node.pos.x, node.pos.y, node.pos.z, node.name, node.param2, next + 1);
                next += 2;
            } else {
                elements += fmt::format(
                    ",{{{{{}}}, {{{}}}}}, {{x = {}, y = {}, z = {}}}, {{name = \"{}\", param1 = 0, "
                    "param2 = {}}}",
                    next + 1, next + 2, node.pos.x, node.pos.y, node.pos.z, node.name, node.param2);
                next += 3;
            }
        }
        return fmt::format("return {{{{{}}}{}}}", references, elements);
    }
    text = version == 5 ? "5:return {" : "return {";
    for (const Node& node : nodes) {
        text += fmt::format(
            "{{[\"x\"] = {}, [\"y\"] = {}, [\"z\"] = {}, [\"name\"] = \"{}\", [\"param2\"] = {}}}, ",
            node.pos.x, node.pos.y, node.pos.z, node.name, node.param2);
    }
    return text + "}";
}

/// Each cell's node name and rotation value, air and absent cells alike left out.
inline std::map<Pos, std::pair<std::string, int>> cells_by_name(const BuildingRecord& record) {
    std::map<Pos, std::pair<std::string, int>> cells;
    for (int y = 0; y < record.size.y; ++y) {
        for (int x = 0; x < record.size.x; ++x) {
            for (int z = 0; z < record.size.z; ++z) {
                if (const auto cell = record.scm_data_cache.get({x, y, z});
                    cell && record.nodenames[cell->name] != "air") {
                    cells[{x, y, z}] = {record.nodenames[cell->name], cell->param2};
                }
            }
        }
    }
    return cells;
}

}  // namespace tessalune::plandrel
