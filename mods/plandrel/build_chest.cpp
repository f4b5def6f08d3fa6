// The sign's pages and what each input does, in the order in which the page rules and the inputs are tried.
#include "mods/plandrel/build_chest.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/files.h"
#include "engine/forms/table_event.h"
#include "engine/world/world.h"
#include "mods/plandrel/building_preview.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"

namespace tessalune::plandrel {
namespace {

/// A menu path is never deeper than this, so that no input can make a sign's metadata grow.
constexpr std::size_t max_path_depth = 32;
/// The package's list of schematics is read no further.
constexpr std::size_t max_list_bytes = std::size_t{1} << 20;

/// The texts of a menu level, a level without any offering the key that its path ends in.
std::vector<std::string> menu_options(const BuildingCache& cache, const std::vector<std::string>& path) {
    // A text without a child at the current level is skipped and the walk goes on from where it
    // stands. A path that ends in a building's key therefore stops at that building's level.
    const MenuLevel* level = &cache.menu();
    for (const std::string& text : path) {
        if (const auto child = level->children.find(text); child != level->children.end()) {
            level = &child->second;
        }
    }
    std::vector<std::string> options;
    for (const auto& [text, below] : level->children) {
        options.push_back(text);
    }
    // This single option is what lets menu_page recognise a chosen building and select it without
    // a further click.
    if (options.empty() && !path.empty() && cache.find(path.back())) {
        options.push_back(path.back());
    }
    // A map is in byte order already.
    return options;
}

// For "houses/small/house_1" this is "house_1"; a key without a slash comes back whole.
std::string short_name(std::string_view key) {
    const std::size_t slash = key.find_last_of('/');
    return std::string(slash == key.npos ? key : key.substr(slash + 1));
}

}  // namespace

// Seven characters is the shortest form, "(0,0,0)". For "(3,-2,17)" the brackets go first, then
// the loop cuts off "3" and "-2" at their commas and takes the remaining "17" as the last number.
std::optional<Pos> read_position_text(std::string_view text) {
    if (text.size() < 7 || text.size() > 64 || text.front() != '(' || text.back() != ')') {
        return std::nullopt;
    }
    text = text.substr(1, text.size() - 2);
    int coordinates[3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        // The last axis takes all that is left, so a fourth number is not split off but fails
        // below: in "17,5" the parse ends at the comma, before the end of the text.
        const std::size_t comma = axis < 2 ? text.find(',') : text.size();
        if (comma == text.npos) {
            return std::nullopt;
        }
        const std::string_view number = text.substr(0, comma);
        const auto [end, fault] =
            std::from_chars(number.data(), number.data() + number.size(), coordinates[axis]);
        if (number.empty() || fault != std::errc{} || end != number.data() + number.size() ||
            std::abs(coordinates[axis]) > world_limit) {
            return std::nullopt;
        }
        // On the last axis comma + 1 is one more than the text holds, and remove_prefix must not
        // be given more than the size.
        text.remove_prefix(std::min(text.size(), comma + 1));
    }
    return Pos{coordinates[0], coordinates[1], coordinates[2]};
}

// The order of the tests is the rule. A backup outranks all else, because a project's sign still
// has its menu path and building name. The save dialog comes next, since it is known by the first
// text of the path alone.
SignState sign_state(const NodeMeta& meta) {
    if (!meta.get_string("backup").empty()) {
        return meta.get_int("is_restore") == 1 ? SignState::restoration : SignState::project;
    }
    const std::vector<std::string> path = sign_meta::path(meta);
    if (!path.empty() && path.front() == "save a building") {
        return SignState::save_dialog;
    }
    // Both values are needed: "back" clears the name but leaves start_pos behind, and the missing
    // name is enough to return the sign to browsing.
    if (!meta.get_string("building_name").empty() && !meta.get_string("start_pos").empty()) {
        return SignState::building_chosen;
    }
    return SignState::browsing;
}

// The cache is declared before plandrel_ and so is built first, which is why it is given the
// parameter and not the member. The two hooks capture this object, so it must stay at its address
// as long as the reader may call them.
BuildChest::BuildChest(Plandrel& plandrel)
    : Services(plandrel), cache(plandrel.reader, plandrel.replacements, log), plandrel_(plandrel) {
    plandrel.reader.add_building = [this](const std::string& file_name,
                                          std::shared_ptr<BuildingRecord> record) {
        cache.add_building(file_name, std::move(record));
    };
    plandrel.reader.add_entry = [this](const std::vector<std::string>& path) { cache.add_entry(path); };
    register_sign();
    // An Error from the list is logged and does not stop the start: the menu is still filled from
    // the schematics found by directory, and the nodes are still registered.
    try {
        if (const auto list = read_file(media_folder() / "list_of_schematics.txt", max_list_bytes)) {
            cache.add_files_to_menu(*list, "");
        }
    } catch (const Error& fault) {
        log.error("[plandrel] {}", fault.what());
    }
    cache.add_schems_by_directory(info.folder);
    register_scaffolding_nodes();
}

// Besides returning a position, this rewrites the sign's box, rotation, mirror and replacements,
// so calling it again discards materials already changed. On either error text the metadata is
// left untouched.
std::variant<Pos, std::string> BuildChest::get_start_pos(Pos pos, std::optional<std::string> name,
                                                         std::optional<int> param2) {
    NodeMeta& meta = world.meta(pos);
    const std::string key = name ? *name : meta.get_string("building_name");
    std::shared_ptr<const CachedBuilding> building = cache.find(key);
    if (key.empty() || !building) {
        return std::string("No data found for this building.");
    }
    // The menu can know a building before its file has been read. Placement needs the size, so the
    // file is read here and the record taken from that result.
    if (!building->has_size()) {
        building = cache.read_building(key);
        if (!building) {
            return std::string("Unable to read data file of this building.");
        }
    }
    const BuildingRecord& record = *building->record;
    Pos start = pos;
    // A yoff of 1 leaves the start at the sign's own height. For a sign at y = 10 and a yoff of
    // -1, the start is at 10 - 1 - 1 = 8.
    start.y += record.yoff - 1;
    const int turn = param2 ? *param2 : world.node(pos).param2;
    const SignPlacement placed = translate_param2_to_rotation(turn, false, start, record.size, record.rotated,
                                                              record.burried, &record.orients, record.yoff);
    sign_meta::set_pos(meta, "start_pos", placed.start_pos);
    sign_meta::set_pos(meta, "end_pos", placed.end_pos + Pos{0, 1, 0});
    meta.set_string("rotate", std::to_string(placed.rotate));
    meta.set_int("mirror", 0);
    sign_meta::set_replacements(meta, {});
    return start;
}

Form BuildChest::show_size_data(std::string_view building_name) const {
    return size_data(building_name, true);
}

Form BuildChest::size_data(std::string_view building_name, bool at_foot) const {
    Form form;
    const auto building = cache.find(building_name);
    if (building_name.empty() || !building || !building->has_size()) {
        return form;
    }
    const Pos size = building->record->size;
    const std::string name = short_name(building_name);
    // The y axis is the height and goes last, as the label says: a size of x 9, y 6, z 12 is shown
    // as "9 x 12 x 6".
    const std::string extent = fmt::format("{} x {} x {}", size.x, size.z, size.y);
    if (at_foot) {
        form.label({0.3, 9.3}, "Selected building:").label({2.5, 9.3}, name);
        return form.label({0.3, 9.7}, "Size ( wide x length x height ):").label({5.5, 9.7}, extent);
    }
    form.label({8.8, 4.3}, "Selected building:").label({8.8, 4.7}, name);
    return form.label({8.8, 5.3}, "Size ( wide x length x height ):").label({8.8, 5.7}, extent);
}

Form BuildChest::header(Pos pos, const NodeMeta& meta, bool size_at_foot) const {
    Form form({13, 10});
    // A sign without a village position is measured from a default Pos, so the distance and the
    // village line still have something to show.
    const Pos village_pos = sign_meta::pos(meta, "village_pos").value_or(Pos{});
    const auto metres = static_cast<long long>(std::floor(distance(pos.center(), village_pos.center())));
    form.label({0.3, 0.0}, "Building box");
    form.label({0.3, 0.4}, fmt::format("Located at: {}, which is {} m away from the village center",
                                       position_text(pos), metres));
    form.label({0.3, 0.8}, fmt::format("Part of village: {} located at {}", meta.get_string("village"),
                                       position_text(village_pos)));
    form.label({0.3, 1.2}, "Owned by: " + meta.get_string("owner"));
    form.label({0.3, 1.6}, "Click on a menu entry to select it:");
    // A project's list of needs fills the foot; its building's size stands beside the list.
    const std::string building_name = meta.get_string("building_name");
    return form.append(size_data(building_name, size_at_foot));
}

std::string BuildChest::update_formspec(Pos pos, std::string_view page, const Actor& player,
                                        const Fields& fields) {
    if (page != "main" && page != "please_remove" && page != "finished") {
        return world.meta(pos).get_string("formspec");
    }
    return main_page(pos, player, fields).text();
}

// The first page that fits wins: materials, project, save dialog, group choice, preview, table,
// menu. Building it can change the sign, as a preview is noted in the metadata and the menu may
// select a building, so callers must not treat this as a mere reading of the state.
Form BuildChest::main_page(Pos pos, const Actor& player, const Fields& fields) {
    NodeMeta& meta = world.meta(pos);
    const std::string building_name = meta.get_string("building_name");
    // This asks for the statistic, while on_receive_fields asks for the size; a building that has
    // one without the other is read again here.
    if (const auto building = cache.find(building_name);
        !building_name.empty() && (!building || !building->statistic)) {
        cache.read_building(building_name);
    }
    const SignState state = sign_state(meta);
    const bool project = state == SignState::project || state == SignState::restoration;
    const bool materials = !fields.get("show_materials").empty();
    Form form = header(pos, meta, materials || !project);
    if (materials) {
        return form.append(replacements_get_list_formspec(pos, false, &meta, "", building_name, 0));
    }
    if (project) {
        return form.append(project_pages(pos, meta, fields));
    }
    const std::vector<std::string> path = sign_meta::path(meta);
    if (!path.empty()) {
        form.button({9.9, 0.4, 2, 0.5}, "back", "Back");
    }
    if (state == SignState::save_dialog) {
        return update_formspec_save_building(std::move(form), meta, player, fields, pos);
    }
    // The form is passed as a copy, because the header in it is still needed for the later pages
    // when no group page is asked for.
    if (auto group_page = get_formspec_group_replacement(pos, fields, form)) {
        return std::move(*group_page);
    }
    if (const auto preview = fields.find("preview")) {
        // The stored value is what "back" looks at: while it is not empty, "back" closes the
        // preview and keeps the place in the menu. The cut to 16 characters bounds what an input
        // can leave in the metadata.
        meta.set_string("preview", preview->substr(0, 16));
        const auto list = replacements_get_current(&meta, "").value_or(ReplacementList{});
        const auto building = cache.find(building_name);
        return form.append(
            preview_image_formspec(content, plandrel_.replacements, building.get(), list, *preview));
    }
    if (state == SignState::building_chosen) {
        return form.append(
            replacements_get_list_formspec(pos, true, &meta, "", building_name, meta.get_int("replace_row")));
    }
    return form.append(menu_page(pos, meta));
}

Form BuildChest::menu_page(Pos pos, NodeMeta& meta) {
    Form form;
    const std::vector<std::string> options = menu_options(cache, sign_meta::path(meta));
    // A level with one option that is a building needs no button. It is selected while the page is
    // being built, and this same page already shows its table.
    if (options.size() == 1 && cache.find(options.front())) {
        select_building(form, pos, meta, options.front());
        return form;
    }
    const int total = static_cast<int>(options.size());
    // The stored page may come from a longer level, so it is held to the pages that exist here.
    // Taking 1 from the total keeps an exactly full page from counting as two, and the outer max
    // covers an empty level.
    const int page_nr =
        std::clamp(meta.get_int("page_nr"), 0, std::max(0, (total - 1) / BuildingCache::MAX_OPTIONS));
    int first = 0;
    int last = total;
    if (total > BuildingCache::MAX_OPTIONS) {
        first = BuildingCache::MAX_OPTIONS * page_nr;
        last = std::min(first + BuildingCache::MAX_OPTIONS, total);
        // Under the page buttons, clear of the header's lines and of the first row of entries.
        form.label({9.9, 1.8}, fmt::format("Showing {}-{}/{}", first + 1, last, total));
        if (page_nr > 0) {
            form.button({9.9, 1.0, 1.2, 0.5}, "prev", "prev");
        }
        if (BuildingCache::MAX_OPTIONS * (page_nr + 1) < total) {
            form.button({11.2, 1.0, 1.2, 0.5}, "next", "next");
        }
    }
    // Up to eight entries fill one column, which is moved to x = 4; from nine on the columns start
    // at the left edge. With at least nine shown, entry 10, counted from 0, lands in column 1, row
    // 2, at x = 4 and y = 4.5.
    const double left = last - first < 9 ? 4 : 0;
    for (int option = first; option < last; ++option) {
        const int shown = option - first;
        const int column = shown / 8;
        const int row = shown % 8;
        form.button({left + 4.0 * column, 2.5 + row, 4, 0.5}, "selection", options[option]);
    }
    return form;
}

void BuildChest::select_building(Form& form, Pos pos, NodeMeta& meta, const std::string& key) {
    meta.set_string("building_name", key);
    // This must come before the replacements are stored below, since get_start_pos empties the
    // sign's list when it succeeds.
    const auto start = get_start_pos(pos);
    const auto building = cache.find(key);
    // The position alone is not enough: the building is looked up in the cache again and must
    // still have a size before its table is drawn.
    if (std::holds_alternative<Pos>(start) && building && building->has_size()) {
        form.append(show_size_data(key));
        ReplacementList list;
        plandrel_.realtest_replace(list);
        plandrel_.apply_global_replacements(list);
        sign_meta::set_replacements(meta, list);
        form.append(replacements_get_list_formspec(pos, true, &meta, "", key, meta.get_int("replace_row")));
    } else if (const auto* fault = std::get_if<std::string>(&start)) {
        form.label({0.3, 2.5}, "Error reading building data:").label({0.3, 3.0}, *fault);
    } else {
        form.label({0.3, 2.5}, "Error reading building data.");
    }
}

std::optional<Form> BuildChest::get_formspec_group_replacement(Pos pos, const Fields& fields,
                                                               Form form) const {
    struct GroupPage {
        std::string_view field, group, selection;
    };
    constexpr GroupPage pages[] = {
        {"set_wood", "wood", "wood_selection"},
        {"set_farming", "farming", "farming_selection"},
        {"set_roof", "roof", "roof_selection"},
    };
    // The first of the three fields with a value decides the page. A field that is present but
    // empty counts as not asked for.
    for (const auto& [field, group, selection] : pages) {
        const std::string value = fields.get(field);
        if (value.empty()) {
            continue;
        }
        if (field == "set_wood") {
            form.label({0.3, 2.2}, "Select replacement for " + value + ".");
            form.label({0.3, 2.6}, "Trees, saplings and other blocks will be replaced accordingly as well.");
        } else if (field == "set_farming") {
            form.label({0.3, 2.2}, "Select the fruit the farm is going to grow:");
        } else {
            form.label({0.3, 2.2}, "Select a roof type for the house:");
        }
        // This field lies outside the visible form and carries the material being replaced. It
        // comes back with the player's choice, where act_on_input reads it as the old type.
        form.field({-20, -20, 0.1, 0.1}, field, "", value);
        return form.append(replacements_get_group_list_formspec(pos, group, selection));
    }
    return std::nullopt;
}

// The two questions, abort and save, take the place of the project page while their field is in
// the input. Nothing of them is stored, so an answer such as "no_abort", which no branch of
// act_on_input handles, simply brings the project page back.
Form BuildChest::project_pages(Pos pos, const NodeMeta& meta, const Fields& fields) const {
    Form form;
    if (fields.has("abort_project")) {
        form.label({0.3, 2.5}, "Abort this project and select a new one?");
        form.button({2, 3.5, 2, 0.5}, "yes_abort_project", "Yes").button({5, 3.5, 2, 0.5}, "no_abort", "No");
        return form;
    }
    if (fields.has("save_file_as")) {
        const Pos start = sign_meta::pos(meta, "start_pos").value_or(pos);
        const Pos end = sign_meta::pos(meta, "end_pos").value_or(pos);
        form.label({0.3, 2.5}, "Save the current building as..");
        // The first corner is sent at the sign's height, and the depth goes separately as yoff.
        // For a sign at y = 10 and a start at y = 8, the fields hold a corner at y = 10 and a yoff
        // of -2.
        form.field({40, 40, 0.1, 0.1}, "save_as_p1", "", position_text({start.x, pos.y, start.z}));
        form.field({40, 40, 0.1, 0.1}, "save_as_p2", "", position_text(end));
        form.field({40, 40, 0.1, 0.1}, "save_as_yoff", "", std::to_string(start.y - pos.y));
        form.label({0.3, 3.5}, "New filename:");
        form.field({3, 3.8, 5, 0.5}, "save_as_filename", "", short_name(meta.get_string("building_name")));
        form.button({3, 5, 2, 0.5}, "no_abort", "Abort").button({6, 5, 2, 0.5}, "save_as", "Save");
        return form;
    }
    if (sign_state(meta) == SignState::project) {
        form.button({0.3, 2.3, 4, 0.5}, "proceed_with_scaffolding", "Check project status/update");
        form.button({4.5, 2.3, 4, 0.5}, "restore_backup", "Restore original landscape");
        form.button({0.3, 3.0, 4, 0.5}, "show_materials", "Show materials used");
        form.button({4.5, 3.0, 4, 0.5}, "save_file_as", "Save current building as..");
    } else {
        form.button({0.3, 2.3, 4, 0.5}, "restore_backup", "Check landscape restauration state/update");
        form.button({4.5, 2.3, 4, 0.5}, "proceed_with_scaffolding", "Switch back to planned project");
        form.button({8.7, 2.3, 4, 0.5}, "show_materials", "Show materials used");
        form.button({0.3, 3.0, 4, 0.5}, "abort_project", "Abort this project and select new");
        form.button({4.5, 3.0, 4, 0.5}, "save_file_as", "Save current building as..");
    }
    form.label({0.3, 3.7}, "Materails needed to complete project:");
    form.label({6.5, 3.7}, fmt::format("{} blocks need to be digged/removed", meta.get_int("nodes_to_dig")));
    form.list(node_inventory(pos), "needed", {0.3, 4.3}, {8, 6});
    return form;
}

void BuildChest::abort_project_remove_indicators(const NodeMeta& meta) {
    const auto start = sign_meta::pos(meta, "start_pos");
    const auto end = sign_meta::pos(meta, "end_pos");
    if (!start || !end) {
        return;
    }
    const Area box = Area::between(*start, *end);
    // The size is checked before loading, so that corners far apart do not pull a huge area into
    // memory. Such a box, above 4194304 nodes, keeps its marks.
    if (box.volume() > max_save_nodes) {
        return;
    }
    world.load_area(box);
    for (const Pos found : world.find_nodes_in_area(box, {"plandrel:dig_here", "plandrel:support_setup"})) {
        world.set_node(found, "air");
    }
}

void BuildChest::settle_building_key(NodeMeta& meta) const {
    const std::string key = meta.get_string("building_name");
    const std::string settled = cache.current_key(key);
    if (settled == key) {
        return;
    }
    meta.set_string("building_name", settled);
    // The path down the menu ends in the same key.
    std::vector<std::string> path = sign_meta::path(meta);
    // Were only the name changed, the path would still end in the old key, and menu_options looks
    // up exactly that last text when a level has no children.
    if (!path.empty() && path.back() == key) {
        path.back() = settled;
        sign_meta::set_path(meta, path);
    }
}

// The steps depend on their order: the right to use the sign is settled first, then an old key is
// brought up to date, then the building is read, and only then does the input act. The form is
// rebuilt last, from the changed metadata.
void BuildChest::on_receive_fields(Pos pos, const Fields& in, Player& player) {
    // An answer can arrive after the sign has been dug or replaced, and the position would then
    // belong to another node.
    if (world.node(pos).name() != "plandrel:build") {
        return;
    }
    NodeMeta& meta = world.meta(pos);
    const std::string& name = player.player_name();
    const std::string owner = meta.get_string("owner");
    // Refusal takes both conditions: someone other than the owner may still use the sign where
    // protection lets them build. A sign without an owner goes to the first player whose input
    // arrives.
    if (!owner.empty() && owner != name && world.is_protected(pos, name)) {
        player.send_chat("Sorry. This construction sign belongs to " + owner + " and only " +
                         "accepts input from its owner or other players who can build here.");
        return;
    }
    if (owner.empty()) {
        meta.set_string("owner", name);
    }
    settle_building_key(meta);
    const std::string building_name = meta.get_string("building_name");
    if (const auto building = cache.find(building_name);
        !building_name.empty() && (!building || !building->has_size())) {
        cache.read_building(building_name);
    }
    // A copy, because acting on the input removes and adds entries that decide which page is shown
    // next.
    Fields fields = in;
    act_on_input(pos, meta, fields, player);
    show_sign_form(pos, meta, player, fields);
}

// One input does one thing: the branches form a single chain, and the first field that matches
// hides the later ones. Input that matches no branch changes nothing here, and the page is still
// rebuilt.
void BuildChest::act_on_input(Pos pos, NodeMeta& meta, Fields& fields, Player& player) {
    const auto key_of_row = [&] { return cache.find(meta.get_string("building_name")); };
    if (fields.has("back")) {
        if (!meta.get_string("preview").empty()) {
            meta.set_string("preview", "");
            return;
        }
        std::vector<std::string> path = sign_meta::path(meta);
        if (!path.empty()) {
            path.pop_back();
        }
        sign_meta::set_path(meta, path);
        // Without a name the sign no longer counts as having a chosen building, so the next page
        // is the menu level above.
        meta.set_string("building_name", "");
        meta.set_int("replace_row", 0);
        meta.set_int("page_nr", 0);
        meta.set_string("saved_as_filename", "");
    } else if (const auto selection = fields.find("selection")) {
        // Only what the level offers, so that no input can make a path of its own.
        std::vector<std::string> path = sign_meta::path(meta);
        const std::vector<std::string> options = menu_options(cache, path);
        // A building's own level offers its key again, so the same selection could be added to the
        // path repeatedly. The depth limit ends that at 32 entries.
        if (path.size() < max_path_depth &&
            std::find(options.begin(), options.end(), *selection) != options.end()) {
            path.push_back(*selection);
            sign_meta::set_path(meta, path);
        }
    } else if (fields.has("prev")) {
        meta.set_int("page_nr", std::max(0, meta.get_int("page_nr") - 1));
    } else if (fields.has("next")) {
        const auto options = menu_options(cache, sign_meta::path(meta));
        // Adding MAX_OPTIONS - 1 rounds the division up, so one option more than a full page makes
        // two pages. An empty level still counts as one, which keeps the last page number at 0 or
        // above.
        const int pages = std::max(1, static_cast<int>((options.size() + BuildingCache::MAX_OPTIONS - 1) /
                                                       BuildingCache::MAX_OPTIONS));
        meta.set_int("page_nr", std::min(meta.get_int("page_nr") + 1, pages - 1));
    } else if (const auto table = fields.find("build_chest_replacements")) {
        const TableEvent event = parse_table_event(*table);
        // A row is stored when the event can be read and the sign's building is in the cache; row
        // 0 and below mean no selection.
        if (event.type != TableEvent::Type::invalid && event.row > 0 && key_of_row()) {
            meta.set_int("replace_row", event.row);
        }
    } else if (fields.has("store_replacement") && !fields.get("replace_row_with").empty() &&
               !fields.get("replace_row_material").empty()) {
        replacements_apply(pos, &meta, fields.get("replace_row_material"), fields.get("replace_row_with"),
                           "");
    } else if (fields.has("replace_rest_with_air")) {
        replacements_replace_rest_with_air(pos, meta);
    } else if (fields.has("wood_selection") || fields.has("farming_selection") ||
               fields.has("roof_selection")) {
        struct Choice {
            std::string_view selection, group, material;
        };
        constexpr Choice choices[] = {{"wood_selection", "wood", "set_wood"},
                                      {"farming_selection", "farming", "set_farming"},
                                      {"roof_selection", "roof", "set_roof"}};
        for (const auto& [selection, group, material] : choices) {
            if (fields.has(selection)) {
                replacements_apply_for_group(pos, &meta, group, fields.get(selection), fields.get(material),
                                             "");
                // Left in place, the old material would make get_formspec_group_replacement open
                // the same group page again instead of the table with the change.
                fields.values.erase(std::string(material));
                break;
            }
        }
    } else if (fields.has("proceed_with_scaffolding")) {
        proceed_with_scaffolding(pos, meta, player);
    } else if (fields.has("restore_backup")) {
        restore_landscape(meta, player.player_name(), false, pos);
    } else if (fields.has("yes_abort_project")) {
        // The marks go first, while the sign is still a project. Clearing the backup is what ends
        // that state in sign_state; the building name and path stay, so the player returns to the
        // chosen building and not to the top of the menu.
        abort_project_remove_indicators(meta);
        meta.set_string("backup", "");
    } else if (fields.has("set_end_pos")) {
        set_end_pos(pos, player.player_name());
    } else if (fields.has("set_start_pos")) {
        if (const auto fault = set_start_pos(pos, player.player_name())) {
            // The fault travels in the fields to the page built right after this input, and is not
            // kept in the metadata.
            fields.values["error_msg"] = *fault;
        }
    } else if (fields.has("abort_set_start_pos")) {
        // Only the start mark is dropped. The end mark stays, so the player can choose another
        // start for the same end.
        if (const auto mark = end_pos_list.find(player.player_name()); mark != end_pos_list.end()) {
            mark->second.start.reset();
        }
    } else if (fields.has("save_as")) {
        save_as(pos, meta, fields, player);
    }
}

// Also serves as the way back from a restoration, which is why is_restore is cleared before
// anything can return. Each later step assumes the one before it: a known box, the right to build
// in all of it, a backup, and then the placement.
void BuildChest::proceed_with_scaffolding(Pos pos, NodeMeta& meta, Player& player) {
    meta.set_int("is_restore", 0);
    const std::string key = meta.get_string("building_name");
    const auto start = sign_meta::pos(meta, "start_pos");
    const auto end = sign_meta::pos(meta, "end_pos");
    std::shared_ptr<const CachedBuilding> building = cache.find(key);
    if (building && !building->has_size()) {
        building = cache.read_building(key);
    }
    if (!building || !building->has_size() || !start || !end) {
        return;
    }
    // The whole box is tested, not just the sign's position, as a building can reach over a border
    // from ground the player may use.
    if (world.is_area_protected(Area::between(*start, *end), player.player_name())) {
        player.send_chat("This building would reach into land that is protected against you.");
        return;
    }
    backup_landscape(meta, *start, *end, player.player_name(), false);
    // A refused or failed backup leaves the land as it is.
    if (meta.get_string("backup").empty()) {
        return;
    }
    const bool direct = places_directly(player.player_name());
    // Scaffolding leaves the existing metadata alone here. The clearing also has to follow the
    // backup, which is taken while the land is still as it was.
    if (direct) {
        // A chest that the building places would keep what the land's chest held.
        plandrel_.node_meta.clear_meta(*start, *end);
    }
    const auto fault = plandrel_.building_placement.place_building_from_file_or_cache({
        .start_pos = {.x = start->x, .y = start->y, .z = start->z},
        .end_pos = *end,
        .building_name = key,
        .replacement_list = replacements_get_current(&meta, "").value_or(ReplacementList{}),
        .rotate = meta.get_string("rotate"),
        .axis = building->record->axis,
        .mirror = false,
        .no_plotmarker = true,
        .keep_ground = false,
        .scaffolding_only = !direct,
        .plotmarker_pos = pos,
        .binfo = building->record,
    });
    // A failed placement is reported, but the backup stays in the metadata, so the sign remains a
    // project and still offers to restore the landscape.
    if (fault) {
        player.send_chat("Error: " + *fault);
    }
}

void BuildChest::show_sign_form(Pos pos, NodeMeta& meta, Player& player, const Fields& fields) {
    // Built before anything is stored, as main_page may itself change the metadata. The same text,
    // with the sign's position added outside the visible form, is then both kept in the sign and
    // sent to the player.
    Form form = main_page(pos, player, fields);
    form.field({20, 20, 0.1, 0.1}, "pos2str", "Pos", position_text(pos));
    meta.set_string("formspec", form.text());
    // One sign is remembered for each player, so opening a second sign replaces the first.
    shown_sign_.insert_or_assign(player.player_name(), pos);
    player.show_form(std::string(form_name), form);
}

}  // namespace tessalune::plandrel
