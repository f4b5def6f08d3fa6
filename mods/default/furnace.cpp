// The furnace: two nodes, cold and burning, and one timer that does all the work. However long the timer was
// away, it catches up in a few passes, each of which ends at the next event: an item done or the fuel spent.

#include <deque>

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Also what either node drops, so a burning furnace comes back as a cold one.
constexpr const char* cold_node = "default:furnace";
constexpr const char* burning_node = "default:furnace_active";
constexpr double timer_seconds = 1;
// Counted in runs of the timer, so about five seconds while the area is loaded.
constexpr int runs_between_fire_sounds = 5;
// How long a sound's id is kept for fading it out. With one sound every five seconds, up to three
// fall into this span, as at 0, 5 and 10.
constexpr double fire_sound_memory = 11;  // seconds
constexpr std::size_t fire_sounds_kept = 3;

/// One run of the timer.
struct Firing {
    Pos pos;
    // A reference, so passes change the node's slots at once. The seconds below are copies that
    // furnace_node_timer writes back after the last pass. fuel_time counts up to fuel_totaltime,
    // and a total of 0 means that nothing burns.
    Inventory& inventory;
    // Seconds, as in the metadata.
    double fuel_time, fuel_totaltime, src_time;

    // What the last pass found. Without a pass, nothing has been looked at.
    std::optional<ItemStack> source, fuel;
    // Stays 0 for a source that cannot be cooked, an empty slot included.
    double cook_time = 0;
    bool is_output_full = false;

    bool is_cookable() const { return cook_time != 0; }
    // The check also keeps the division from meeting a cook_time of 0. With 1.5 of 3 seconds done
    // this gives 50.
    int item_percent() const {
        return is_cookable() ? static_cast<int>(std::floor(src_time / cook_time * 100)) : 0;
    }
    // The share still left: 10 of 40 seconds burnt gives 75. Ask only while the furnace burns, as
    // the total is 0 otherwise.
    int fuel_percent() const { return 100 - static_cast<int>(std::floor(fuel_time / fuel_totaltime * 100)); }
};

// One object serves all furnaces. What belongs to a single furnace is in its node's metadata and
// survives a restart; just the ids of the running sounds are held in memory, by position.
class Furnace : Services {
public:
    explicit Furnace(const Services& services) : Services(services) {}

    void construct(Pos pos) {
        Inventory& inventory = world.meta(pos).inventory;
        inventory.set_size("src", 1);
        inventory.set_size("fuel", 1);
        inventory.set_size("dst", 4);
        // No time has passed, so no pass is made. This writes the starting values and the form,
        // and leaves the timer stopped.
        furnace_node_timer(pos, 0);
    }

    // Loads the state, makes passes until the time is used up or no more can happen, then saves
    // and shows the result. Returning true keeps the timer going.
    bool furnace_node_timer(Pos pos, double elapsed) {
        NodeMeta& meta = world.meta(pos);
        Firing firing{pos, meta.inventory, meta.get_number("fuel_time"), meta.get_number("fuel_totaltime"),
                      meta.get_number("src_time")};
        const int runs = meta.get_int("timer_elapsed");
        while (elapsed > 0 && pass(firing, elapsed)) {
        }
        // An emptied slot loses its progress, so the next item starts from 0. If no pass was made,
        // the source is unknown and src_time is left alone.
        if (firing.source && firing.source->empty()) {
            firing.src_time = 0;
        }

        const bool is_burning = firing.fuel_totaltime != 0;
        // Falls back to 0 when the fire goes out, so that the next one starts with a sound at
        // once. After that, sounds follow when the count reaches 5, 10 and so on.
        meta.set_int("timer_elapsed", is_burning ? runs + 1 : 0);
        meta.set_number("fuel_totaltime", firing.fuel_totaltime);
        meta.set_number("fuel_time", firing.fuel_time);
        meta.set_number("src_time", firing.src_time);
        show(firing, is_burning);
        if (!is_burning) {
            world.stop_timer(pos);
            stop_fire_sounds(pos);
        } else if (runs == 0 || (runs + 1) % runs_between_fire_sounds == 0) {
            play_fire_sound(pos);
        }
        return is_burning;
    }

    // Answers for moves within the furnace too. The result is how many items may go in: nothing
    // into the output or on protected ground, and into the fuel slot just what burns.
    int allow_put(const Transfer& put) {
        if (put.to.list == "dst" || world.is_protected(put.pos, put.actor.player_name())) {
            return 0;
        }
        if (put.to.list == "fuel") {
            if (recipes.burn(put.stack).time == 0) {
                return 0;
            }
            if (put.inventory.is_empty("src")) {
                // Holds until the next run of the timer, which writes its own text.
                world.meta(put.pos).set_string("infotext", translate("Furnace is empty"));
            }
        }
        return put.stack.count();
    }

