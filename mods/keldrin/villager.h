// The villager: a mob of the framework (mods/mobs) whose life is its record (villager_record.h), saved whole
// as its own section beside the framework's fields. The framework gives it a body: gravity, falling, punches,
// drops and its saved state. Its step ends the framework's before any of its behaviour, and runs the
// villager's own instead: its relationships, its monitor, its processes and its day. Its activation, step and
// right-click are the class's own hooks, so a definition's `do_custom`, `after_activate` and `on_rightclick`
// are not called.
//
//     keldrin.register_villager("tarrowfold_npc:npc", {{.type = "npc", .order = "follow", ...}, {}});
//     ObjectRef added = objects.add_entity("tarrowfold_npc:npc", pos);
//     added.as<Villager>()->initialize(pos, &stats, &info);
#pragma once

#include "mods/keldrin/entity_body.h"
#include "mods/keldrin/villager_record.h"
#include "mods/mobs/mob_class.h"

namespace tessalune::keldrin {

class Keldrin;

/// How many villagers a building has, by gender and age.
struct NpcStats {
    struct Count {
        int total = 0;
        int adult = 0;
        int child = 0;
    };
    Count male, female;
    int adult_total = 0;
    int child_total = 0;
};

/// A villager of a building with these stats is a man for a draw from 1 to 100 up to this bound; more
/// women than men make men likelier.
int male_bound(const NpcStats& stats);
/// The same for an adult: with an even number of adults, more than twice as many as children, a child is
/// likelier.
int adult_bound(const NpcStats& stats);

/// A fixed name, or the tags that its name is drawn with beside its gender.
struct NameChoice {
    std::optional<std::string> value;
    std::optional<std::vector<std::string>> tags;
};

/// What whoever spawns a villager may decide for it.
struct NpcInfo {
    std::optional<std::string> occupation_name;
    /// For the spawner; initialisation does not read it.
    std::optional<Vec3> occupation_workplace_pos;
    std::optional<std::string> gender;
    std::optional<std::string> age;
    std::optional<NameChoice> name;
};

class Villager : public mobs::MobClass {
public:
    Villager(mobs::Mobs& framework, const mobs::MobDef& def, Keldrin& keldrin);

    /// Gives a villager that has just been added its whole record: gender, age, look, name, gifts, lines,
    /// items, trader status and job. Once in its life; `pos` is for the log.
    void initialize(Vec3 pos, const NpcStats* stats = nullptr, const NpcInfo* info = nullptr);

    /// What a player's right-click does, while `enable_rightclick_interaction` lets it through.
    void rightclick_interaction(Player& clicker);
    /// Says a line to the player, and lets their relationship grow by the talk.
    void start_dialogue(Player& clicker, bool show_married_dialogue);
    /// Turns at once toward the first player within 4 nodes; without one, to yaw 0.
    void rotate_npc_to_player();

    // The framework's hooks.

    /// The villager's own step; always false, which ends the framework's.
    bool do_custom(double dtime) override;
    /// Takes up the pose that it was saved in, facing as it was saved; standing, it turns to the yaw from
    /// before its last right-click.
    void after_activate(const Value& state, double seconds_away) override;
    void on_rightclick(Actor& clicker) override;
    Value save_section() const override;
    void write_section(ValueWriter& out, std::string_view key) const override;
    void load_section(const Value& section) override;
    /// What its instructions put in its hand for the punches and right-clicks that they make; not saved.
    ItemStack wielded_item() const override { return wielded_; }
    void set_wielded_item(ItemStack stack) override { wielded_ = std::move(stack); }

    Keldrin& keldrin;
    VillagerRecord record;

private:
    class VillagerBody final : public EntityBody {
    public:
        explicit VillagerBody(Villager& villager) : EntityBody(villager), villager_(villager) {}
        /// The definition's `speed_normal`.
        double animation_speed() const override {
            const auto& table = villager_.field(&mobs::MobFields::animation);
            return table && table->speed_normal ? *table->speed_normal : EntityBody::animation_speed();
        }
        void set_model_rotation(double radians) override { villager_.own.rotate = radians; }
        /// The definition's, where it gives one.
        int fear_height() const override {
            const auto& given = villager_.field(&mobs::MobFields::fear_height);
            return given && *given > 0 ? *given : EntityBody::fear_height();
        }
        void set_step_height(double nodes) override {
            villager_.own.stepheight = nodes;
            villager_.apply_record();
        }
        Villager* villager() override { return &villager_; }

    private:
        Villager& villager_;
    };

    /// A villager asleep in a bed covers it: a right-click that the villager refuses goes to the bed it
    /// lies on. Tells whether there was one.
    bool pass_rightclick_to_bed(Player& clicker);
    void step_relationships(double dtime);
    /// The child's look, which the framework would otherwise grow out of.
    void correct_child_textures(double dtime);

    VillagerBody body_{*this};
    ItemStack wielded_;
};

}  // namespace tessalune::keldrin
