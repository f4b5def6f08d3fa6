// The table of a building's materials and what each becomes, and the operations that change the list behind
// it: one material by hand, a whole group by type, or every unknown material into air.
#include <algorithm>

#include "engine/world/world.h"
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"

namespace tessalune::plandrel {
namespace {

/// A material name that a form may send back at most.
constexpr std::size_t max_name_bytes = 256;

// One row of the form's table. Its place in the vector plus one is the row number that the form
// selects by, so filtering and order here must stay the same between drawing the table and reading
// a selection.
struct ShownMaterial {
    std::string name;
    int count = 0;
};

/// The statistic's rows, in its order, without air, the two ignores and names that no cell uses.
std::vector<ShownMaterial> shown_materials(const CachedBuilding& building) {
    std::vector<ShownMaterial> shown;
    if (!building.statistic || !building.record) {
        return shown;
    }
    for (const NodeCount& entry : *building.statistic) {
        // The statistic holds indexes into the record's name list; one beyond its end is passed
        // over instead of read.
        if (entry.name >= building.record->nodenames.size() || entry.count == 0) {
            continue;
        }
        const std::string& name = building.record->nodenames[entry.name];
        if (name != "air" && name != "ignore" && name != "qv:ignore") {
            shown.push_back({name, entry.count});
        }
    }
    return shown;
}

/// What the group buttons offered so far.
struct GroupButtons {
    // Collected apart from the main form, because the rows are walked before it is known whether
    // the heading above the buttons is needed.
    Form buttons;
    int count = 0;
    std::vector<std::string> offered;
};

/// Whether the type's node list names the node, read as far as its first unfilled slot. A wood's slots from
/// its planks on are filled or left empty, so that its rarer members (inner and outer stairs of a wood
/// without its own ladder and doors) are read only where all before them are; the empty text of a plain
/// wood's base name, or of a roof's missing block, fills its slot.
bool lists_node(const MaterialGroup& group, const std::vector<std::string>& slots, std::string_view name) {
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        // Only a wood from its planks on stops here. An empty slot before the planks, or in a roof
        // or crop, is passed over and the search goes on.
        if (slots[slot].empty() && group.kind == MaterialGroup::Kind::wood && slot >= MaterialGroup::planks) {
            return false;
        }
        if (slots[slot] == name) {
            return true;
        }
    }
    return false;
}

// Adds at most one button per call, for a type whose key is the node or whose members include it.
// A type already offered is not searched by members again, so a node shared by types A and B can
// bring out B at one row and A at a later one.
void replacements_get_extra_buttons(const MaterialGroup& group, std::string_view node_name,
                                    std::string_view field_name, GroupButtons& accumulator) {
    const auto offered = [&](const std::string& type) {
        return std::find(accumulator.offered.begin(), accumulator.offered.end(), type) !=
               accumulator.offered.end();
    };
    const std::string* taken = nullptr;
    for (const std::string& type : group.all) {
        bool matches = type == node_name;
        if (!matches && !offered(type)) {
            if (const auto members = group.data.find(type); members != group.data.end()) {
                matches = lists_node(group, members->second, node_name);
            }
        }
        // The loop does not stop at a match: where several types list the node, the last in the
        // order of `group.all` is taken.
        if (matches) {
            taken = &type;
        }
    }
    if (taken && !offered(*taken)) {
        // Counted before the button is placed, so the first stands at 0.9 * 1 + 2.8 = 3.7 and the
        // second at 4.6. Wood, farming and roof share one counter and therefore stack in one
        // column without overlapping.
        ++accumulator.count;
        accumulator.buttons.button({9.9, 0.9 * accumulator.count + 2.8, 3.0, 0.5}, field_name, *taken);
        accumulator.offered.push_back(*taken);
    }
}

}  // namespace

// Air is accepted by name, whatever the node lookup says; other names count after their global
// rename.
bool BuildChest::is_known_or_air(std::string_view name) const {
    return name == "air" || plandrel_.replacements.node_defined(name) != nullptr;
}

// The last pair for a material wins, as it does in the table made by
// `ReplacementTable::from_list`. The global rename then applies once and is not followed further:
// with a to b, a to c in the list and c to d in the global table, a gives d, even if the global
// table also renames d.
std::string BuildChest::target_of(const ReplacementList& list, const std::string& material) const {
    std::string target = material;
    for (const auto& [from, to] : list) {
        if (from == material) {
            target = to;
        }
    }
    const auto& global = plandrel_.replacements.global_replacement_table;
    if (const auto renamed = global.find(target); renamed != global.end()) {
        return renamed->second;
    }
    return target;
}

// A village's list comes first, but only while it holds something; an empty one falls through to
// the sign's own list. Without a sign there is then no list, which the callers treat as an empty
// one.
std::optional<ReplacementList> BuildChest::replacements_get_current(const NodeMeta* meta,
                                                                    std::string_view village_id) const {
    if (!village_id.empty() && plandrel_.rules.village) {
        if (const auto* village = plandrel_.rules.village->all_villages(village_id);
            village && !village->to_add_data.replacements.empty()) {
            return village->to_add_data.replacements;
        }
    }
    return meta ? sign_meta::replacements(*meta) : std::nullopt;
}

