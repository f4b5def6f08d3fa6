/*
 * Gives a villager its life, answers right-clicks on it, puts it back into its pose when it is
 * activated, and drives it step by step. Nearly all its state sits in `record`, which is saved and
 * loaded as a section of its own, while `own` holds the looks that the mob framework works with.
 * The record must be initialized before pose, schedule or relationships mean anything, so
 * activation leaves a blank villager alone and the first step fills it in. A right-click goes to
 * the villager's bed, to a gift question or straight to talk, depending on its current process and
 * on what the player holds.
 */
#include "mods/keldrin/villager.h"

#include <cmath>
#include <numbers>

#include "engine/content/rotation.h"
#include "engine/objects/player.h"
#include "engine/objects/players.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/schedule.h"

namespace tessalune::keldrin {

namespace {

/// Who turns toward the first player within this many nodes.
constexpr double turn_to_player_range = 4;
/// How far, across, a lying villager may lie from its bed's lay position and still be in that bed.
constexpr double in_bed_tolerance = 0.25;
/// A married couple's points stay above the last phase's limit.
constexpr double married_limit = RELATIONSHIP_PHASE[4].limit;
// Points lost each time a relationship's decrease interval runs out, here for a married couple and
// below for the other phases.
constexpr double married_decrease = 0.5;
constexpr double decrease = 1;

// Scales both corners about the origin, so a box from -0.4 to 0.4 becomes one from -0.2 to 0.2.
Box halved(const Box& box) {
    return {box.min / 2, box.max / 2};
}

/// The record as the log shows it: written out only when the log takes its lines.
struct RecordDump {
    // Held by reference, so the dump must not outlive the log call that it is made for.
    const mobs::MobClass& villager;
};

}  // namespace

}  // namespace tessalune::keldrin

// The villager is saved and dumped inside `format`, so that work is done only when the line is
// really written.
template <>
struct fmt::formatter<tessalune::keldrin::RecordDump> {
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(const tessalune::keldrin::RecordDump& dump, format_context& context) const {
        return fmt::format_to(context.out(), "{}", tessalune::keldrin::dump(dump.villager.save()));
    }
};

