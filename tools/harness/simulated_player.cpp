/*
 * Turns requests such as dig, click, place and craft into calls on the server's input, and hands
 * back what came of them. Actions on nodes first build a pointed thing in aim_at, which also sees
 * to the land around the node; actions on slots go through transfer, which craft and take_in_hand
 * build on. Some methods skip the input and write straight to the player or server to set a scene:
 * move_to, grant and the stack in wield. Time moves on only where transfer steps the server to
 * wait for a form.
 */
#include "tools/harness/simulated_player.h"

#include "engine/objects/dropped_item.h"
#include "engine/physics/collision.h"
#include "engine/physics/rays.h"
#include "engine/scene/hud.h"

namespace tessalune {
namespace {

/// Some packages show a particle at every step; a long run must not keep them all.
constexpr std::size_t max_particles_kept = 10'000;

/// How long a player waits for a node's form to show: 1 s.
constexpr int form_wait_steps = 20;

// The point is the object's own position, so the way the player looks has no bearing on a punch or
// click at an object.
PointedThing aim_at_object(const ObjectRef& object) {
    return {.type = PointedThing::Type::object, .point = object->position(), .object = object};
}

}  // namespace

SlotAddress own_slot(std::string list, int index) {
    return {{.list = std::move(list)}, index};
}

SlotAddress node_slot(Pos pos, std::string list, int index) {
    return {{.owner = ListAddress::Owner::node, .pos = pos, .list = std::move(list)}, index};
}

SlotAddress detached_slot(std::string inventory, std::string list, int index) {
    return {
        {.owner = ListAddress::Owner::detached, .detached = std::move(inventory), .list = std::move(list)},
        index};
}

// Joining happens in the body, when all members are built, because the server is given this object
// as the link and whatever it sends must find the lists ready.
SimulatedPlayer::SimulatedPlayer(Server& server, const std::string& name) : server_(server) {
    player_ = server.join(name, *this).ref();
}

// Looked up afresh through the reference at each call, so no pointer to the player is kept from
// one action to the next.
Player& SimulatedPlayer::player() const {
    return *player_->as_player();
}

// The player's movement as it is now. look and hold change their part of it and send the rest back
// as it was.
Movement SimulatedPlayer::stance() const {
    return {player().position(), {}, player().yaw(), player().look_pitch(), player().controls()};
}

// The new position is set first, because follow_players comes last to catch up with where the
// players now are, with the land there already generated.
void SimulatedPlayer::move_to(Vec3 position) {
    player().set_position(position);
    server_.world.generate_area(Area::around(position.rounded(), block_size));
    server_.follow_players();
}

// Straight up or down gives no heading, so the yaw then stays as it was. A negative yaw is lifted
// by a full turn: -pi/2 becomes 3pi/2.
void SimulatedPlayer::look(Vec3 direction) {
    Movement movement = stance();
    if (direction.x != 0 || direction.z != 0) {
        movement.yaw = dir_to_yaw(direction);
        movement.yaw += movement.yaw < 0 ? 2 * pi : 0;
    }
    // Pitch counts downwards: a look along (0,-1,0) has the arcsine -pi/2 and so the pitch pi/2.
    // Normalizing keeps y within the arcsine's range.
    movement.pitch = -std::asin(direction.normalized().y);
    server_.input.move(player(), movement);
}

void SimulatedPlayer::hold(Controls keys) {
    Movement movement = stance();
    movement.controls = keys;
    server_.input.move(player(), movement);
}

// The slot is selected before the stack is set, since the stack goes to whichever slot is in hand;
// the other way round it would overwrite another one.
void SimulatedPlayer::wield(ItemStack stack) {
    server_.input.select_slot(player(), 0);
    player().set_wielded_item(std::move(stack));
}

void SimulatedPlayer::grant(const std::string& privilege) {
    server_.privileges.set(player().player_name(), privilege, true);
}

// The land is generated before the node's selection boxes are read. The face is the step from
// `under` to `above`: (0,4,0) and (0,5,0) give (0,1,0), the top. If the look misses that face, the
// point stays as at_node set it.
PointedThing SimulatedPlayer::aim_at(Pos pos, std::optional<Pos> above) {
    server_.world.generate_area(Area::around(pos, 1));
    PointedThing pointed = PointedThing::at_node(pos, above.value_or(pos.above()));
    if (const std::optional<Vec3> point = where_look_meets(pointed.under, pointed.above - pointed.under)) {
        pointed.point = *point;
    }
    return pointed;
}

// As the window aims: from the eye in first person, along the look, at the node's selection boxes.
std::optional<Vec3> SimulatedPlayer::where_look_meets(Pos pos, Pos face) const {
    const Player& player = this->player();
    const Vec3 eye = player.camera_position();
    // Far enough to pass the node, whatever the reach: the server judges that.
    const Vec3 end = eye + player.look_dir() * (distance(eye, Vec3(pos)) + 2);
    std::vector<Box> boxes;
    append_selection_boxes(boxes, server_.world.map(), pos);
    std::optional<BoxHit> nearest;
    for (const Box& box : boxes) {
        const std::optional<BoxHit> hit = intersect_box(box, eye, end);
        // A box counts only if the look enters it by the wanted face, so a look from the side
        // finds no point on the top. The share runs from 0 at the eye to 1 at the end, so the
        // smallest is the nearest.
        if (hit && hit->normal == face && (!nearest || hit->share < nearest->share)) {
            nearest = hit;
        }
    }
    return nearest ? std::optional(lerp(eye, end, nearest->share)) : std::nullopt;
}

std::optional<double> SimulatedPlayer::dig(Pos pos) {
    const PointedThing pointed = aim_at(pos, {});
    // An item with a use of its own is used by the click, as in the window, and digs nothing.
    const bool is_used = static_cast<bool>(server_.content.item(player().wielded_item().name()).on_use);
    // What the item does was read before this click, because the click may use up or change the
    // stack in hand.
    server_.input.left_click(player(), pointed);
    if (is_used) {
        return std::nullopt;
    }
    // Asked before digging, while the node still stands and the tool is as it was. The time is
    // only reported; no step is run for it.
    const std::optional<double> seconds = server_.input.dig_seconds(player(), pos);
    return server_.input.dig(player(), pos) ? seconds : std::nullopt;
}

void SimulatedPlayer::punch(Pos pos) {
    server_.input.left_click(player(), aim_at(pos, {}));
}

void SimulatedPlayer::punch(const ObjectRef& object) {
    server_.input.left_click(player(), aim_at_object(object));
}

void SimulatedPlayer::click(Pos pos, std::optional<Pos> above) {
    server_.input.right_click(player(), aim_at(pos, above));
}

void SimulatedPlayer::click(const ObjectRef& object) {
    server_.input.right_click(player(), aim_at_object(object));
}

void SimulatedPlayer::place(ItemStack stack, Pos pos) {
    wield(std::move(stack));
    // Air can be built over, so where nothing lies below, the cell itself is aimed at.
    click(server_.world.node(pos.below()).is_air() ? pos : pos.below());
}

void SimulatedPlayer::use() {
    server_.input.left_click(player(), {});
}

void SimulatedPlayer::secondary_use() {
    server_.input.right_click(player(), {});
}

// If a form never shows, the move is tried all the same and the server's answer is returned. Two
// ends in one node open it once, as the second list is then visible already.
int SimulatedPlayer::transfer(const SlotAddress& from, const SlotAddress& to, int count) {
    for (const ListAddress& list : {from.list, to.list}) {
        if (list.owner == ListAddress::Owner::node && !server_.input.visible_inventory(player(), list)) {
            server_.input.open_node(player(), aim_at(list.pos, {}).under);
            // Some nodes show their form a moment later, as a chest lifts its lid; a player waits for it.
            for (int step = 0; step < form_wait_steps && !server_.input.visible_inventory(player(), list);
                 ++step) {
                server_.step();
            }
        }
    }
    return server_.input.transfer(player(), from, to, count);
}

void SimulatedPlayer::say(std::string_view line) {
    server_.input.chat(player(), line);
}

void SimulatedPlayer::submit(std::map<std::string, std::string, std::less<>> fields) {
    // A copy, because submitting may close or replace the open form while its name is still in
    // use.
    const std::optional<OpenForm> open = *player().open_form();
    server_.input.submit(player(), open ? open->name : "", {std::move(fields)});
}

void SimulatedPlayer::respawn() {
    server_.input.respawn(player());
}

int SimulatedPlayer::count(std::string_view item) const {
    int total = 0;
    for (const ItemStack& stack : player().inventory.list("main")) {
        total += stack.name() == item ? stack.count() : 0;
    }
    return total;
}

int SimulatedPlayer::slot_of(std::string_view item) const {
    const std::vector<ItemStack>& main = player().inventory.list("main");
    for (int slot = 0; slot < int(main.size()); ++slot) {
        // An empty name asks for an empty slot, so it is tested by the stack's emptiness and not
        // by comparing names.
        if (item.empty() ? main[slot].empty() : main[slot].name() == item) {
            return slot;
        }
    }
    return -1;
}

bool SimulatedPlayer::take_in_hand(std::string_view item) {
    int slot = slot_of(item);
    if (slot < 0) {
        return false;
    }
    if (slot >= hotbar_size) {
        // A whole stack moved onto another swaps with it; an empty slot is filled from the hotbar instead.
        const int last = hotbar_size - 1;
        // For "" the stack in the last hotbar slot moves out to the empty slot, as moving an empty
        // stack would move 0 and look like a failure. That last slot does hold something: slot_of
        // returns the first empty slot, and it lay beyond the hotbar.
        if (item.empty() ? transfer(own_slot("main", last), own_slot("main", slot)) == 0
                         : transfer(own_slot("main", slot), own_slot("main", last)) == 0) {
            return false;
        }
        slot = last;
    }
    server_.input.select_slot(player(), slot);
    return true;
}

ItemStack SimulatedPlayer::craft(const std::vector<RecipeRow>& rows) {
    constexpr int grid_width = 3;
    bool is_laid = true;
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < int(rows[row].cells.size()); ++column) {
            const std::string& item = rows[row].cells[column];
            if (item.empty()) {
                continue;
            }
            // Searched anew for each cell, as laying the one before may have emptied its slot.
            const int slot = slot_of(item);
            // After the first failure nothing more is laid. The grid counts along its rows: row 1,
            // column 2 is slot 5. A row may have at most three cells, or it would run into the
            // next.
            is_laid = is_laid && slot >= 0 &&
                      transfer(own_slot("main", slot), own_slot("craft", row * grid_width + column), 1) == 1;
        }
    }
    ItemStack made = is_laid ? player().inventory.stack("craftpreview", 0) : ItemStack();
    if (!made.empty()) {
        int room = -1;
        const std::vector<ItemStack>& main = player().inventory.list("main");
        for (int slot = 0; slot < int(main.size()) && room < 0; ++slot) {
            // A stack that can take the whole result comes first, and an empty slot second. With a
            // limit of 99, a stack of 95 takes 4 more, but one of 97 is passed over.
            if (main[slot].stacks_with(made) &&
                main[slot].count() + made.count() <= server_.content.stack_max(made)) {
                room = slot;
            }
        }
        room = room >= 0 ? room : slot_of("");
        if (room < 0 || transfer(own_slot("craftpreview", 0), own_slot("main", room)) != made.count()) {
            made = {};
        }
    }
    // Runs after a failure too, so that a half-laid recipe does not get into the next one.
    for (int slot = 0; slot < player().inventory.size("craft"); ++slot) {
        if (!player().inventory.stack("craft", slot).empty()) {
            server_.input.transfer_anywhere(player(), own_slot("craft", slot), ListAddress{.list = "main"},
                                            0);
        }
    }
    return made;
}

int SimulatedPlayer::pick_up(double radius) {
    int taken = 0;
    for (const ObjectRef& object : server_.objects.all()) {
        const auto* dropped = object.as<DroppedItem>();
        if (dropped && distance(object->position(), player().position()) <= radius) {
            const std::string item = dropped->item().name();
            // The gain is measured in "main", so a stack taken only in part counts for what
            // arrived: 10 before and 14 after adds 4. The name is copied above because the punch
            // may remove the object.
            const int before = count(item);
            punch(object);
            taken += count(item) - before;
        }
    }
    return taken;
}

std::string SimulatedPlayer::form() const {
    const std::optional<OpenForm>& open = *player().open_form();
    return open ? plain_text(open->text) : "";
}

// Once the limit is reached the earliest particles stay and later ones are dropped.
void SimulatedPlayer::add_particles(EffectId, const Particles& added) {
    if (particles.size() < max_particles_kept) {
        particles.push_back(added);
    }
}

}  // namespace tessalune