// The village's list is overwritten under the same condition by which the getter prefers it, so
// the next read finds the change. The sign, where there is one, receives the list in either case.
void BuildChest::replacements_set_current(NodeMeta* meta, std::string_view village_id,
                                          const ReplacementList& list) {
    if (!village_id.empty() && plandrel_.rules.village) {
        if (auto* village = plandrel_.rules.village->all_villages(village_id);
            village && !village->to_add_data.replacements.empty()) {
            village->to_add_data.replacements = list;
        }
    }
    if (meta) {
        sign_meta::set_replacements(*meta, list);
    }
}

// Builds the table by walking the materials once, gathering cells, group buttons and the selected
// row together, and adds the controls afterwards. A building that the cache does not know gives an
// empty form.
Form BuildChest::replacements_get_list_formspec(Pos /*pos*/, bool allow_changes, const NodeMeta* meta,
                                                std::string_view village_id, std::string building_name,
                                                int selected_row) {
    Form form;
    if (selected_row < 1) {
        selected_row = -1;
    }
    const ReplacementList list = replacements_get_current(meta, village_id).value_or(ReplacementList{});
    // Without a row and a name from the caller, both come from the sign. A given row leaves the
    // sign unread, so the caller must then name the building too.
    if (selected_row == -1 && meta && building_name.empty()) {
        building_name = meta->get_string("building_name");
        selected_row = meta->get_int("replace_row");
    }
    std::shared_ptr<const CachedBuilding> building = cache.find(building_name);
    if (building_name.empty() || !building) {
        return form;
    }
    // A cached building may still lack its statistic, without which there would be no rows; it is
    // read again to get one.
    if (!building->statistic) {
        building = cache.read_building(building_name);
        if (!building) {
            return form.label({2, 2}, "Error: Unable to read building file.");
        }
    }

    // Each material must add exactly eight cells, one per column declared below: 2 for the count,
    // 4 for the old name and arrow, 2 for the target. One cell more or less would shift all the
    // rows after it.
    Form::Texts cells;
    bool may_proceed = true;
    std::optional<std::pair<std::string, std::string>> selected;
    GroupButtons groups;
    const auto& replacement_groups = plandrel_.replacements_group;
    int row = 0;
    for (const auto& [material, count] : shown_materials(*building)) {
        ++row;
        const std::string target = target_of(list, material);
        const bool material_known = plandrel_.replacements.node_defined(material) != nullptr;
        const bool target_valid = is_known_or_air(target);
        cells.insert(cells.end(), {"#fff", std::to_string(count)});
        // A known material that stays as it is leaves the old name and the arrow blank and shows
        // its name in the target column alone. An unknown one keeps its name in view, since its
        // target reads only "?".
        if (target == material && material_known) {
            cells.insert(cells.end(), {"#0ff", "", "#fff", ""});
        } else {
            cells.insert(cells.end(), {material_known ? "#0f0" : "#ff0", material, "#fff", "-->"});
        }
        if (target_valid) {
            cells.insert(cells.end(), {"#0f0", target});
        } else {
            cells.insert(cells.end(), {"#ff0", "?"});
            // A single row without a valid target is enough to withhold Proceed and offer air for
            // the unknown materials instead.
            may_proceed = false;
        }
        if (row == selected_row) {
            // An unchanged material is handed on with an empty text, so that the input field
            // starts blank.
            selected.emplace(material, target == material ? std::string() : target);
        }
        if (allow_changes) {
            replacements_get_extra_buttons(replacement_groups.wood, material, "set_wood", groups);
            replacements_get_extra_buttons(replacement_groups.farming, material, "set_farming", groups);
            replacements_get_extra_buttons(replacement_groups.roof, material, "set_roof", groups);
        }
    }
    form.table_options({{"color", "#ff8000"},
                        {"background", "#0368"},
                        {"border", "true"},
                        {"highlight", "#aaaaaaaa"},
                        {"highlight_text", "#7fffff"}});
    form.table_columns({{"color", {}},
                        {"text", {{"width", "1"}, {"align", "right"}}},
                        {"color", {}},
                        {"text", {{"width", "5"}}},
                        {"color", {}},
                        {"text", {{"width", "1"}}},
                        {"color", {}},
                        {"text", {{"width", "5"}}}});
    // Under the line of the selected row's replacement, which has the width of the table and no more.
    form.table({0.5, 3.3, 9.4, 6.2}, "build_chest_replacements", cells, std::max(selected_row, 0));
    // The view without changes ends here, before any control that could alter the list.
    if (!allow_changes) {
        form.label({0.5, 2.1}, "Materials and replacements used:");
        return form.button({9.9, 0.4, 2, 0.5}, "back_from_show_materials", "Back");
    }
    // These buttons act on a sign, so a list shown for a village alone goes without them.
    if (meta) {
        if (may_proceed) {
            form.button({9.9, 9.0, 2.0, 0.5}, "proceed_with_scaffolding", "Proceed");
        } else {
            form.button({9.9, 9.0, 3.2, 0.5}, "replace_rest_with_air", "Suggest air for unknown");
        }
        form.button({9.9, 1.0, 2.0, 0.5}, "preview", "Preview");
    }
    if (groups.count > 0) {
        form.append(groups.buttons).label({9.9, 2.8}, "Replace by type:");
    }
    if (selected) {
        // The material on a line of its own, since its name may be long; below it what it becomes, and Store
        // at the table's right edge.
        form.label({0.5, 2.05}, "Replace " + selected->first).label({0.5, 2.55}, "with:");
        form.field({1.5, 2.6, 6.2, 0.5}, "replace_row_with", "", selected->second);
        // Placed outside the visible form: it carries the selected material's name back along with
        // the replacement typed in by the player.
        form.field({-10, -10, 0.1, 0.1}, "replace_row_material", "", selected->first);
        form.button({8.2, 2.6, 1.7, 0.5}, "store_replacement", "Store");
    }
    return form;
}

