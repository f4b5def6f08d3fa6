// A player without a client. Their actions go through PlayerInput like anyone's, checks and all, and what
// they are sent is kept for inspection. They stay where they are put, and dig without taking time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/objects/player_link.h"
#include "engine/server/server.h"

namespace tessalune {

// Slots count from 0.
SlotAddress own_slot(std::string list, int index);
SlotAddress node_slot(Pos pos, std::string list, int index);
SlotAddress detached_slot(std::string inventory, std::string list, int index);

class SimulatedPlayer : PlayerLink {
public:
    SimulatedPlayer(Server& server, const std::string& name);

    /// Throws Error once the player has left.
    Player& player() const;
    Player* operator->() const { return &player(); }
    bool is_connected() const { return static_cast<bool>(player_); }
    bool was_kicked() const { return was_kicked_; }

    void move_to(Vec3 position);
    void look(Vec3 direction);
    void hold(Controls keys);
    /// Overwrites the first slot of "main" and selects it.
    void wield(ItemStack stack);
    void grant(const std::string& privilege);

    /// Punches the node and digs it to the end. Returns the seconds that takes, or nothing if it stays. An
    /// item with a use of its own is used once instead, as the window's click does.
    std::optional<double> dig(Pos pos);
    void punch(Pos pos);
    void punch(const ObjectRef& object);
    /// A right click on the face towards `above`; by default the top. Like a punch or a dig, it meets the
    /// face where the player's look meets it, and else in the face's middle.
    void click(Pos pos, std::optional<Pos> above = {});
    void click(const ObjectRef& object);
    /// Wields the stack and clicks the top of the node below `pos`.
    void place(ItemStack stack, Pos pos);
    /// A left and a right click at nothing.
    void use();
    void secondary_use();

    /// Opens a node's form first, if an end lies in one, and waits up to a second for it to show. Returns the
    /// number moved; a count of 0 moves all.
    int transfer(const SlotAddress& from, const SlotAddress& to, int count = 0);
    void say(std::string_view line);
    /// To the form that is open, else to the inventory form.
    void submit(std::map<std::string, std::string, std::less<>> fields);
    void respawn();

    /// How many of the item there are in "main".
    int count(std::string_view item) const;
    /// The first slot of "main" that holds the item, or the first empty one for ""; -1 if there is none.
    int slot_of(std::string_view item) const;
    /// Selects the slot that holds the item, or an empty one for "", first swapping it into the hotbar if it
    /// lies further in. False if there is none.
    bool take_in_hand(std::string_view item);
    /// Lays one of each item of the rows, "" for a gap, from "main" on the crafting grid, and takes what they
    /// make into "main". Returns what was made, or nothing if the items are missing, make nothing or find no
    /// room; what is left on the grid goes back to "main".
    ItemStack craft(const std::vector<RecipeRow>& rows);
    /// Punches every dropped item within the distance, as a player gathers them. Returns how many it took.
    int pick_up(double radius);
    /// The open form as it reads; empty if none is open.
    std::string form() const;

    // Everything since joining.
    std::vector<std::string> chat_lines;
    std::vector<std::string> sounds;
    /// How each of `sounds` was played.
    std::vector<SoundParams> sound_params;
    std::vector<Particles> particles;
    /// The sum of all pushes.
    Vec3 push;

private:
    void chat(std::string_view line) override { chat_lines.push_back(plain_text(line)); }
    void play_sound(EffectId, const SoundSpec& sound, const SoundParams& params) override {
        sounds.push_back(sound.name);
        sound_params.push_back(params);
    }
    void fade_sound(EffectId, double, double) override {}
    void stop_sound(EffectId) override {}
    void add_particles(EffectId, const Particles& added) override;
    void delete_particles(EffectId) override {}
    void placed() override {}
    void turned() override {}
    void pushed(Vec3 velocity) override { push += velocity; }
    void kicked(std::string_view) override { was_kicked_ = true; }

    Movement stance() const;
    PointedThing aim_at(Pos pos, std::optional<Pos> above);
    /// Where the player's look meets the node's face that looks along `face`, if it does.
    std::optional<Vec3> where_look_meets(Pos pos, Pos face) const;

    Server& server_;
    bool was_kicked_ = false;
    ObjectRef player_;
};

}  // namespace tessalune
