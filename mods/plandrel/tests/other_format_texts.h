// Buildings written out as the outside formats that the schematic package reads: WorldEdit's text in its
// versions, and uncompressed NBT ".schematic" files. Only the tests and the fuzzers write these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "mods/village_records/building_record.h"

namespace tessalune::plandrel {

using village_records::BuildingRecord;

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

/// An NBT ".schematic" of width by height by length blocks, `block(x, y, z)` giving the id and data of the
/// file's own x, y and z, with some tags that are read past.
inline std::string nbt_schematic(Pos size, const std::function<std::pair<int, int>(int, int, int)>& block) {
    std::string out;
    const auto u8 = [&](int value) { out += static_cast<char>(value); };
    const auto u16 = [&](int value) {
        u8(value >> 8 & 0xff);
        u8(value & 0xff);
    };
    const auto u32 = [&](std::uint32_t value) {
        u16(static_cast<int>(value >> 16));
        u16(static_cast<int>(value & 0xffff));
    };
    const auto name = [&](std::string_view text) {
        u16(static_cast<int>(text.size()));
        out += text;
    };
    std::string blocks, data;
    for (int y = 0; y < size.y; ++y) {
        for (int z = 0; z < size.z; ++z) {
            for (int x = 0; x < size.x; ++x) {
                const auto [id, value] = block(x, y, z);
                blocks += static_cast<char>(id);
                data += static_cast<char>(value);
            }
        }
    }
    u8(10);
    name("Schematic");
    for (const auto& [tag, value] : {std::pair{"Width", size.x}, {"Height", size.y}, {"Length", size.z}}) {
        u8(2);
        name(tag);
        u16(value);
    }
    u8(8);
    name("Materials");
    name("Alpha");
    // Entities with floats and doubles, and a compound elsewhere that holds a "Width" of its own.
    u8(9);
    name("Entities");
    u8(10);
    u32(1);
    u8(9);
    name("Pos");
    u8(6);
    u32(3);
    out += std::string(24, '\x40');
    u8(5);
    name("Yaw");
    out += std::string(4, '\x41');
    u8(0);
    u8(10);
    name("Other");
    u8(2);
    name("Width");
    u16(999);
    u8(0);
    for (const auto& [tag, bytes] : {std::pair{"Blocks", &blocks}, {"Data", &data}}) {
        u8(7);
        name(tag);
        u32(static_cast<std::uint32_t>(bytes->size()));
        out += *bytes;
    }
    u8(9);
    name("TileEntities");
    u8(10);
    u32(0);
    u8(0);
    return out;
}

}  // namespace tessalune::plandrel
