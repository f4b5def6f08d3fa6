// What a villager and each player are to each other. Talk and liked gifts raise a relationship's points,
// disliked gifts lower them, and neglect wears them away; the points place it in one of six phases, the last
// of which is marriage. From 100 points on the villager takes nothing but the marriage ring from a suitor,
// and a ring it accepts makes the player its spouse, whom it greets as such.
//
// The gift items that villagers like, by gender and phase, and dislike, by gender, are registered at load
// with the lines that hint at them and answer them.
//
//     relationships.register_favorite_item("default:apple", "phase1", "female",
//                                          {.hints = {"..."}, .responses = {"..."}});
//     relationships.receive_gift(villager, player);
#pragma once

#include "mods/keldrin/dialogue.h"

namespace tessalune::keldrin {

class Keldrin;

/// The lines that come with a gift item: said to hint at it, and on receiving it.
struct GiftItemDef {
    std::vector<std::string> hints;
    std::vector<std::string> responses;
};

class Relationships {
public:
    static constexpr double ITEM_GIFT_EFFECT = 2.5;
    static constexpr double GIFT_TIMER_INTERVAL = 360;
    static constexpr double RELATIONSHIP_DECREASE_TIMER_INTERVAL = 720;
    /// Points the spouse's talk counts for; anyone else's counts for less.
    static constexpr double SPOUSE_TALK_POINTS = 1;
    static constexpr double TALK_POINTS = 0.2;
    static constexpr std::string_view marriage_ring = "keldrin:marriage_ring";
    static constexpr std::string_view genders[] = {"female", "male"};
    static constexpr std::string_view phases[] = {"phase1", "phase2", "phase3", "phase4", "phase5", "phase6"};

    explicit Relationships(Keldrin& keldrin);

    static std::string get_relationship_phase_by_points(double points);
    /// None for a player the villager has no relationship with.
    static std::optional<std::string> get_relationship_phase(const VillagerRecord& self,
                                                             std::string_view name);

    /// Throws Error for a gender or phase that is none of the fixed ones. At load only.
    void register_favorite_item(const std::string& item, std::string_view phase, std::string_view gender,
                                const GiftItemDef& def);
    void register_disliked_item(const std::string& item, std::string_view gender, const GiftItemDef& def);
    /// How many items the liked and disliked lists hold together.
    std::size_t gift_item_count() const { return gift_item_count_; }
    const std::vector<std::string>& liked(std::string_view gender, std::string_view phase) const;
    const std::vector<std::string>& disliked(std::string_view gender) const;

    /// The keys of the item's lines of the kind, for the gender and, given one, the phase.
    std::vector<int> get_dialogues_for_gift_item(std::string_view item, std::string_view line_tag,
                                                 std::string_view class_tag, std::string_view gender,
                                                 std::optional<std::string_view> phase = {}) const;
    GiftPair select_random_favorite_items(std::string_view gender, std::string_view phase) const;
    GiftPair select_random_disliked_items(std::string_view gender) const;

    /// Takes or refuses the item that the player wields; false when nothing was offered or it was no time
    /// for a gift from this player.
    bool receive_gift(Villager& villager, Player& player);
    /// The talk's share of the relationship, once an interval.
    void dialogue_relationship_update(Villager& villager, Player& player);

    /// "Hi darling!", which the spouse and whoever reached the last phase hear first. Not registered.
    const Dialogue MARRIED_NPC_DIALOGUE;

private:
    static Dialogue married_dialogue();
    Relationship& create_relationship(VillagerRecord& self, std::string_view name);
    /// Whether the phase changed; none without an entry.
    std::optional<bool> update_relationship(Villager& villager, std::string_view name, double change);
    void show_receive_gift_reaction(Villager& villager, std::string_view item, double change,
                                    const std::string& giver, bool phase_changed);
    bool same_item(std::string_view a, const std::optional<std::string>& b) const;
    void say(const Villager& villager, const std::string& player_name, std::string_view text) const;

    Keldrin& keldrin_;
    std::size_t gift_item_count_ = 0;
    std::map<std::string, std::map<std::string, std::vector<std::string>, std::less<>>, std::less<>> liked_;
    std::map<std::string, std::vector<std::string>, std::less<>> disliked_;
};

}  // namespace tessalune::keldrin
