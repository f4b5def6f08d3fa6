// A part of the world saved as a new building with two signs: one behind the building marks its end, one in
// front of it its start, and the start sign's dialog asks for the height, the burial and the file's name.
#include <algorithm>
#include <cmath>

#include "engine/core/text.h"
#include "engine/world/world.h"
#include "mods/plandrel/build_chest.h"
#include "mods/plandrel/plandrel.h"
#include "mods/plandrel/sign_meta.h"

namespace tessalune::plandrel {
namespace {

// Limits the name as typed; the depth and turn that save_as appends are not counted.
constexpr std::size_t max_file_name = 128;

bool same_place(Pos a, Pos b) {
    return a == b;
}

/// The corners of the box between the two signs, without the signs' own rows.
struct SaveBox {
    // p1 comes from the start sign and p2 from the end sign. They are not sorted, so either may
    // hold the larger coordinate.
    Pos p1, p2;
    // Counted in nodes with both ends included. Width runs along the front of the building, depth
    // from one sign towards the other.
    int width = 0, depth = 0, height = 0;
};

// Needs mark.start to be set, which both callers check first. With the start sign at (10, 5, 20)
// and the end sign at (4, 9, 8), turned 0, z shrinks to 19 and 9, giving width 7, depth 11 and
// height 5. The signs' own x columns stay part of the box.
SaveBox box_between(const EndMark& mark) {
    SaveBox box{.p1 = mark.start->pos, .p2 = mark.end.pos};
    box.height = std::abs(box.p1.y - box.p2.y) + 1;
    const auto shrink = [](int& a, int& b) {
        if (a > b) {
            --a;
            ++b;
        } else {
            ++a;
            --b;
        }
    };
    // The end sign's turn alone decides the axis, because set_start_pos has made sure that a start
    // sign turned 0 to 3 faces the opposite way.
    if (mark.end.param2 == 0 || mark.end.param2 == 2) {
        shrink(box.p1.z, box.p2.z);
        box.width = std::abs(box.p1.x - box.p2.x) + 1;
        box.depth = std::abs(box.p1.z - box.p2.z) + 1;
    } else {
        shrink(box.p1.x, box.p2.x);
        box.depth = std::abs(box.p1.x - box.p2.x) + 1;
        box.width = std::abs(box.p1.z - box.p2.z) + 1;
    }
    return box;
}

bool allowed_file_name(std::string_view name) {
    // Without a slash among the allowed characters, the name stays a single element of a path.
    return !name.empty() && name.size() <= max_file_name && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

/// A whole number of at most a few digits; nothing for anything else.
std::optional<int> small_number(std::string_view text) {
    const std::string trimmed(trim(text));
    // Seven characters, sign included, keep the number below ten million, so adding it to a
    // coordinate cannot overflow before save_as checks the limits.
    return trimmed.size() <= 7 ? parse_int(trimmed) : std::nullopt;
}

}  // namespace

// The cases run from the most specific to the general: this sign is the player's end, this sign is
// the start, another sign is the start, an error is to be shown, and last the instructions. The
// marks are kept per player, so two players looking at one sign can see different pages.
Form BuildChest::update_formspec_save_building(Form form, const NodeMeta& /*meta*/, const Actor& player,
                                               const Fields& fields, Pos pos) const {
    const auto mark = end_pos_list.find(player.player_name());
    if (mark != end_pos_list.end() && same_place(mark->second.end.pos, pos)) {
        form.label({0.3, 2.5}, "This construction sign marks the end position of your building. Please put");
        form.label({0.3, 2.9},
                   "another construction sign in front of your building and save it with that sign.");
        return form.button({0.3, 3.6, 2, 0.5}, "back", "Back");
    }
    // save_dialog reads the start mark without checking it, so it may be reached only through this
    // condition.
    if (mark != end_pos_list.end() && mark->second.start && same_place(mark->second.start->pos, pos)) {
        return save_dialog(std::move(form), mark->second);
    }
    if (mark != end_pos_list.end() && mark->second.start) {
        form.label({0.3, 2.5}, "You have selected another construction sign as start position.");
        form.button({0.3, 3.2, 2, 0.5}, "back", "Back");
        return form.button({2.6, 3.2, 3.5, 0.5}, "abort_set_start_pos", "Reset start position");
    }
    if (const auto error = fields.find("error_msg")) {
        form.label({0.3, 2.5}, "Error while trying to set the start position:");
        form.text_area({0.3, 3.0, 12, 2}, "error_msg", "", *error);
        return form.button({0.3, 5.5, 2, 0.5}, "back", "Back");
    }
    form.label({0.3, 2.3}, "First, let us assume that you are facing the front of this construction sign.");
    form.label({0.3, 3.0},
               "Are you looking at the BACKSIDE of your building, and does said backside stretch");
    form.label({0.3, 3.4}, "to the right and in front of you? Then click on the button below:");
    form.button({0.3, 4.0, 6, 0.5}, "set_end_pos", "Set this position as new end position");
    form.label({0.3, 5.0}, "Have you set the end position with another construction sign using the method");
    form.label({0.3, 5.4}, "above in the meantime? And are you now looking at the FRONT of your building,");
    form.label({0.3, 5.8}, "which streches in front of you and to the right? Then click on Proceed:");
    form.button({0.3, 6.4, 6, 0.5}, "set_start_pos", "Proceed with saving");
    form.label({0.3, 7.4}, "If this confuses you, you can also abort the process.");
    return form.button({0.3, 8.0, 2, 0.5}, "back", "Abort");
}

Form BuildChest::save_dialog(Form form, const EndMark& mark) const {
    const SaveBox box = box_between(mark);
    // These two fields sit far away from the rest of the dialog and carry the corners back with
    // the form. save_as works the corners out again and goes on only if both match.
    form.field({40, 40, 0.1, 0.1}, "save_as_p1", "", position_text(box.p1));
    form.field({40, 40, 0.1, 0.1}, "save_as_p2", "", position_text(box.p2));
    form.label({0.3, 2.2}, "How high is your building? This does *not* include the height offset below. The");
    form.label({0.3, 2.6},
               "default value is calculated from the height difference between start and end position.");
    form.label({0.3, 3.1}, "Total height of your building:");
    form.field({5, 3.1, 1.5, 0.5}, "save_as_height", "", std::to_string(box.height));
    form.label({0.3, 3.8},
               "The hight offset sets how deep your building will be burried in the ground. Examples:");
    form.label({0.3, 4.2},
               "A value of -4 will include a cellar which extends 4 nodes below this construction sign.");
    form.label({0.3, 4.6}, "A value of -1 will include the floor below the sign, but no cellar.");
    form.label({0.3, 5.0}, "A positive value will make your building float in the air.");
    form.label({0.3, 5.5}, "Add height offset:");
    form.field({5, 5.5, 1.5, 0.5}, "save_as_yoff", "", "0");
    form.label({0.3, 6.2},
               "Without the changes entered in the input form above, your building will extend from");
    form.label({0.3, 6.6},
               fmt::format("{} to {} and span a volume of {} (width) x {} (depth) x {} (height)",
                           position_text(box.p1), position_text(box.p2), box.width, box.depth, box.height));
    form.label({0.3, 7.2}, "Please enter a descriptive filename. Allowed charcters: a-z, A-Z, 0-9, -, _, .");
    form.label({0.3, 7.7}, "Save schematic as:");
    form.field({3.5, 7.7, 5, 0.5}, "save_as_filename", "", "");
    form.button({0.3, 8.6, 2, 0.5}, "abort_set_start_pos", "Abort");
    return form.button({3.5, 8.6, 3.5, 0.5}, "save_as", "Save building now");
}

// A new end mark replaces the player's whole entry, so a start chosen earlier is dropped and has
// to be set again. Nothing changes if the node is not loaded or is no longer a construction sign.
void BuildChest::set_end_pos(Pos pos, const std::string& player_name) {
    const auto node = world.loaded_node(pos);
    if (node && node->is("plandrel:build")) {
        end_pos_list.insert_or_assign(player_name, EndMark{.end = {pos, node->param2}});
    }
}

// Returns the message for the player, or nothing on success. The start is stored only after every
// check has passed, so a failed attempt leaves an earlier start in place.
std::optional<std::string> BuildChest::set_start_pos(Pos pos, const std::string& player_name) {
    const auto mark = end_pos_list.find(player_name);
    if (mark == end_pos_list.end()) {
        return "Please mark the end position of your building first!";
    }
    const auto node = world.loaded_node(pos);
    if (!node || !node->is("plandrel:build")) {
        return "A strange error happened.";
    }
    const SignMark start = {pos, node->param2};
    const Pos s = start.pos;
    const Pos e = mark->second.end.pos;
    if (start.param2 >= 0 && start.param2 <= 3) {
        // The opposite of each turn: a start sign turned 0 needs an end sign turned 2, and one
        // turned 1 needs 3.
        constexpr int facing_end[] = {2, 3, 0, 1};
        if (mark->second.end.param2 != facing_end[start.param2]) {
            return "One construction sign needs to point to the front of your building, and the other one to "
                   "the "
                   "backside. This does not seem to be the case.";
        }
        // Seen from the start sign, the end has to lie ahead and to one fixed side. For a start
        // turned 0 both x and z must grow: from (0, 0) an end at (6, 10) fits, one at (-6, 10)
        // does not. Equal values pass here and get their own message below.
        const bool wrong_side = (start.param2 == 2 && (s.x < e.x || s.z < e.z)) ||
                                (start.param2 == 3 && (s.x < e.x || s.z > e.z)) ||
                                (start.param2 == 0 && (s.x > e.x || s.z > e.z)) ||
                                (start.param2 == 1 && (s.x > e.x || s.z < e.z));
        if (wrong_side) {
            return "The end position does not fit to the orientation of this construction sign.";
        }
    }
    // Equal values on the axis between the signs would make box_between push the corners past each
    // other: 5 and 5 would become 6 and 4. These two checks also hold for signs with a turn
    // outside 0 to 3.
    if (s.x == e.x) {
        return "Start- and end position share the same x value.";
    }
    if (s.z == e.z) {
        return "Start- and end position share the same z value.";
    }
    mark->second.start = start;
    return std::nullopt;
}

// Checks the whole request before it changes anything: the corners, the name, then the size. The
// sign's metadata, the player's marks and the cache are touched only once the schematic has been
// written.
void BuildChest::save_as(Pos pos, NodeMeta& meta, const Fields& fields, Player& player) {
    const auto p1_sent = read_position_text(fields.get("save_as_p1"));
    const auto p2_sent = read_position_text(fields.get("save_as_p2"));
    if (!p1_sent || !p2_sent || !fields.has("save_as_filename")) {
        return;
    }
    // Only the corners that this sign's form offered: from its project, or from the player's marks.
    std::optional<std::pair<Pos, Pos>> offered;
    if (sign_state(meta) == SignState::project || sign_state(meta) == SignState::restoration) {
        const auto start = sign_meta::pos(meta, "start_pos");
        const auto end = sign_meta::pos(meta, "end_pos");
        if (start && end) {
            // The stored start gives x and z, but the height is that of the sign: with the sign at
            // y 12, a stored (3, 8, 5) becomes (3, 12, 5).
            offered.emplace(Pos{start->x, pos.y, start->z}, *end);
        }
    } else if (const auto mark = end_pos_list.find(player.player_name());
               mark != end_pos_list.end() && mark->second.start && mark->second.start->pos == pos) {
        const SaveBox box = box_between(mark->second);
        offered.emplace(box.p1, box.p2);
    }
    if (!offered || offered->first != *p1_sent || offered->second != *p2_sent) {
        return;
    }
    const std::string name = fields.get("save_as_filename");
    if (!allowed_file_name(name)) {
        player.send_chat(
            "That file name was refused. A name may hold only the letters a-z and A-Z, the digits "
            "0-9, \"-\", \"_\" and \".\".");
        return;
    }
    Pos p1 = *p1_sent;
    Pos p2 = *p2_sent;
    if (fields.has("save_as_height")) {
        const auto height = small_number(fields.get("save_as_height"));
        // A height equal to the offered one leaves p2 alone, which matters when the end sign
        // stands lower than the start. Any other height is counted upwards from p1: with p1.y at
        // 5, a height of 8 puts p2.y at 12. Text that is not a number keeps the offered height.
        if (height && *height != std::abs(p1.y - p2.y) + 1) {
            p2.y = p1.y + *height - 1;
        }
    }
    int depth = 0;
    if (fields.has("save_as_yoff")) {
        const int offset = small_number(fields.get("save_as_yoff")).value_or(0);
        // Comes after the height, so that the height counts from the sign's level and the cellar
        // is added to it. With p1.y 5, height 8 and offset -4, p2.y stays 12 and p1.y drops to 1,
        // twelve layers in all, and depth becomes 4.
        p1.y += offset;
        depth = -offset;
    }
    const Area box = Area::between(p1, p2);
    const Pos size = box.size();
    // Tested on the final corners, since the typed height and offset may have moved them. The
    // volume comes last and is worked out only when each side is within its limit, which keeps the
    // product small.
    if (std::abs(p1.y) > world_limit || std::abs(p2.y) > world_limit || size.x > max_save_side ||
        size.y > max_save_side || size.z > max_save_side || box.volume() > max_save_nodes) {
        player.send_chat(
            fmt::format("This building is too large to be saved: at most {} nodes a side and {} in "
                        "all.",
                        max_save_side, max_save_nodes));
        return;
    }
    const int param2 = world.node(pos).param2;
    constexpr std::string_view turns[] = {"90", "0", "270", "180"};
    // The name carries depth and turn: "barn" with offset -4 at a sign turned 2 becomes
    // "barn_4_270". A sign with any other param2 gives the plain name.
    const std::string file_name =
        param2 >= 0 && param2 <= 3 ? fmt::format("{}_{}_{}", name, depth, turns[param2]) : name;
    // On failure the marks are still there, so the player can try again from the same sign.
    if (!plandrel_.node_meta.create_schematic_with_meta(p1, p2, file_name)) {
        player.send_chat("Saving the schematic '" + file_name + "' failed.");
        return;
    }
    meta.set_string("saved_as_filename", file_name);
    meta.set_string("p1", position_text(p1));
    meta.set_string("p2", position_text(p2));
    end_pos_list.erase(player.player_name());

    const std::string folder = info.folder.string();
    const std::size_t worlds = folder.rfind("/worlds/");
    // Skips the eight characters of "/worlds/", so "/srv/worlds/green" gives "green". A folder
    // without that part is used whole.
    const std::string world_name = worlds == folder.npos ? folder : folder.substr(worlds + 8);
    const std::string key = world_file_key(file_name);
    const std::vector<std::string> path = {"main", "worlds", world_name, "schems", file_name, key};
    // The menu entry and the stub are entered before the sign is pointed at the building and
    // before read_building asks for its key.
    cache.add_entry(path);
    cache.add_building(key, stub_building(file_name));
    // Read before the lines below rewrite the metadata from which the state is taken.
    const SignState state = sign_state(meta);
    sign_meta::set_path(meta, path);
    meta.set_string("building_name", key);
    meta.set_int("replace_row", 0);
    meta.set_int("page_nr", 0);
    if (state == SignState::project || state == SignState::restoration) {
        // The project keeps its box; the turn follows the new building, whose size the next update checks.
        if (const auto building = cache.read_building(key)) {
            const BuildingRecord& record = *building->record;
            Pos start = pos;
            // With a yoff of 1 the start stays level with the sign; with -3 it lies four nodes
            // lower. Only the rotation is taken from the placement, and if the building cannot be
            // read, the sign keeps its former one.
            start.y += record.yoff - 1;
            const SignPlacement placed =
                translate_param2_to_rotation(param2, false, start, record.size, record.rotated,
                                             record.burried, &record.orients, record.yoff);
            meta.set_string("rotate", std::to_string(placed.rotate));
        }
    } else {
        // Chosen as the menu chooses it: the box in front of this sign, for this building.
        meta.set_string("start_pos", "");
        meta.set_string("end_pos", "");
    }
    // Names the corners as saved, with the typed height and offset applied, which may differ from
    // those the dialog showed.
    player.send_chat("Created schematic '" + file_name + "'. Saved area from " + position_text(p1) + " to " +
                     position_text(p2));
}

}  // namespace tessalune::plandrel
