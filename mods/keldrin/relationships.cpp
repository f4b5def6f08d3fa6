/*
 * Keeps a tally of points per player on a villager and derives from it a phase, the answers to
 * gifts and the way to marriage. Registration fills the lists of liked and disliked items and
 * stores their lines as tagged dialogues, which reactions later look up by the same tags. Gifts
 * and talks run the same course: find or create the player's entry, change its points through
 * update_relationship, then restart its timers. A change of phase redraws the villager's
 * favourites, so a gift has to be matched against them before the points change.
 */
#include "mods/keldrin/relationships.h"

#include "engine/core/error.h"
#include "engine/objects/player.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"

namespace tessalune::keldrin {

namespace {

constexpr std::string_view follow_flag = "follow_player";
/// The spouse's "Please, come with me!" follows as "Follow" does, from this far.
constexpr int follow_radius = 5;
/// Out of 10: a ring at the marriage threshold is accepted up to this roll, an ordinary gift kept up to
/// the second.
constexpr int ring_accepted_up_to = 5;
constexpr int neutral_kept_up_to = 6;

// 0 stands for no hearts at all: the gift reaction then skips the effect, as in phase1 and phase2.
constexpr int hearts_of_phase(std::string_view phase) {
    if (phase == "phase3")
        return 2;
    if (phase == "phase4")
        return 4;
    if (phase == "phase5")
        return 6;
    if (phase == "phase6")
        return 8;
    return 0;
}

// The pointer leads into the villager's own list, so it should not be kept across
// create_relationship, whose push_back may move the entries.
Relationship* find_entry(VillagerRecord& self, std::string_view name) {
    for (Relationship& entry : self.relationships)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The stack is a local copy; the player's hand changes only when it is written back.
void take_one_wielded(Player& player) {
    ItemStack stack = player.wielded_item();
    stack.take(1);
    player.set_wielded_item(std::move(stack));
}

bool is_known(std::span<const std::string_view> known, std::string_view name) {
    return std::find(known.begin(), known.end(), name) != known.end();
}

}  // namespace

// The dialogue is built without using any member, so it does not depend on the others being
// initialised. Indexing the maps below creates the empty lists, one per gender and phase, before
// any item is registered.
Relationships::Relationships(Keldrin& keldrin) : MARRIED_NPC_DIALOGUE(married_dialogue()), keldrin_(keldrin) {
    for (const std::string_view gender : genders) {
        for (const std::string_view phase : phases)
            liked_[std::string(gender)][std::string(phase)];
        disliked_[std::string(gender)];
    }
}

Dialogue Relationships::married_dialogue() {
    Response talk{.text = "Let's talk!", .action_type = "function"};
    talk.action = [](Villager& villager, Player& player) { villager.start_dialogue(player, false); };
    Response wait{.text = "Honey, can you wait for me here?", .action_type = "function"};
    // Waiting changes the order and clears the flag but ends no process, so "keldrin:follow" may
    // still be the current one when the spouse next asks the villager to come.
    wait.action = [](Villager& villager, Player& player) {
        villager.own.order = "stand";
        update_flag(villager.record, follow_flag, false);
        villager.keldrin.chat(villager.record.npc_name, player.player_name(),
                              translate("Ok dear, I will wait here for you."));
    };
    Response come{.text = "Please, come with me!", .action_type = "function"};
    come.action = [](Villager& villager, Player& player) {
        villager.own.order = "follow";
        Engine& engine = villager.keldrin.engine;
        villager.keldrin.chat(villager.record.npc_name, player.player_name(), translate("Ok, let's go!"));
        // Already at the spouse's heels, also when just told to wait: the first follow goes on.
        add_flag(villager.record, follow_flag, true);
        // Without this return, a second request would interrupt the running follow with another
        // one and leave the first paused beneath it.
        if (const ProcessRef current = engine.get_current_process(villager.record);
            current && current->program_name == "keldrin:follow")
            return;
        engine.interrupt(villager.record, "keldrin:follow",
                         make_args(Value::map({{"target", "player"},
                                               {"radius", follow_radius},
                                               {"player_name", player.player_name()},
                                               {"follow_flag", std::string(follow_flag)}})),
                         Value::map({{"allow_schedule", false}}));
    };
    Dialogue married{.text = "Hi darling!",
                     .tags = Tags{std::string(dialogue_tags::DEFAULT_MARRIED_DIALOGUE)},
                     .responses = std::vector<Response>{talk, wait, come},
                     .dialogue_type = dialogue_type::married};
    // The ids follow the list order, "1" for talk, "2" for wait and "3" for come, so reordering
    // the responses renumbers them.
    for (std::size_t i = 0; i < married.responses->size(); ++i)
        (*married.responses)[i].response_id = std::to_string(i + 1);
    return married;
}

// The first limit not below the points wins, so the table has to be in ascending order. A limit
// still belongs to its own phase: with limits of 10 and 20, 10 points give the first phase and
// 10.5 the second. Points past the last limit give "phase6".
std::string Relationships::get_relationship_phase_by_points(double points) {
    for (const auto& [phase, limit] : RELATIONSHIP_PHASE)
        if (points <= limit)
            return std::string(phase);
    return "phase6";
}

// Gives the phase as stored by the last update, without working it out from the points again.
// Nothing means that the villager has no entry for this player.
std::optional<std::string> Relationships::get_relationship_phase(const VillagerRecord& self,
                                                                 std::string_view name) {
    for (const Relationship& entry : self.relationships)
        if (entry.name == name)
            return entry.phase;
    return std::nullopt;
}

// Both names are checked before anything is stored, so a refused item leaves no lines behind. The
// tags must hold what get_dialogues_for_gift_item asks for: item, kind of line, liked or unliked,
// gender and phase.
void Relationships::register_favorite_item(const std::string& item, std::string_view phase,
                                           std::string_view gender, const GiftItemDef& def) {
    if (!is_known(genders, gender) || !is_known(phases, phase))
        throw Error("A gift item for gender \"{}\" in \"{}\": there is no such list", gender, phase);
    for (const std::string& hint : def.hints)
        keldrin_.dialogue.register_dialogue({.text = hint,
                                             .tags = Tags{std::string(phase), item, std::string(gender),
                                                          "gift_item_hint", "gift_item_liked"}});
    for (const std::string& response : def.responses)
        keldrin_.dialogue.register_dialogue({.text = response,
                                             .tags = Tags{std::string(phase), item, std::string(gender),
                                                          "gift_item_response", "gift_item_liked"}});
    // Duplicates are not filtered: an item registered twice stands twice in the list that the
    // favourites are drawn from.
    liked_[std::string(gender)][std::string(phase)].push_back(item);
    ++gift_item_count_;
}

// Dislikes hold in all phases, so their lines carry no phase tag and are searched without one.
void Relationships::register_disliked_item(const std::string& item, std::string_view gender,
                                           const GiftItemDef& def) {
    if (!is_known(genders, gender))
        throw Error("A disliked gift item for gender \"{}\": there is no such list", gender);
    for (const std::string& hint : def.hints)
        keldrin_.dialogue.register_dialogue(
            {.text = hint, .tags = Tags{item, std::string(gender), "gift_item_hint", "gift_item_unliked"}});
    for (const std::string& response : def.responses)
        keldrin_.dialogue.register_dialogue(
            {.text = response,
             .tags = Tags{item, std::string(gender), "gift_item_response", "gift_item_unliked"}});
    disliked_[std::string(gender)].push_back(item);
    ++gift_item_count_;
}

const std::vector<std::string>& Relationships::liked(std::string_view gender, std::string_view phase) const {
    // Returned by reference, so the empty list has to outlive the call.
    static const std::vector<std::string> none;
    const auto by_gender = liked_.find(gender);
    if (by_gender == liked_.end())
        return none;
    const auto found = by_gender->second.find(phase);
    return found == by_gender->second.end() ? none : found->second;
}

const std::vector<std::string>& Relationships::disliked(std::string_view gender) const {
    static const std::vector<std::string> none;
    const auto found = disliked_.find(gender);
    return found == disliked_.end() ? none : found->second;
}

std::vector<int> Relationships::get_dialogues_for_gift_item(std::string_view item, std::string_view line_tag,
                                                            std::string_view class_tag,
                                                            std::string_view gender,
                                                            std::optional<std::string_view> phase) const {
    Tags tags{std::string(item), std::string(line_tag), std::string(class_tag), std::string(gender)};
    if (phase)
        tags.emplace_back(*phase);
    return keldrin_.dialogue.search_dialogue_by_tags(tags, true);
}

// The two draws are independent and may name the same item; a list of one item always gives it
// twice. An empty list gives an empty pair, and same_item then matches nothing against it.
GiftPair Relationships::select_random_favorite_items(std::string_view gender, std::string_view phase) const {
    const std::vector<std::string>& list = liked(gender, phase);
    if (list.empty())
        return {};
    const std::string first = keldrin_.random.pick(list);
    return {first, keldrin_.random.pick(list)};
}

GiftPair Relationships::select_random_disliked_items(std::string_view gender) const {
    const std::vector<std::string>& list = disliked(gender);
    if (list.empty())
        return {};
    const std::string first = keldrin_.random.pick(list);
    return {first, keldrin_.random.pick(list)};
}

Relationship& Relationships::create_relationship(VillagerRecord& self, std::string_view name) {
    self.relationships.push_back({.name = std::string(name),
                                  .gift_interval = GIFT_TIMER_INTERVAL,
                                  .relationship_decrease_interval = RELATIONSHIP_DECREASE_TIMER_INTERVAL});
    return self.relationships.back();
}

// Nothing means no entry for that name, false that the phase stayed, true that it changed,
// downward as well as upward. Points are not clamped. Only the favourites and the dialogues are
// drawn again; the disliked items stay as they are.
std::optional<bool> Relationships::update_relationship(Villager& villager, std::string_view name,
                                                       double change) {
    VillagerRecord& self = villager.record;
    Relationship* entry = find_entry(self, name);
    if (!entry)
        return std::nullopt;
    entry->points += change;
    const std::string before = entry->phase;
    entry->phase = get_relationship_phase_by_points(entry->points);
    if (entry->phase == before)
        return false;
    // New favourites and new lines for the new phase, with everybody.
    const std::string phase = entry->phase;
    const GiftPair favourites = select_random_favorite_items(self.gender, phase);
    self.gift_data.fav1 = favourites[0];
    self.gift_data.fav2 = favourites[1];
    self.dialogues = keldrin_.dialogue.select_random_dialogues_for_npc(self, phase, keldrin_.random);
    return true;
}

void Relationships::say(const Villager& villager, const std::string& player_name,
                        std::string_view text) const {
    keldrin_.chat(villager.record.npc_name, player_name, text);
}

// Both names go through resolve first, so different names for one item match. An unset favourite
// or dislike matches nothing.
bool Relationships::same_item(std::string_view a, const std::optional<std::string>& b) const {
    return b && keldrin_.content.resolve(a) == keldrin_.content.resolve(*b);
}

// The sign of the change picks hearts with liked lines or smoke with unliked ones. The item has to
// be the name it was registered under, since the lines are found by that tag. Every line found is
// said, not just one.
void Relationships::show_receive_gift_reaction(Villager& villager, std::string_view item, double change,
                                               const std::string& giver, bool phase_changed) {
    VillagerRecord& self = villager.record;
    const Vec3 above = villager.position() + Vec3{0, 1, 0};
    const Relationship* entry = find_entry(self, giver);
    std::vector<int> lines;
    if (change >= 0) {
        const std::string phase = entry ? get_relationship_phase_by_points(entry->points) : "phase1";
        if (const int hearts = hearts_of_phase(phase))
            keldrin_.effect(above, hearts, "heart.png");
        // The item was drawn for the phase before a change.
        std::string asked = phase;
        // In "phase3" the digit is the sixth character, at index 5. A gift that has just led from
        // phase2 to phase3 shows the 2 hearts of phase3 but asks for the lines of phase2. The test
        // against '1' prevents a "phase0".
        if (phase_changed && phase.size() == 6 && phase[5] > '1')
            asked[5] = static_cast<char>(phase[5] - 1);
        lines =
            get_dialogues_for_gift_item(item, "gift_item_response", "gift_item_liked", self.gender, asked);
    } else {
        keldrin_.effect(above, 8, "default_item_smoke.png");
        lines = get_dialogues_for_gift_item(item, "gift_item_response", "gift_item_unliked", self.gender);
    }
    for (const int key : lines)
        if (const Dialogue* line = keldrin_.dialogue.find(key))
            say(villager, giver, line->text);
}

// False means an empty hand or a villager that wants nothing now, and the timers run on. True
// means that the offer was answered, even if the item stayed with the player.
bool Relationships::receive_gift(Villager& villager, Player& player) {
    VillagerRecord& self = villager.record;
    const ItemStack wielded = player.wielded_item();
    if (wielded.empty())
        return false;
    const std::string name = player.player_name();
    // Names the item of the local copy, so it still holds after take_one_wielded has changed the
    // player's hand.
    const std::string& item = wielded.name();
    Relationship* entry = find_entry(self, name);
    if (!entry)
        entry = &create_relationship(self, name);
    const std::string spouse = villager.owner_name();
    const bool married_to_another = !spouse.empty() && spouse != name;
    if (married_to_another || entry->gift_timer_value < entry->gift_interval) {
        say(villager, name, "Thanks, but I don't need anything for now");
        return false;
    }

    const GiftData& gifts = self.gift_data;
    const bool is_spouse = spouse == name;
    const bool ring = keldrin_.content.resolve(item) == marriage_ring;
    // The limit is inclusive here as in get_relationship_phase_by_points: a player exactly on it
    // is still in the phase of the fifth entry but can already marry.
    const double marriage_threshold = RELATIONSHIP_PHASE[4].limit;
    // The registered name of a liked or disliked item, whose lines answer it.
    const auto registered = [&](const std::optional<std::string>& listed) { return listed.value_or(item); };

    // The order of the cases matters. At the threshold, a suitor without a ring gets words only:
    // nothing is taken and no points change. The ring comes next, then the spouse's other gifts.
    // Below the threshold everybody lands in the last branch, where a ring is a gift like any
    // other.
    if (entry->points >= marriage_threshold && !is_spouse && !ring) {
        say(villager, name, "Thank you my love, but I think that you have given me");
        say(villager, name, "enough gifts for now. Maybe we should go a step further");
    } else if (entry->points >= marriage_threshold && ring) {
        // A refused ring stays with the player, but the timers below still restart, so the next
        // try has to wait out the gift interval.
        if (keldrin_.random.integer(1, 10) <= ring_accepted_up_to) {
            say(villager, name, "Oh, oh you make me so happy! Yes! I will marry you!");
            take_one_wielded(player);
            keldrin_.effect(villager.position() + Vec3{0, 1, 0}, 20, "heart.png",
                            {.min_size = 1, .max_size = 4});
            update_relationship(villager, name, 100);
            villager.own.owner = name;
        } else {
            say(villager, name, "Dear, I feel the same as you. But maybe not yet...");
        }
    } else if (entry->points >= marriage_threshold) {
        // The spouse's gifts count for half.
        double change = ITEM_GIFT_EFFECT / 2;
        // Dislikes are tested before favourites here, the reverse of the branch below, so an item
        // in both counts as disliked. The reaction comes before the points change, so its phase is
        // the one from before this gift.
        if (same_item(item, gifts.dis1) || same_item(item, gifts.dis2)) {
            change = -0.5;
            show_receive_gift_reaction(villager,
                                       registered(same_item(item, gifts.dis1) ? gifts.dis1 : gifts.dis2),
                                       change, name, false);
        } else if (same_item(item, gifts.fav1) || same_item(item, gifts.fav2)) {
            show_receive_gift_reaction(villager,
                                       registered(same_item(item, gifts.fav1) ? gifts.fav1 : gifts.fav2),
                                       change, name, false);
        } else {
            say(villager, name, "Thank you honey!");
        }
        take_one_wielded(player);
        update_relationship(villager, name, change);
    } else {
        double change = 0;
        // A copy, because update_relationship may overwrite the favourite it came from.
        std::optional<std::string> listed;
        bool taken = true;
        // The first match wins: when both favourites are the same item, it earns the double
        // effect.
        if (same_item(item, gifts.fav1)) {
            change = 2 * ITEM_GIFT_EFFECT;
            listed = gifts.fav1;
        } else if (same_item(item, gifts.fav2)) {
            change = ITEM_GIFT_EFFECT;
            listed = gifts.fav2;
        } else if (same_item(item, gifts.dis1)) {
            change = -2 * ITEM_GIFT_EFFECT;
            listed = gifts.dis1;
        } else if (same_item(item, gifts.dis2)) {
            change = -ITEM_GIFT_EFFECT;
            listed = gifts.dis2;
        } else if (keldrin_.random.integer(1, 10) <= neutral_kept_up_to) {
            say(villager, name, "Thanks. I will find some use for this.");
        } else {
            say(villager, name, "Thank you, but no, I have no use for this.");
            taken = false;
        }
        // The points come first so that the reaction sees the new phase. If the first favourite
        // lifts a player from phase2 to phase3, gift_data already holds phase3 items by now;
        // listed still names the old one, and phase_changed sends the search back to its phase2
        // lines.
        const bool phase_changed = update_relationship(villager, name, change).value_or(false);
        if (listed)
            show_receive_gift_reaction(villager, *listed, change, name, phase_changed);
        if (taken)
            take_one_wielded(player);
    }
    // Reached from all branches above, also after a refusal by roll: the wait for the next gift
    // starts over, and so does the countdown to losing points.
    if (Relationship* after = find_entry(self, name)) {
        after->gift_timer_value = 0;
        after->relationship_decrease_timer_value = 0;
    }
    return true;
}

void Relationships::dialogue_relationship_update(Villager& villager, Player& player) {
    VillagerRecord& self = villager.record;
    const std::string& name = player.player_name();
    Relationship* entry = find_entry(self, name);
    // Talks have a timer of their own but share the length of the gift interval, so a gift and a
    // talk can both count within the same one. A first talk has no entry yet and counts at once.
    if (entry && entry->talk_timer_value < entry->gift_interval)
        return;
    if (!entry)
        create_relationship(self, name);
    update_relationship(villager, name, villager.owner_name() == name ? SPOUSE_TALK_POINTS : TALK_POINTS);
    // Looked up by name because entry is still null when the relationship was created just now.
    // The gift timer is left alone.
    if (Relationship* after = find_entry(self, name)) {
        after->talk_timer_value = 0;
        after->relationship_decrease_timer_value = 0;
    }
}

}  // namespace tessalune::keldrin