    // Needed when the fire goes out as well as when the node is removed, because swapping the node
    // does not run its on_destruct.
    void stop_fire_sounds(Pos pos) {
        for (const EffectId sound : furnace_fire_sounds_[pos]) {
            effects.fade_sound(sound, 1, 0);
        }
        furnace_fire_sounds_.erase(pos);
    }

private:
    /// Tells whether another pass is wanted.
    bool pass(Firing& firing, double& elapsed) {
        // Read afresh in each pass, since the one before may have finished an item or taken fuel.
        firing.source = firing.inventory.stack("src", 0);
        firing.fuel = firing.inventory.stack("fuel", 0);
        const CraftResult cooked = recipes.cook(*firing.source);
        firing.cook_time = cooked.time;

        // Advances to whichever comes first. With 10 seconds to make up, 4 of fuel left and 3 of
        // cooking, the step is 3; the next pass has 7 seconds and 1 of fuel. Once the fuel is
        // spent the step is 0, and refuelling takes no time.
        double step = std::min(elapsed, firing.fuel_totaltime - firing.fuel_time);
        if (firing.is_cookable()) {
            step = std::min(step, firing.cook_time - firing.src_time);
        }
        elapsed -= step;
        if (firing.fuel_time >= firing.fuel_totaltime) {
            return refuel(firing);
        }
        firing.fuel_time += step;
        // With nothing to cook, the lit fuel burns on but the run ends here. A later run finds the
        // fuel spent, and refuel puts the fire out.
        return firing.is_cookable() && cook(firing, cooked, step);
    }

    bool cook(Firing& firing, const CraftResult& cooked, double seconds) {
        // Set rather than summed when it is done, so that no rounding leaves it a hair short for ever.
        const bool is_done = seconds >= firing.cook_time - firing.src_time;
        firing.src_time = is_done ? firing.cook_time : firing.src_time + seconds;
        if (!is_done) {
            return true;
        }
        effects.play_sound({"default_cool_lava", 0.07}, {.pos = firing.pos, .max_hear_distance = 16});
        firing.is_output_full = !firing.inventory.room_for_item("dst", cooked.output);
        // src_time stays at cook_time, so in the next run the step is 0: no fuel is spent while
        // the item waits, and the room is checked again.
        if (firing.is_output_full) {
            return false;
        }
        firing.inventory.add_item("dst", cooked.output);
        // What remains of the source after one item has been taken.
        firing.inventory.set_stack("src", 0, cooked.left.front());
        firing.src_time = 0;
        return true;
    }

    // Takes new fuel only if there is something to cook; otherwise the empty result stands for no
    // fuel, and the fire goes out. Returns true if it burns on.
    bool refuel(Firing& firing) {
        CraftResult burnt = firing.is_cookable() ? recipes.burn(*firing.fuel) : CraftResult{};
        // Time burnt past the end of the old fuel, which is charged to the new: with 0.5 over, 40
        // seconds of coal count as 39.5. On lighting a cold furnace both values are 0.
        const double overrun = firing.fuel_time - firing.fuel_totaltime;
        firing.fuel_time = 0;
        if (burnt.time == 0) {
            firing.fuel_totaltime = 0;
            // Without fire, a half-cooked item loses its progress.
            firing.src_time = 0;
            return false;
        }
        // What is left and does not burn, such as an emptied bucket, makes way for more fuel.
        ItemStack& left = burnt.left.front();
        if (recipes.burn(left).time == 0) {
            // Hands the stack over and leaves `left` empty, which is then what the fuel slot is
            // set to.
            burnt.replacements.push_back(std::exchange(left, {}));
        }
        firing.inventory.set_stack("fuel", 0, left);
        for (const ItemStack& replacement : burnt.replacements) {
            put_out(firing, replacement);
        }
        firing.fuel_totaltime = burnt.time - overrun;
        return true;
    }

    // What does not fit into the output is dropped into the world, in air next to the spot above
    // the furnace if there is some, or else at that spot.
    void put_out(Firing& firing, const ItemStack& stack) {
        const ItemStack overflow = firing.inventory.add_item("dst", stack);
        if (!overflow.empty()) {
            const Pos above = firing.pos.above();
            objects.add_item(world.find_node_near(above, 1, "air").value_or(above), overflow);
        }
    }

    std::string item_state(const Firing& firing) const {
        if (firing.is_cookable()) {
            return firing.is_output_full ? translate("100% (output full)")
                                         : translate("@1%", firing.item_percent());
        }
        return translate(firing.source && !firing.source->empty() ? "Not cookable" : "Empty");
    }

