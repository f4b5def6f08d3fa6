/*
 * Runs a server inside the calling process and lets the caller drive its time, its players and its
 * land. Each server is made in `start`, which the constructor and both kinds of restart go through
 * with the same options and folder, so a new server finds the world that the last one left on
 * disk. The log, the faults not yet taken and the protected areas belong to the harness and
 * outlive a restart. Players do not, and references into the old server end with it.
 */
#include "tools/harness/harness.h"

#include "engine/objects/dropped_item.h"

namespace tessalune {

Harness::Harness(std::vector<PackageEntry> packages, const HarnessOptions& options, Log::Sink log)
    : options_{.packages = std::move(packages),
               .settings = options.settings,
               .seed = options.seed,
               .terrain = options.terrain,
               .singleplayer = !options.multiplayer,
               .admin = options.admin,
               .clock = Clock::Mode::simulated} {
    // The lambda shares ownership of the recent lines and does not capture `this`, so a thread
    // that logs does not reach through the harness.
    options_.log = [recent = recent_log_, log = std::move(log)](LogLevel level, std::string_view line) {
        {
            // The inner block releases the lock before the caller's sink runs. A sink may
            // therefore call `take_log` without a deadlock, but this lock does not keep two
            // threads out of the sink.
            const std::lock_guard lock(recent->mutex);
            if (recent->lines.size() == kept_log_lines) {
                recent->lines.pop_front();
            }
            recent->lines.push_back({level, std::string(line)});
        }
        if (log) {
            log(level, line);
        }
    };
    // The temporary folder is a member declared before the server, so it lasts through restarts
    // and is removed after the server is destroyed.
    options_.folder = options.folder ? *options.folder : temporary_.emplace().path();
    start();
}

void Harness::start() {
    // Faults of the old server are fetched while it still exists and put back, so the next
    // `take_faults` returns them. On the first start there is no server to ask.
    if (server_) {
        faults_ = take_faults();
    }
    // The old server must be gone before the new one opens the same folder; assigning the new one
    // directly would have both alive at once.
    server_.reset();
    players_.clear();
    server_ = std::make_unique<Server>(options_);
    // Added anew to each server. The claims are looked up at each query, so `protect` works at any
    // time. Where claims of two owners overlap, both are refused, since one foreign claim is
    // enough.
    server_->world.protection.add([this](Pos pos, const std::string& name) {
        const bool is_claimed =
            std::any_of(protected_areas_.begin(), protected_areas_.end(),
                        [&](const auto& claim) { return claim.first.contains(pos) && claim.second != name; });
        return is_claimed ? Protection::refused : Protection::pass;
    });
    // After the packages have placed a new player, and before they welcome them.
    server_->players.on_new.add(
        [this](Player& player) { player.set_position(arrival_.value_or(player.position())); });
}

int Harness::step(double seconds) {
    // Rounds to the nearest whole step, so a time under half a step runs none, and a negative time
    // counts as zero.
    const int steps = std::max(0, round_to_int(seconds * steps_per_second));
    for (int count = 0; count < steps; ++count) {
        for (SimulatedPlayer& player : players_) {
            // A player kicked during a step stays connected until the next one is about to run.
            // They remain in the list, so references to them stay good.
            if (player.was_kicked() && player.is_connected()) {
                leave(player);
            }
        }
        server_->step();
    }
    return steps;
}

bool Harness::step_until(const std::function<bool()>& condition, double max_seconds) {
    // The condition is asked before each step and once more at the end. When it ends the loop it
    // is asked twice running, so it must not use up what it looks at, as a call to `take_log`
    // would.
    for (double waited = 0; waited < max_seconds && !condition(); waited += step_seconds) {
        step();
    }
    return condition();
}

void Harness::restart_after(std::int64_t seconds_away) {
    server_->shut_down();
    // The time adds up, because each new server starts from these options: restarts after 60 and
    // then 30 seconds give 90.
    options_.simulated_time_away += seconds_away;
    start();
}

void Harness::crash_and_restart() {
    start();
}

SimulatedPlayer& Harness::join(const std::string& name, std::optional<Vec3> position) {
    // Must be set before the player is constructed, since the hook in `start` reads it while a new
    // player joins. The move afterwards also covers a player whom the world already knows.
    arrival_ = position;
    SimulatedPlayer& joined = players_.emplace_back(*server_, name);
    joined.move_to(position.value_or(joined->position()));
    return joined;
}

void Harness::leave(SimulatedPlayer& player) {
    server_->leave(player.player());
}

SimulatedPlayer& Harness::player(const std::string& name) {
    for (SimulatedPlayer& player : players_) {
        if (player.is_connected() && player->player_name() == name) {
            return player;
        }
    }
    throw Error("no player named \"{}\" is in the game", name);
}

Node Harness::node(Pos pos) {
    server_->world.generate_area({pos, pos});
    return server_->world.node(pos);
}

NodeMeta& Harness::meta(Pos pos) {
    server_->world.generate_area({pos, pos});
    return server_->world.meta(pos);
}

void Harness::set_node(Pos pos, std::string_view name, int param2) {
    // Unlike `fill`, this also makes the land one node around the position.
    server_->world.generate_area(Area::around(pos, 1));
    server_->world.set_node(pos, name, param2);
}

void Harness::fill(const Area& area, std::string_view name) {
    const ContentId id = server_->content.id(name);
    server_->world.generate_area(area);
    VoxelBuffer buffer = server_->world.read_buffer(area);
    for (const Pos pos : area) {
        buffer.set(pos, id);
    }
    server_->world.write_buffer(buffer);
}

std::map<std::string, int> Harness::count(const Area& area) {
    server_->world.generate_area(area);
    std::vector<int> by_id(server_->content.id_count());
    for (const Pos pos : area) {
        ++by_id[server_->world.map().voxel(pos).id];
    }
    std::map<std::string, int> by_name;
    for (std::size_t id = 0; id < by_id.size(); ++id) {
        if (by_id[id] > 0) {
            // Adds instead of assigning, so ids that share a name are summed. A name with no nodes
            // is left out of the result.
            by_name[server_->content.node(static_cast<ContentId>(id)).name] += by_id[id];
        }
    }
    return by_name;
}

ObjectRef Harness::spawn(std::string_view name, Vec3 position, const Value& state) {
    server_->world.generate_area(Area::around(position.rounded(), 1));
    return server_->objects.add_entity(name, position, state);
}

void Harness::protect(const Area& area, const std::string& owner) {
    protected_areas_.emplace_back(area, owner);
}

std::vector<ObjectRef> Harness::entities(std::string_view name) const {
    std::vector<ObjectRef> found = server_->objects.all();
    std::erase_if(found, [&](const ObjectRef& object) {
        return object->as_player() || (!name.empty() && object->entity_name() != name);
    });
    return found;
}

int Harness::dropped(std::string_view item) const {
    int total = 0;
    for (const ObjectRef& object : entities(DroppedItem::name)) {
        const ItemStack& stack = object.as<DroppedItem>()->item();
        // Counts items, not objects: stacks of 3 and 5 give 8.
        total += stack.name() == item ? stack.count() : 0;
    }
    return total;
}

ItemStack Harness::craft(const std::vector<RecipeRow>& rows) const {
    // Starting at 1 keeps the width above zero even when there are no rows or all are empty.
    std::size_t width = 1;
    for (const RecipeRow& row : rows) {
        width = std::max(width, row.cells.size());
    }
    std::vector<ItemStack> grid;
    for (const RecipeRow& row : rows) {
        grid.insert(grid.end(), row.cells.begin(), row.cells.end());
        // Pads a short row on the right to the widest one: with a width of 3, a first row of 2
        // cells grows the grid from 2 to 2 + 3 - 2 = 3.
        grid.resize(grid.size() + width - row.cells.size());
    }
    return server_->recipes.craft(grid, static_cast<int>(width)).output;
}

std::vector<std::string> Harness::take_faults() {
    for (std::string& fault : server_->guard.take_faults()) {
        faults_.push_back(std::move(fault));
    }
    return std::exchange(faults_, {});
}

std::vector<LogLine> Harness::take_log() {
    // One lock covers both the moving and the clearing, so no line can arrive in between and be
    // lost.
    const std::lock_guard lock(recent_log_->mutex);
    std::vector<LogLine> lines(std::make_move_iterator(recent_log_->lines.begin()),
                               std::make_move_iterator(recent_log_->lines.end()));
    recent_log_->lines.clear();
    return lines;
}

}  // namespace tessalune
