/*
 * Builds the catalogues of woods, roofs and crops and uses them to swap one material of a building
 * for another. Each material is a list of node names stored under a key, in which an index stands
 * for the same part in every list of its kind, so a swap pairs two lists index by index. Keys go
 * into `all` whether or not their nodes exist, and into `found` only if they do. A list is kept
 * even for a material that isn't loaded, because a building may still contain its names and need
 * them replaced.
 */
#include "mods/plandrel/material_groups.h"

#include <fmt/format.h>

#include <set>

#include "mods/plandrel/replacements.h"

namespace tessalune::plandrel {
namespace {

/// The texts around a base name B: `before` B `after`.
struct Affix {
    std::string_view before, after;

    // {"stairs:stair_", "_wood"} around "acacia" gives "stairs:stair_acacia_wood"; an empty base
    // leaves the two texts side by side.
    std::string around(std::string_view base) const { return fmt::format("{}{}{}", before, base, after); }
};

/// One row of the wood catalogue. The planks, trunk, leaves and sapling follow the prefix; the stair, slab,
/// fence and gate carry their whole prefix. A row without fence or gate leaves those empty.
struct WoodRow {
    // For the planks of "jungle" in the first row, "default:" is put before "junglewood"; the
    // stair is "stairs:stair_junglewood" without it.
    std::string_view prefix;
    std::vector<std::string_view> bases;
    Affix planks, trunk, leaves, sapling, stair, slab, fence, gate;
};

// The flag changes only the stairs and slabs of the moretrees row, whose names depend on which mod
// registers them. The views in the rows point at string literals, so the rows can be returned and
// kept freely.
std::vector<WoodRow> wood_rows(bool moreblocks_installed) {
    const Affix moretrees_stair = moreblocks_installed ? Affix{"moretrees:stair_", "_planks"}
                                                       : Affix{"stairs:stair_moretrees_", "_planks"};
    const Affix moretrees_slab = moreblocks_installed ? Affix{"moretrees:slab_", "_planks"}
                                                      : Affix{"stairs:slab_moretrees_", "_planks"};
    const Affix stair_wood = {"stairs:stair_", "_wood"};
    const Affix slab_wood = {"stairs:slab_", "_wood"};
    const Affix ethereal_fence = {"ethereal:fence_", ""};
    const Affix ethereal_gate = {"ethereal:", "gate"};
    // Woods of one mod are split into several rows wherever a single part is named differently.
    // With the ethereal prefix, the gate of "frost" starts as "ethereal:frostwoodgate" but that of
    // "yellow" as "ethereal:yellowgate". A part with two empty texts is just prefix and base, as
    // with the leaves of "mushroom": "ethereal:mushroom". A new wood fits an existing row only if
    // all its parts follow that row's pattern.
    return {
        {"default:",
         {"", "jungle"},
         {"", "wood"},
         {"", "tree"},
         {"", "leaves"},
         {"", "sapling"},
         {"stairs:stair_", "wood"},
         {"stairs:slab_", "wood"},
         {"default:fence_", "wood"},
         {"doors:gate_", "wood"}},
        {"default:",
         {"pine"},
         {"", "_wood"},
         {"", "_tree"},
         {"", "_needles"},
         {"", "_sapling"},
         {"stairs:stair_", "wood"},
         {"stairs:slab_", "wood"},
         {"default:fence_", "_wood"},
         {"doors:gate_", "_wood"}},
        {"default:",
         {"acacia", "aspen"},
         {"", "_wood"},
         {"", "_tree"},
         {"", "_leaves"},
         {"", "_sapling"},
         stair_wood,
         slab_wood,
         {"default:fence_", "_wood"},
         {"doors:gate_", "_wood"}},
        {"qv:",
         {"savanna", "pine"},
         {"", "wood"},
         {"", "tree"},
         {"", "leaves"},
         {"", "sapling"},
         {"stairs:stair_", "wood"},
         {"stairs:slab_", "wood"},
         {},
         {}},
        {"moretrees:",
         {"beech", "apple_tree", "oak", "sequoia", "birch", "palm", "spruce", "willow", "rubber_tree", "fir"},
         {"", "_planks"},
         {"", "_trunk"},
         {"", "_leaves"},
         {"", "_sapling"},
         moretrees_stair,
         moretrees_slab,
         {},
         {}},
        {"ethereal:",
         {"acacia", "redwood", "birch"},
         {"", "_wood"},
         {"", "_trunk"},
         {"", "_leaves"},
         {"", "_sapling"},
         stair_wood,
         slab_wood,
         ethereal_fence,
         ethereal_gate},
        {"ethereal:",
         {"frost"},
         {"", "_wood"},
         {"", "_tree"},
         {"", "_leaves"},
         {"", "_tree_sapling"},
         stair_wood,
         slab_wood,
         {"ethereal:fence_", "wood"},
         {"ethereal:", "woodgate"}},
        {"ethereal:",
         {"yellow"},
         {"", "_wood"},
         {"", "_trunk"},
         {"", "leaves"},
         {"", "_tree_sapling"},
         stair_wood,
         slab_wood,
         {"ethereal:fence_", "wood"},
         ethereal_gate},
        {"ethereal:",
         {"banana"},
         {"", "_wood"},
         {"", "_trunk"},
         {"", "leaves"},
         {"", "_tree_sapling"},
         stair_wood,
         slab_wood,
         ethereal_fence,
         ethereal_gate},
        {"ethereal:",
         {"palm"},
         {"", "_wood"},
         {"", "_trunk"},
         {"", "leaves"},
         {"", "_sapling"},
         stair_wood,
         slab_wood,
         ethereal_fence,
         ethereal_gate},
        {"ethereal:",
         {"willow"},
         {"", "_wood"},
         {"", "_trunk"},
         {"", "_twig"},
         {"", "_sapling"},
         stair_wood,
         slab_wood,
         ethereal_fence,
         ethereal_gate},
        {"ethereal:",
         {"mushroom"},
         {"", "_pore"},
         {"", "_trunk"},
         {"", ""},
         {"", "_sapling"},
         {"stairs:stair_", "_trunk"},
         {"stairs:slab_", "_trunk"},
         ethereal_fence,
         ethereal_gate},
        {"trees:",
         {"ash", "aspen", "birch", "maple", "chestnut", "pine", "spruce"},
         {"", "_planks"},
         {"", "_log"},
         {"", "_leaves"},
         {"", "_sapling"},
         {"trees:", "_planks_stair"},
         {"trees:", "_planks_slab"},
         {"fences:", "_fence"},
         {}},
        {"forest:",
         {"oak", "birch", "willow", "fir", "mirabelle", "cherry", "plum", "beech", "ginkgo", "lavender"},
         {"", "_wood"},
         {"", "_tree"},
         {"", "_leaves"},
         {"", "_sapling"},
         stair_wood,
         slab_wood,
         {},
         {}},
        {"trees:",
         {"mangrove", "palm", "conifer"},
         {"wood_", ""},
         {"tree_", ""},
         {"leaves_", ""},
         {"sapling_", ""},
         stair_wood,
         slab_wood,
         {},
         {}},
        {"mcl_core:",
         {"jungle", "spruce", "acacia", "birch"},
         {"", "wood"},
         {"", "tree"},
         {"", "leaves"},
         {"", "sapling"},
         {"mcl_stairs:stair_", "wood"},
         {"mcl_stairs:slab_", "wood"},
         {"mcl_fences:", "_fence"},
         {"mcl_fences:", "_fence_gate"}},
        {"mcl_core:",
         {""},
         {"", "wood"},
         {"", "tree"},
         {"", "leaves"},
         {"", "sapling"},
         {"mcl_stairs:stair_", "wood"},
         {"mcl_stairs:slab_", "wood"},
         {"mcl_fences:", "fence"},
         {"mcl_fences:", "fence_gate"}},
        {"mcl_core:",
         {"dark"},
         {"", "wood"},
         {"", "tree"},
         {"", "leaves"},
         {"", "sapling"},
         {"mcl_stairs:stair_", "wood"},
         {"mcl_stairs:slab_", "wood"},
         {"mcl_fences:", "_oak_fence"},
         {"mcl_fences:", "_oak_fence_gate"}},
    };
}

using Slot = MaterialGroup::WoodSlot;

// Fills the slots that follow the row's pattern first, then the names that only some mods have.
// The later step also overwrites some general slots, so the order matters.
std::vector<std::string> wood_slots(const WoodRow& row, std::string_view base) {
    // Every list has the full length, with empty text for parts that the wood lacks. Readers can
    // therefore index a slot such as the trunk without checking the size.
    std::vector<std::string> slots(MaterialGroup::wood_slot_count);
    const auto set = [&](Slot slot, std::string name) { slots[slot] = std::move(name); };
    const auto part = [&](const Affix& affix) { return fmt::format("{}{}", row.prefix, affix.around(base)); };
    set(Slot::base_name, std::string(base));
    set(Slot::prefix, std::string(row.prefix));
    set(Slot::planks, part(row.planks));
    set(Slot::trunk, part(row.trunk));
    set(Slot::leaves, part(row.leaves));
    set(Slot::sapling, part(row.sapling));
    set(Slot::stair, row.stair.around(base));
    set(Slot::slab, row.slab.around(base));
    // An empty `before` marks a row without a fence. Without this test, the slot for "oak" would
    // hold the bare word "oak", which is no node name.
    if (!row.fence.before.empty()) {
        set(Slot::fence, row.fence.around(base));
    }
    // One affix gives both states: "acacia" in the default row becomes
    // "doors:gate_acacia_wood_open" and "doors:gate_acacia_wood_closed".
    if (!row.gate.before.empty()) {
        set(Slot::gate_open, row.gate.around(base) + "_open");
        set(Slot::gate_closed, row.gate.around(base) + "_closed");
    }
    set(Slot::stair_inner, fmt::format("{}inner_{}{}", row.stair.before, base, row.stair.after));
    set(Slot::stair_outer, fmt::format("{}outer_{}{}", row.stair.before, base, row.stair.after));

    // Of the default woods only the one with the empty base gets ladder, doors and chests;
    // "jungle" shares its row but keeps those slots empty. Two rows share the prefix "trees:", so
    // the second branch also looks at the affixes of planks and trunk, and "mangrove", "palm" and
    // "conifer" don't enter it.
    if (row.prefix == "default:" && base.empty()) {
        set(Slot::ladder, "default:ladder");
        set(Slot::old_door_top_1, "doors:door_wood_t_1");
        set(Slot::old_door_top_2, "doors:door_wood_t_2");
        set(Slot::old_door_bottom_1, "doors:door_wood_b_1");
        set(Slot::old_door_bottom_2, "doors:door_wood_b_2");
        set(Slot::bookshelf, "default:bookshelf");
        set(Slot::chest, "default:chest");
        set(Slot::chest_locked, "default:chest_locked");
        set(Slot::stair_upside_down, "stairs:stair_woodupside_down");
        set(Slot::slab_upside_down, "stairs:slab_woodupside_down");
        set(Slot::trapdoor_open, "doors:trapdoor_open");
        set(Slot::trapdoor, "doors:trapdoor");
        set(Slot::door_a, "doors:door_wood_a");
        set(Slot::door_b, "doors:door_wood_b");
        set(Slot::door_top, "doors:hidden");
    } else if (row.prefix == "trees:" && row.planks.after == "_planks" && row.trunk.after == "_log") {
        set(Slot::ladder, fmt::format("trees:{}_ladder", base));
        set(Slot::old_door_top_1, fmt::format("doors:door_{}_t_1", base));
        set(Slot::old_door_top_2, fmt::format("doors:door_{}_t_2", base));
        set(Slot::old_door_bottom_1, fmt::format("doors:door_{}_b_1", base));
        set(Slot::old_door_bottom_2, fmt::format("doors:door_{}_b_2", base));
        set(Slot::bookshelf, fmt::format("decorations:bookshelf_{}", base));
        set(Slot::chest, fmt::format("trees:{}_chest", base));
        set(Slot::chest_locked, fmt::format("trees:{}_chest_locked", base));
        set(Slot::stair_upside_down, fmt::format("trees:{}_planks_stair_upside_down", base));
        set(Slot::slab_upside_down, fmt::format("trees:{}_planks_slab_upside_down", base));
        set(Slot::trapdoor_open, fmt::format("hatches:{}_hatch_opened_top", base));
        set(Slot::trapdoor, fmt::format("hatches:{}_hatch_opened_bottom", base));
        set(Slot::stair_inner, fmt::format("stairs:stair_inner_{}_wood", base));
        set(Slot::stair_outer, fmt::format("stairs:stair_outer_{}_wood", base));
        set(Slot::door_a, slots[Slot::old_door_bottom_1]);
        set(Slot::door_b, slots[Slot::old_door_bottom_2]);
        set(Slot::door_top, "doors:hidden");
    } else if (row.prefix == "mcl_core:") {
        // The planks are "mcl_core:darkwood", but the doors and gates use the longer stem, as in
        // "mcl_doors:dark_oak_door_t_1". With an empty base the door names come out as
        // "mcl_doors:_door_t_1"; construct_wood_type_list replaces those afterwards.
        const std::string stem = base == "dark" ? "dark_oak" : std::string(base);
        set(Slot::gate_closed, fmt::format("mcl_fences:{}_fence_gate", stem));
        set(Slot::ladder, "mcl_core:ladder");
        set(Slot::old_door_top_1, fmt::format("mcl_doors:{}_door_t_1", stem));
        set(Slot::old_door_top_2, fmt::format("mcl_doors:{}_door_t_2", stem));
        set(Slot::old_door_bottom_1, fmt::format("mcl_doors:{}_door_b_1", stem));
        set(Slot::old_door_bottom_2, fmt::format("mcl_doors:{}_door_b_2", stem));
        set(Slot::bookshelf, "mcl_books:bookshelf");
        set(Slot::chest, "mcl_chests:chest");
        set(Slot::chest_locked, "mcl_chests:chest");
        set(Slot::stair_upside_down, fmt::format("stairs:stair_{}upside_down", stem));
        set(Slot::slab_upside_down, fmt::format("stairs:slab_{}upside_down", stem));
        set(Slot::trapdoor_open, fmt::format("doors:{}_trapdoor_open", stem));
        set(Slot::trapdoor, fmt::format("doors:{}_trapdoor", stem));
        set(Slot::stair_inner, fmt::format("stairs:stair_inner_{}", stem));
        set(Slot::door_a, slots[Slot::old_door_bottom_1]);
        set(Slot::door_b, slots[Slot::old_door_bottom_2]);
        set(Slot::door_top, slots[Slot::old_door_top_1]);
    }
    return slots;
}

/// Where `defined` accepts the new slot's name, the old slot's name is replaced by it.
void swap_slots(ReplacementList& list, const std::vector<std::string>& old_slots,
                const std::vector<std::string>& new_slots, std::size_t first,
                const GlobalReplacements& replacements) {
    for (std::size_t slot = first; slot < old_slots.size(); ++slot) {
        // A part stays as it is if the old material has no name for it, if the new list is
        // shorter, or if the new node isn't defined. From "dryplants:reed_roof" with six slots to
        // a cottages roof with four, the two corner slots are left alone.
        if (old_slots[slot].empty() || slot >= new_slots.size() ||
            !replacements.node_defined(new_slots[slot])) {
            continue;
        }
        set_replacement(list, old_slots[slot], new_slots[slot]);
    }
}

void swap_stages(ReplacementList& list, const std::vector<std::string>& old_stages,
                 const std::vector<std::string>& new_stages, const GlobalReplacements& replacements) {
    for (std::size_t stage = 0; stage < old_stages.size(); ++stage) {
        // With ten old names and five new ones, old 0 to 4 pair up with new 0 to 4, and old 5 to 9
        // all become new 4. A new stage that isn't defined leaves its old counterpart unreplaced.
        if (stage < new_stages.size()) {
            if (replacements.node_defined(new_stages[stage])) {
                set_replacement(list, old_stages[stage], new_stages[stage]);
            }
        } else if (!new_stages.empty() && replacements.node_defined(new_stages.back())) {
            // The old crop's surplus stages all become the new crop's last.
            list.emplace_back(old_stages[stage], new_stages.back());
        }
    }
}

}  // namespace

// Each of these is a key that the matching constructor enters even if its node isn't defined, so
// replace_material can look it up in any setup.
std::string_view MaterialGroup::default_old_material() const {
    switch (kind) {
    case Kind::wood: return "default:wood";
    case Kind::roof: return "cottages:roof_connector_straw";
    case Kind::farming: return "farming:cotton";
    }
    return {};
}

// Appends to or changes only `list`; the catalogue stays as it is. The keys are those of `data`:
// the planks for wood, the first slot for a roof, the harvest for a crop.
void MaterialGroup::replace_material(ReplacementList& list, std::string_view old_key,
                                     std::string_view new_key, const GlobalReplacements& replacements) const {
    const auto old_material = data.find(old_key);
    const auto new_material = data.find(new_key);
    // An unknown key leaves the list untouched, without any sign to the caller. Equal keys would
    // only map each name to itself.
    if (old_material == data.end() || new_material == data.end() || old_key == new_key) {
        return;
    }
    switch (kind) {
    case Kind::wood:
        // The base name and the prefix are no nodes.
        swap_slots(list, old_material->second, new_material->second, Slot::planks, replacements);
        return;
    case Kind::roof: swap_slots(list, old_material->second, new_material->second, 0, replacements); return;
    case Kind::farming: swap_stages(list, old_material->second, new_material->second, replacements); return;
    }
}

// The planks serve as the key, and whether their node is defined decides on `found`. `all` and
// `found` keep the order of the rows.
MaterialGroup construct_wood_type_list(const GlobalReplacements& replacements, bool moreblocks_installed) {
    MaterialGroup group{.kind = MaterialGroup::Kind::wood};
    for (const WoodRow& row : wood_rows(moreblocks_installed)) {
        for (const std::string_view base : row.bases) {
            std::vector<std::string> slots = wood_slots(row, base);
            // A copy, because the list it comes from is moved into the map below.
            const std::string key = slots[Slot::planks];
            group.all.push_back(key);
            if (replacements.node_defined(key)) {
                group.found.push_back(key);
            }
            group.data.insert_or_assign(key, std::move(slots));
        }
    }
    // This wood has an empty base, so its door names can't be formed from the base. The three door
    // slots after them hold copies made earlier in wood_slots, so they have to be copied again
    // here, or they would keep the old names.
    if (const auto oak = group.data.find("mcl_core:wood"); oak != group.data.end()) {
        std::vector<std::string>& slots = oak->second;
        slots[Slot::old_door_top_1] = "mcl_doors:wooden_door_t_1";
        slots[Slot::old_door_top_2] = "mcl_doors:wooden_door_t_2";
        slots[Slot::old_door_bottom_1] = "mcl_doors:wooden_door_b_1";
        slots[Slot::old_door_bottom_2] = "mcl_doors:wooden_door_b_2";
        slots[Slot::door_a] = slots[Slot::old_door_bottom_1];
        slots[Slot::door_b] = slots[Slot::old_door_bottom_2];
        slots[Slot::door_top] = slots[Slot::old_door_top_1];
    }
    return group;
}

// The first slot is the key and the node tested for `found`. The cottages lists have four slots
// and the others six; swap_slots copes with the difference. An empty slot 2 means that the roof
// has no such part, and a swap away from it skips that slot.
MaterialGroup construct_roof_type_list(const GlobalReplacements& replacements) {
    MaterialGroup group{.kind = MaterialGroup::Kind::roof};
    const auto add_material = [&](std::vector<std::string> slots) {
        // Copied before the slots are moved into the map.
        const std::string key = slots[0];
        if (replacements.node_defined(key)) {
            group.found.push_back(key);
        }
        group.all.push_back(key);
        group.data.insert_or_assign(key, std::move(slots));
    };
    for (const std::string_view roof : {"straw", "reet", "wood", "slate", "red", "brown", "black"}) {
        add_material({fmt::format("cottages:roof_connector_{}", roof),
                      fmt::format("cottages:roof_flat_{}", roof), "", fmt::format("cottages:roof_{}", roof)});
    }
    for (const std::string_view roof : {"reed", "wetreed"}) {
        add_material({fmt::format("dryplants:{}_roof", roof), fmt::format("dryplants:{}_slab", roof),
                      fmt::format("dryplants:{}", roof), fmt::format("dryplants:{}_roof", roof),
                      fmt::format("dryplants:{}_roof_corner", roof),
                      fmt::format("dryplants:{}_roof_corner_2", roof)});
    }
    for (const std::string_view roof : {"wood", "terracotta", "asphalt", "glass"}) {
        add_material({fmt::format("homedecor:shingle_side_{}", roof),
                      fmt::format("homedecor:shingles_{}", roof), "",
                      fmt::format("homedecor:shingles_{}", roof),
                      fmt::format("homedecor:shingle_inner_corner_{}", roof),
                      fmt::format("homedecor:shingle_outer_corner_{}", roof)});
    }
    // `at` throws if the key is missing, so the loop above has to go on listing "glass" and
    // "asphalt". The reference leads into the map, so the changes below take effect in the
    // catalogue.
    std::vector<std::string>& glass = group.data.at("homedecor:shingle_side_glass");
    // Both slots held "homedecor:shingles_glass" from the loop and have to change together.
    glass[1] = glass[3] = "homedecor:skylight";
    group.data.at("homedecor:shingle_side_asphalt")[2] = "streets:asphalt";
    return group;
}

// Crops are stored under what they yield, not under their own name, so two crops can share a key:
// wheat and spelt both use "farming:wheat". `all` and `found` can then hold that key more than
// once, while `data` and `fruit` hold one crop for it.
MaterialGroup construct_farming_type_list(const Content& content, const GlobalReplacements& replacements) {
    MaterialGroup group{.kind = MaterialGroup::Kind::farming};
    std::set<std::string, std::less<>> loaded;
    const auto add_material = [&](std::string_view fruit, const std::string& harvest, std::string_view prefix,
                                  std::string_view separator) {
        // Prefix "farming:", fruit "wheat" and separator "_" give "farming:wheat_3" for 3; with an
        // empty separator, "docfarming:" and "corn" give "docfarming:corn3".
        const auto stage = [&](int n) { return fmt::format("{}{}{}{}", prefix, fruit, separator, n); };
        // The harvest alone isn't enough, since another crop may provide the same item; the first
        // growth stage has to exist too.
        const bool is_loaded = registered_item(content, harvest) && replacements.node_defined(stage(1));
        std::vector<std::string> stages;
        // Index 0 is filled in every case, by a seed under either spelling or else by the harvest
        // itself. Otherwise the first growth stage would move to index 0 and swap_stages would
        // pair it with another crop's seed.
        if (const std::string seed = fmt::format("{}{}_seed", prefix, fruit);
            registered_item(content, seed)) {
            stages.push_back(seed);
        } else if (const std::string bare = fmt::format("{}{}seed", prefix, fruit);
                   registered_item(content, bare)) {
            stages.push_back(bare);
        } else {
            stages.push_back(harvest);
        }
        for (int n = 1; n <= 9; ++n) {
            std::string name = n <= 8 ? stage(n) : fmt::format("{}{}", prefix, fruit);
            // For a loaded crop only defined stages are kept, so its last name is a real node to
            // which swap_stages can send surplus stages. With stages 1 to 3 and the plain name
            // defined, the list has five names. A crop that isn't loaded keeps all nine after
            // index 0, so that any of them can be replaced in a building.
            if (!is_loaded || replacements.node_defined(name)) {
                stages.push_back(std::move(name));
            }
        }
        group.all.push_back(harvest);
        if (is_loaded) {
            group.found.push_back(harvest);
            loaded.insert(harvest);
        } else if (loaded.contains(harvest)) {
            return;
        }
        group.data.insert_or_assign(harvest, std::move(stages));
        group.fruit.insert_or_assign(harvest, std::string(fruit));
    };
    for (const std::string_view fruit : {"wheat", "cotton", "pumpkin"}) {
        add_material(fruit, fmt::format("farming:{}", fruit), "farming:", "_");
    }
    // The harvest is passed separately because it can't be derived from the crop's name here.
    add_material("flax", "farming:string", "farming:", "_");
    add_material("spelt", "farming:wheat", "farming:", "_");
    add_material("soy", "farming:soy", "farming:", "_");
    for (const std::string_view fruit :
         {"strawberry", "raspberry", "carrot", "rhubarb", "cucumber", "pumpkin", "melon", "orange", "lemon",
          "peach", "walnut", "potato", "potatoe", "tomato", "corn"}) {
        const std::string item = fmt::format("farming_plus:{}_item", fruit);
        // These crops are entered only if plant, first stage and item all exist. Unlike the crops
        // above, an absent one doesn't even appear in `all`, so its names can't be replaced
        // either.
        if (replacements.node_defined(fmt::format("farming_plus:{}", fruit)) &&
            replacements.node_defined(fmt::format("farming_plus:{}_1", fruit)) &&
            registered_item(content, item)) {
            add_material(fruit, item, "farming_plus:", "_");
        }
    }
    // Stands outside the loop because its item doesn't end in "_item"; it is entered whether or
    // not it is loaded.
    add_material("coffee", "farming_plus:coffee_beans", "farming_plus:", "_");
    for (const std::string_view fruit : {"carrot", "corn", "potato", "raspberry"}) {
        add_material(fruit, fmt::format("docfarming:{}", fruit), "docfarming:", "");
    }
    return group;
}

}  // namespace tessalune::plandrel