    // Fuel that lies unlit in its slot shows as 0%, and an empty slot as "Empty". fuel_percent is
    // asked only while burning, when the total is not 0.
    void show(const Firing& firing, bool is_burning) {
        const bool has_fuel = is_burning || (firing.fuel && !firing.fuel->empty());
        const std::string fuel_state =
            has_fuel ? translate("@1%", is_burning ? firing.fuel_percent() : 0) : translate("Empty");
        const Form form = is_burning
                              ? get_furnace_active_formspec(firing.fuel_percent(), firing.item_percent())
                              : get_furnace_inactive_formspec();

        NodeMeta& meta = world.meta(firing.pos);
        meta.set_string("formspec", form.text());
        meta.set_string("infotext", translate(is_burning ? "Furnace active" : "Furnace inactive") + "\n" +
                                        translate("(Item: @1; Fuel: @2)", item_state(firing), fuel_state));
        const Node node = world.node(firing.pos);
        // Swapping keeps the metadata, and with it the contents, where setting the node would
        // clear them. param2 is passed on so that the furnace keeps facing the same way.
        if (const char* name = is_burning ? burning_node : cold_node; !node.is(name)) {
            world.swap_node(firing.pos, name, node.param2);
        }
    }

    void play_fire_sound(Pos pos) {
        const EffectId sound =
            effects.play_sound({"default_furnace_active", 0.25}, {.pos = pos, .max_hear_distance = 16});
        std::deque<EffectId>& sounds = furnace_fire_sounds_[pos];
        sounds.push_back(sound);
        // Forgets the oldest id; that sound is left to end by itself.
        if (sounds.size() > fire_sounds_kept) {
            sounds.pop_front();
        }
        // Drops the id once it is old. The furnace may have gone out by then, in which case the
        // lookup makes a new empty entry, and the check below removes it again.
        schedule.after(fire_sound_memory, [this, pos, sound] {
            std::erase(furnace_fire_sounds_[pos], sound);
            if (furnace_fire_sounds_[pos].empty()) {
                furnace_fire_sounds_.erase(pos);
            }
        });
    }

    std::map<Pos, std::deque<EffectId>> furnace_fire_sounds_;
};

// Everything that the two nodes have in common. The callbacks share ownership of the Furnace,
// which keeps it alive after register_furnace returns.
NodeDef shared_definition(Default& base, const std::shared_ptr<Furnace>& furnace, Tile front) {
    World& world = base.world;
    const Tile side = "default_furnace_side.png";
    // Serves puts and moves alike, as it goes by the list that the stack would enter.
    const auto allow_put = [furnace](const Transfer& put) { return furnace->allow_put(put); };
    return {
        {
            .description = base.translate("Furnace"),
            .groups = {{"cracky", 2}},
            .slots = {base.spill_on_blast({"src", "fuel", "dst"}, cold_node)},
        },
        {
            .tiles = {"default_furnace_top.png", "default_furnace_bottom.png", side, side, side,
                      std::move(front)},
            .paramtype2 = Param2::facedir,
            .is_ground_content = false,
            .drop = cold_node,
            .sounds = node_sound_stone_defaults(),
            .can_dig =
                [&world](Pos pos, Actor&) {
                    const Inventory& inventory = world.meta(pos).inventory;
                    // Digging is refused until all three lists are empty, so it cannot destroy
                    // what they hold.
                    return inventory.is_empty("fuel") && inventory.is_empty("dst") &&
                           inventory.is_empty("src");
                },
            .on_timer = [furnace](Pos pos,
                                  double elapsed) { return furnace->furnace_node_timer(pos, elapsed); },
            .inventory_hooks =
                {
                    .allow_put = allow_put,
                    .allow_take =
                        [&world](const Transfer& take) {
                            return world.is_protected(take.pos, take.actor.player_name())
                                       ? 0
                                       : take.stack.count();
                        },
                    .allow_move = allow_put,
                },
        },
    };
}

}  // namespace

void register_furnace(Default& base) {
    const auto furnace = std::make_shared<Furnace>(base);

    NodeDef cold = shared_definition(base, furnace, "default_furnace_front.png");
    // The cold node alone needs this: the burning one comes about by a swap, which constructs
    // nothing and keeps the lists.
    cold.on_construct = [furnace](Pos pos) { furnace->construct(pos); };
    InventoryHooks& hooks = cold.inventory_hooks;
    // Any change of contents just starts the timer, and its first run a second later decides
    // whether to light the fire. The burning node goes without these hooks, because its timer is
    // already running.
    hooks.on_put = hooks.on_take = hooks.on_move = [&base](const Transfer& transfer) {
        base.world.start_timer(transfer.pos, timer_seconds);
    };
    base.content.register_node(cold_node, cold);

    NodeDef burning =
        shared_definition(base, furnace, Tile("default_furnace_front_active.png").animated({.length = 1.5}));
    burning.light_source = 8;
    burning.groups.set("not_in_creative_inventory", 1);
    // Covers a burning furnace that is removed, for instance by an explosion; otherwise its sound
    // would play on.
    burning.on_destruct = [furnace](Pos pos) { furnace->stop_fire_sounds(pos); };
    base.content.register_node(burning_node, burning);

    const std::string stone = "group:stone";
    base.recipes.shaped(cold_node, {{stone, stone, stone}, {stone, "", stone}, {stone, stone, stone}});
}

}  // namespace tessalune::default_
