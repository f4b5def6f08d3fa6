// The replacement lists that buildings are placed with: the global renames that every list receives, the
// swap of a whole material family, and the random materials of a building placed outside a village.
#include "engine/core/random.h"
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

// The chests that `replace_randomized` turns into plain ones.
constexpr std::string_view placeholder_chests[] = {"cottages:chest_private", "cottages:chest_work",
                                                   "cottages:chest_storage"};

/// The doors of two nodes, drawn in older buildings, for the doors of today.
void add_discontinued_doors(NameMap& table) {
    // The fourth door is of obsidian glass: a door "obsidian" never was.
    for (const std::string_view type : {"wood", "steel", "glass", "obsidian_glass"}) {
        // For "wood", both upper halves become `doors:hidden`, while `doors:door_wood_b_1` becomes
        // `doors:door_wood_a` and `doors:door_wood_b_2` becomes `doors:door_wood_b`.
        const std::string door = fmt::format("doors:door_{}", type);
        table.insert_or_assign(door + "_t_1", "doors:hidden");
        table.insert_or_assign(door + "_t_2", "doors:hidden");
        table.insert_or_assign(door + "_b_1", door + "_a");
        table.insert_or_assign(door + "_b_2", door + "_b");
    }
}

}  // namespace

// The group builders receive `replacements` as filled so far: the wood list is built after the
// torch, water, door and alias rows, the farming and roof lists also after
// `setup_global_replacements`. Moving a step changes which renames they can see.
void Plandrel::load_replacement_tables() {
    NameMap& global = replacements.global_replacement_table;
    // Files may hold the village torch, which becomes the plain one here; `get_replacement_table`
    // adds the opposite pair where the village torch is registered.
    global.insert_or_assign("tarrowfold:torch", "default:torch");
    if (registered_node(content, "default:qv_water_source")) {
        global.insert_or_assign("default:water_source", "default:qv_water_source");
    }
    add_discontinued_doors(global);
    revert_moreblocks_aliases();

    ReplacementGroups& groups = replacements_group;
    groups.wood = construct_wood_type_list(replacements, packages.is_installed("moreblocks"));
    for (const auto& [key, slots] : groups.wood.data) {
        groups.set_node_is_ground(content, slots, false);
        // A wood whose sapling slot is empty, an alias or an unregistered node adds nothing.
        if (const NodeDef* sapling = registered_node(content, slots[MaterialGroup::sapling])) {
            rules.is_sapling.insert(sapling->id);
        }
    }
    setup_global_replacements();
    groups.farming = construct_farming_type_list(content, replacements);
    for (const auto& [key, stages] : groups.farming.data) {
        groups.set_node_is_ground(content, stages, false);
    }
    groups.roof = construct_roof_type_list(replacements);
    register_traders();

    supplies.load(rules.player_can_provide);
    enable_use_dirt_as_placeholder();
    enable_doors_open_closed();
    chest_filling.build_content_table(packages);
}

// The torch pair goes to the end, where it overrides any earlier pair for `default:torch`.
// Repeated calls on one list append it again, without effect on the resulting table.
ReplacementTable Plandrel::get_replacement_table(ReplacementList* list) const {
    ReplacementList none;
    ReplacementList& pairs = list ? *list : none;
    if (registered_node(content, "tarrowfold:torch")) {
        pairs.emplace_back("default:torch", "tarrowfold:torch");
    }
    return ReplacementTable::from_list(pairs);
}

ReplacementList& Plandrel::apply_global_replacements(ReplacementList& list) const {
    if (rules.is_realtest) {
        realtest_replace(list);
    }
    // Taken after the realtest names are in, so they count as already replaced. Pairs appended
    // below are not looked up, which keeps the result independent of the global table's order.
    const NameMap snapshot = ReplacementTable::from_list(list).table;
    for (const auto& [old_name, new_name] : replacements.global_replacement_table) {
        if (snapshot.contains(old_name)) {
            continue;
        }
        // A rename is led on through the list's own pair: with b to c in the list and a to b in
        // the global table, a to c is added, where a to b would stop at b.
        const auto onward = snapshot.find(new_name);
        list.emplace_back(old_name, onward == snapshot.end() ? new_name : onward->second);
    }
    return list;
}

std::optional<std::string> Plandrel::replace_material(ReplacementList& list, std::string_view material_type,
                                                      std::optional<std::string_view> old_material,
                                                      std::optional<std::string_view> new_material) {
    const auto kept = [&]() -> std::optional<std::string> {
        return old_material ? std::optional<std::string>(*old_material) : std::nullopt;
    };
    const MaterialGroup* group = replacements_group.material_group(material_type);
    // An unknown group ends here as well, with the list untouched.
    if (!group || new_material == "") {
        return kept();
    }
    std::string chosen(new_material.value_or(""));
    // A key of the group is taken as given: a crop's key is its harvest, which is no node.
    const bool offered = std::ranges::find(group->found, chosen) != group->found.end();
    // A named material that is neither a key of the group nor a registered node is treated like an
    // absent one and drawn at random.
    if (!new_material || (!offered && !registered_node(content, chosen))) {
        if (group->found.empty()) {
            return kept();
        }
        chosen = random.pick(group->found);
    }
    const std::string old_key(old_material.value_or(group->default_old_material()));
    // The draw may hit the old material itself; the list then needs no pairs.
    if (chosen == old_key) {
        return old_key;
    }
    group->replace_material(list, old_key, chosen, replacements);
    return chosen;
}

// The global renames must come last: they skip names that the list already replaces and follow the
// pairs that the chosen wood, roof and crop have just written.
ReplacementList Plandrel::replace_randomized(ReplacementList list, const NewMaterials& new_materials) {
    for (const std::string_view chest : placeholder_chests) {
        list.emplace_back(chest, "default:chest");
    }
    const auto as_view = [](const std::optional<std::string>& material) {
        return material ? std::optional<std::string_view>(*material) : std::nullopt;
    };
    replace_material(list, "wood", std::nullopt, as_view(new_materials.wood));
    replace_material(list, "roof", std::nullopt, as_view(new_materials.roof));
    replace_material(list, "farming", std::nullopt, as_view(new_materials.farming));
    apply_global_replacements(list);
    return list;
}

}  // namespace tessalune::plandrel