namespace tessalune::keldrin {

// The highest draw from 1 to 100 that makes a male, leaning toward the gender in the minority.
// With 3 females and 1 male it is 75, so draws 1 to 75 give a male; with equal totals it is 50.
int male_bound(const NpcStats& stats) {
    if (stats.female.total == stats.male.total)
        return 50;
    return stats.female.total > stats.male.total ? 75 : 25;
}

// The highest draw from 1 to 100 that makes an adult. Fewer than two adults give 85. After that an
// even number of adults whose half exceeds the children gives 25, anything else 60: 4 adults and 1
// child give 25, since 2 > 1, but 4 adults and 2 children give 60, and so do 3 adults with no
// child.
int adult_bound(const NpcStats& stats) {
    if (stats.adult_total < 2)
        return 85;
    return stats.adult_total % 2 == 0 && stats.adult_total / 2 > stats.child_total ? 25 : 60;
}

Villager::Villager(mobs::Mobs& framework, const mobs::MobDef& def, Keldrin& keldrin)
    : MobClass(framework, def), keldrin(keldrin) {
    // The record points back at this object's body. Wherever the record is replaced as a whole,
    // the pointer has to be set again.
    record.body = &body_;
}

// The job days go in here and in `write_section`, and `load_section` must be given the same ones
// to read the section back.
Value Villager::save_section() const {
    return record.save(keldrin.occupations.job_days());
}

void Villager::write_section(ValueWriter& out, std::string_view key) const {
    out.key(key);
    record.write(out, keldrin.occupations.job_days());
}

void Villager::load_section(const Value& section) {
    record = VillagerRecord::load(section, keldrin.occupations.job_days());
    record.body = &body_;
}

// Initialisation.

void Villager::initialize(Vec3 pos, const NpcStats* stats, const NpcInfo* info) {
    const KeldrinLog& log = keldrin.engine.log;
    log.write(KeldrinLog::INFO, "Initializing NPC at {}", pos);
    // Starts from an empty record, so a second call throws away all that the villager was.
    record = VillagerRecord{};
    record.body = &body_;
    VillagerRecord& self = record;
    const std::optional<std::string> occupation = info ? info->occupation_name : std::nullopt;

    own.remove_ok = false;
    self.enable_rightclick_interaction = true;

    // Gender and age.
    if (stats) {
        // Both bounds are inclusive percentages of a draw from 1 to 100.
        const int gender_draw = random.integer(1, 100);
        const int age_draw = random.integer(1, 100);
        self.gender = gender_draw <= male_bound(*stats) ? std::string(MALE) : std::string(FEMALE);
        self.age = age_draw <= adult_bound(*stats) ? age::adult : age::child;
        if (self.age == age::child) {
            // The framework's own look of a child, as it would give one at activation.
            self.is_child = true;
            own.child = true;
            // Width and height are halved and z is kept: without a base size the child is 0.5 by
            // 0.5 by 1. A box without a base of its own stays as it is.
            const Vec3 size = own.base_size.value_or(Vec3{1, 1, 1});
            own.visual_size = Vec3{size.x / 2, size.y / 2, size.z};
            if (own.base_colbox)
                own.collisionbox = halved(*own.base_colbox);
            if (own.base_selbox)
                own.selectionbox = halved(*own.base_selbox);
        }
        // Chosen after gender and age, as it depends on both. The record keeps it so that
        // activation and the child check can put it back on.
        self.selected_texture = keldrin.info_registry.get_random_texture(random, self.gender, self.age);
        own.textures = mobs::TextureSet{*self.selected_texture};
        own.base_texture = own.textures;
    } else {
        // Without stats nothing is balanced: what `info` gives is taken, else gender is an even
        // draw and age is adult. The textures stay as they are.
        if (info && info->gender)
            self.gender = *info->gender;
        else
            self.gender = random.integer(1, 2) == 1 ? std::string(MALE) : std::string(FEMALE);
        self.age = info && info->age ? *info->age : std::string(age::adult);
    }
    const bool child = self.is_child.value_or(false);

    // Gifts, relationships and lines.
    const SocialLife& social = keldrin.social;
    const GiftPair liked = social.select_random_favorite_items(self.gender, "phase1");
    const GiftPair disliked = social.select_random_disliked_items(self.gender);
    self.gift_data = {liked[0], liked[1], disliked[0], disliked[1], true};
    // Seven in ten of those that are not children, draws 4 to 10, can have a relationship, and the
    // same draw decides on gifts.
    self.can_have_relationship = !child && random.integer(1, 10) > 3;
    self.can_receive_gifts = self.can_have_relationship;
    self.relationships.clear();
    self.dialogues = keldrin.dialogue.select_random_dialogues_for_npc(self, "phase1", random);

    // Its purse, and the rest of its record as it starts.
    self.inventory = {};
    add_item_to_inventory(self, social.get_currency_itemstring("tier3"), random.integer(5, 10));
    self.flags.clear();
    self.trader_data = {};
    self.trader_data.trader_status = social.get_random_trade_status();

    // A child gets no job even when one is named. This has to come before the trader check below,
    // which reads the trade list that a job may have filled.
    if (occupation && !occupation->empty() && self.age == age::adult) {
        self.occupation_name = *occupation;
        keldrin.occupations.initialize_occupation_values(*this, *occupation);
    }
    // A dedicated trader's offers come from its trade list alone. One left without goods, a child or a
    // villager whose job deals in nothing, would open empty pages all day: it trades casually instead.
    if (self.trader_data.trader_status == trade_status::TRADER && self.trader_data.trade_list.empty())
        self.trader_data.trader_status = std::string(trade_status::CASUAL);
    own.nametag = "";

    // A fixed name wins over tags; with neither, the name is drawn with an empty tag list.
    if (info && info->name && info->name->value) {
        self.npc_name = *info->name->value;
    } else {
        const Tags tags = info && info->name && info->name->tags ? *info->name->tags : Tags{};
        self.npc_name = keldrin.info_registry.get_random_name(random, self.gender, tags);
    }
    // Built from the finished name, for example "4821:Ada".
    self.npc_id = fmt::format("{}:{}", random.integer(1000, 9999), self.npc_name);

    // Waits until the purse and the final trader status are set, since the offers are built from
    // both.
    social.generate_trade_offers_by_status(self);
    // From here on `do_custom` no longer initializes the villager, and `after_activate` restores
    // its pose.
    self.initialized = true;
    Value shown = Value::list();
    for (const std::string& texture : value(&mobs::MobFields::textures))
        shown.push(texture);
    log.write(KeldrinLog::INFO,
              "Successfully initialized NPC with name \"{}\", gender: {}, is child: {}, texture: {}",
              self.npc_name, self.gender, child, dump(shown));
    apply_record();
}

// Right-clicks and talk.

void Villager::on_rightclick(Actor& clicker) {
    // Anything that clicks without being a player is ignored.
    Player* player = clicker.as_player();
    if (!player || !record.enable_rightclick_interaction)
        return;
    rightclick_interaction(*player);
}

// Checks the current process first, then queues the callbacks and turns the villager, and ends in
// either the gift question or the talk.
void Villager::rightclick_interaction(Player& clicker) {
    Engine& engine = keldrin.engine;
    // With no current process the click goes through. One that forbids right-clicks leaves the
    // villager unturned and silent, and the click can only reach its bed.
    if (const ProcessRef current = engine.get_current_process(record);
        current && !current->interrupt_options.allow_rightclick) {
        engine.log.write(KeldrinLog::WARNING,
                         "Attempted to right-click a NPC with disabled rightlick interaction");
        pass_rightclick_to_bed(clicker);
        return;
    }
    if (engine.callback_exists(callback_type::interaction, callback_subtype::on_rightclick))
        engine.enqueue_all_callbacks(record, callback_type::interaction, callback_subtype::on_rightclick);
    // Must be taken before the turn below overwrites it; activation uses it to undo that turn.
    record.yaw_before_interaction = yaw();
    rotate_npc_to_player();

    const ItemStack wielded = clicker.wielded_item();
    const std::string player_name = clicker.player_name();
    engine.log.engine().info("[keldrin] INFO: Right-clicked NPC: {}", RecordDump{*this});

    // The question needs a willing villager, something in the player's hand and a dialogue
    // function that has been set. If one is missing, the click leads straight to talk.
    if (record.can_have_relationship && record.can_receive_gifts && !wielded.empty() &&
        keldrin.social.show_yes_no_dialogue) {
        // An item that nobody defines goes by its name.
        const ItemDef* item = content.find_item(wielded.name());
        const std::string description =
            item && !item->description.empty() ? item->description : wielded.name();
        // The answer may come after the villager or the player is gone.
        const auto answer = [villager = ref(), player_name, &keldrin = keldrin](bool yes) {
            // Both are looked up only when the answer arrives, and the answer is dropped if either
            // is gone.
            auto* self = villager.as<Villager>();
            Player* player = keldrin.players.find(player_name);
            if (!self || !player)
                return;
            if (yes)
                self->keldrin.social.receive_gift(*self, *player);
            else
                self->start_dialogue(*player, true);
        };
        keldrin.social.show_yes_no_dialogue(
            *this, fmt::format("Do you want to give {} to {}?", description, record.npc_name),
            std::string(POSITIVE_GIFT_ANSWER_PREFIX) + description, [answer] { answer(true); },
            std::string(NEGATIVE_ANSWER_LABEL), [answer] { answer(false); }, player_name);
        // The talk must not open along with the question; the "no" answer starts it later.
        return;
    }
    start_dialogue(clicker, true);
}

// False when the villager is not lying down or no bed matches, true once a bed has been given the
// click.
bool Villager::pass_rightclick_to_bed(Player& clicker) {
    if (!record.npc_state.movement.is_laying)
        return false;
    // It lies above the line between the bed's two halves, or has sunk onto the bed: of the beds about, the
    // one whose lay position lies under it.
    const Vec3 here = position();
    // One node to each side and two down, rounded: from (10.2, 3.4, 5) the box runs from (9, 1, 4)
    // to (11, 3, 6), 27 nodes.
    const Area around = Area::between(here.offset(-1, -2, -1).rounded(), here.offset(1, 0, 1).rounded());
    std::optional<Pos> bed;
    // Starting at the tolerance makes one comparison do both jobs: a bed 0.3 away never counts,
    // and after one at 0.1 another at 0.2 is passed over.
    double nearest = in_bed_tolerance;
    for (const Pos pos : around) {
        const Node node = keldrin.world.node(pos);
        const auto registration = keldrin.lay_and_sit.beds.find(node.name());
        if (registration == keldrin.lay_and_sit.beds.end())
            continue;
        // The lay position depends on which way the bed faces, and only the distance across is
        // compared, so the villager's height above the bed does not matter.
        const Vec3 lay = registration->second.get_lay_pos(pos, facedir_to_dir(node.param2));
        if (const double across = std::hypot(lay.x - here.x, lay.z - here.z); across <= nearest) {
            nearest = across;
            bed = pos;
        }
    }
    if (!bed)
        return false;
    // The click may change the stack, so it works on a copy that goes back into the player's hand
    // only if it differs.
    ItemStack stack = clicker.wielded_item();
    const ItemStack before = stack;
    keldrin.actions.rightclick_node(stack, clicker, PointedThing::at_node(*bed, bed->offset(0, 1, 0)));
    if (stack != before)
        clicker.set_wielded_item(stack);
    return true;
}

void Villager::start_dialogue(Player& clicker, bool show_married_dialogue) {
    keldrin.social.start_dialogue(*this, clicker, show_married_dialogue);
    keldrin.social.dialogue_relationship_update(*this, clicker);
}

// Faces the first player that the search returns, who need not be the one who clicked. With no
// player in range the yaw becomes 0.
void Villager::rotate_npc_to_player() {
    const Vec3 pos = position();
    const double offset = value(&mobs::MobFields::rotate);
    for (const ObjectRef& near : objects.in_radius(pos, turn_to_player_range)) {
        if (!near || !near->is_player())
            continue;
        const Vec3 target = near->position();
        const double dx = target.x - pos.x;
        const double dz = target.z - pos.z;
        // Stays only when the player has the same x and z as the villager, where there is no
        // direction to take.
        double yaw = std::numbers::pi / 2 - offset;
        // The arctangent covers half a turn, so a player on the +x side needs another pi. With no
        // offset, dx = 1 and dz = 1 give 45 + 90 + 180 = 315 degrees, while dx = -1 and dz = 1
        // give 45. A dx of 0 cannot be divided by and is handled below.
        if (dx != 0) {
            yaw = std::atan(dz / dx) + std::numbers::pi / 2 - offset + (dx > 0 ? std::numbers::pi : 0);
        } else if (dz > 0) {
            yaw = -offset;
        } else if (dz < 0) {
            yaw = std::numbers::pi - offset;
        }
        set_yaw(yaw);
        return;
    }
    set_yaw(0);
}

// Activation and the step.

void Villager::after_activate(const Value& /*state*/, double /*seconds_away*/) {
    // A villager that has not been given its life yet has no pose to take.
    if (!record.initialized)
        return;
    if (record.is_child.value_or(false) && record.selected_texture) {
        // The framework dresses every child in the definition's child texture; this one keeps its own.
        own.textures = mobs::TextureSet{*record.selected_texture};
        apply_record();
    }
    Engine& engine = keldrin.engine;
    const Movement& movement = record.npc_state.movement;
    if (movement.is_sitting || movement.is_laying) {
        const char* pose = movement.is_sitting ? "keldrin:sit" : "keldrin:lay";
        // The pose is taken again at the spot where the villager already is.
        engine.execute_instruction(record, pose, make_args(Value::map({{"pos", position()}})));
        // Its facing is part of its pose: at a random yaw it would lie across its bed. What it faced at its
        // last right-click may be from before it lay down.
        own.delay = 0;
        Object::set_yaw(stored_yaw());
        return;
    }
    // A standing villager drops the turn toward the last player who clicked it; one never clicked
    // keeps the yaw it has.
    if (record.yaw_before_interaction)
        Object::set_yaw(*record.yaw_before_interaction);
}

// One step: a blank villager is initialized, an initialized child has its looks checked, then
// relationships, processes and schedule advance in that order.
bool Villager::do_custom(double dtime) {
    if (!record.initialized) {
        keldrin.engine.log.write(
            KeldrinLog::WARNING,
            "Initializing NPC from entity step. This message should only be appearing if "
            "an NPC is being spawned from inventory with egg!");
        // Without stats or `info` this makes an adult with no job, so a drawn "trader" status
        // falls back to "casual".
        initialize(position());
        own.tamed = false;
        own.owner.reset();
    } else if (record.is_child.value_or(false)) {
        correct_child_textures(dtime);
    }
    step_relationships(dtime);
    Engine& engine = keldrin.engine;
    engine.monitor_routine(record, dtime);
    engine.execution_routine(record, dtime);
    schedule::execution_routine(engine, record, dtime, clock.time_of_day(), random);
    return false;
}

// Timer and interval belong to the shared `Keldrin` object, so its child villagers add to one
// count, and the child whose step takes it past the interval is the one dressed again.
void Villager::correct_child_textures(double dtime) {
    TextureCheck& check = keldrin.texture_check;
    check.timer += dtime;
    if (check.timer <= check.interval)
        return;
    check.timer = 0;
    own.hornytimer = 0.0;
    const mobs::TextureSet textures =
        record.selected_texture ? mobs::TextureSet{*record.selected_texture} : mobs::TextureSet{};
    own.textures = textures;
    own.base_texture = textures;
    apply_record();
    keldrin.engine.log.write(KeldrinLog::WARNING, "Corrected textures on NPC child \"{}\"", record.npc_name);
    // The starting interval holds only until the first correction; after that it is 60.
    check.interval = 60;
}

// The three timers run in turn, one per step: the talk timer waits for the gift timer to fill, and
// the decrease timer for both. Only the decrease timer is reset here, so once the other two are
// full, points go at every decrease interval until those are set back elsewhere.
void Villager::step_relationships(double dtime) {
    for (Relationship& r : record.relationships) {
        if (r.gift_timer_value < r.gift_interval) {
            r.gift_timer_value += dtime;
        } else if (r.talk_timer_value < r.gift_interval) {
            r.talk_timer_value += dtime;
        } else if (r.relationship_decrease_timer_value < r.relationship_decrease_interval) {
            r.relationship_decrease_timer_value += dtime;
        } else {
            if (r.phase == "phase6") {
                // Tested before subtracting, so a couple 0.5 above the limit drops exactly onto
                // it, and one 0.4 above loses nothing.
                if (r.points - married_decrease >= married_limit)
                    r.points -= married_decrease;
            } else {
                r.points -= decrease;
            }
            // Starts the next interval even when a couple at its limit lost no points.
            r.relationship_decrease_timer_value = 0;
        }
    }
}

}  // namespace tessalune::keldrin