// Stores one replacement typed by hand. The old name need not be a known node, since unknown
// materials are what most need a replacement; the new one must be known or air.
void BuildChest::replacements_apply(Pos /*pos*/, NodeMeta* meta, std::string_view old_material,
                                    std::string_view new_material, std::string_view village_id) {
    if (meta) {
        // Cleared before the input is checked, so the selection is dropped even when the
        // replacement is refused.
        meta->set_int("replace_row", 0);
    }
    if (old_material.empty() || old_material.size() > max_name_bytes || !is_known_or_air(new_material)) {
        return;
    }
    ReplacementList list = replacements_get_current(meta, village_id).value_or(ReplacementList{});
    set_replacement(list, old_material, new_material);
    replacements_set_current(meta, village_id, list);
}

// Works on the sign's own list alone. Known materials without a pair stay untouched: with x to y
// in the list, y undefined, and an unlisted unknown z, the list ends as x to air and z to air.
void BuildChest::replacements_replace_rest_with_air(Pos /*pos*/, NodeMeta& meta) {
    const auto building = cache.find(meta.get_string("building_name"));
    if (!building) {
        return;
    }
    ReplacementList list = sign_meta::replacements(meta).value_or(ReplacementList{});
    for (const auto& [material, count] : shown_materials(*building)) {
        bool paired = false;
        for (auto& [from, to] : list) {
            if (from == material) {
                paired = true;
                // Every pair of the material is mended, not just the last. A target of air may be
                // written as air again, which changes nothing.
                if (!plandrel_.replacements.node_defined(to)) {
                    to = "air";
                }
            }
        }
        // Only a material without a pair gets a new one, so pressing the button twice adds no
        // duplicates.
        if (!paired && !plandrel_.replacements.node_defined(material)) {
            list.emplace_back(material, "air");
        }
    }
    sign_meta::set_replacements(meta, list);
}

// Draws the group's choices eight to a line; an unknown group gives an empty form. Index 9 lands
// in column 2 of the second line, at height 4, and is labelled 10.
Form BuildChest::replacements_get_group_list_formspec(Pos /*pos*/, std::string_view group_name,
                                                      std::string_view field_name) const {
    Form form;
    const MaterialGroup* group = plandrel_.replacements_group.material_group(group_name);
    if (!group) {
        return form;
    }
    for (std::size_t i = 0; i < group->found.size(); ++i) {
        const std::size_t grid_row = i / 8;
        const double column = static_cast<double>(i % 8) + 1;
        const double row = 3 + static_cast<double>(grid_row);
        form.item_image_button({column, row, 1, 1}, group->found[i], field_name, std::to_string(i + 1));
    }
    return form;
}

// Swaps a whole family by the number on the button that the group list drew. A selection that is
// no number or is out of range leaves the list as it was.
void BuildChest::replacements_apply_for_group(Pos /*pos*/, NodeMeta* meta, std::string_view group_name,
                                              std::string_view selection, std::string_view old_type,
                                              std::string_view village_id) {
    const MaterialGroup* group = plandrel_.replacements_group.material_group(group_name);
    // Six characters at most keep the number well within an int.
    const std::optional<int> number = selection.size() <= 6 ? parse_int(selection) : std::nullopt;
    if (!group || !number || *number < 1 || *number > static_cast<int>(group->found.size()) ||
        old_type.size() > max_name_bytes) {
        return;
    }
    // The labels count from 1, so button 10 means `found[9]`.
    const std::string& new_type = group->found[*number - 1];
    ReplacementList list = replacements_get_current(meta, village_id).value_or(ReplacementList{});
    // Without a named old type, the family swapped out is the group's default one.
    const std::string_view old_key = old_type.empty() ? group->default_old_material() : old_type;
    group->replace_material(list, old_key, new_type, plandrel_.replacements);
    replacements_set_current(meta, village_id, list);
}

}  // namespace tessalune::plandrel
