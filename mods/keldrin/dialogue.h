// The registry of what villagers say: lines with tags, found by their tags, and each villager's own draw of
// them. A line's key is its place in the registry, from 1, and villagers save keys, so the packages register
// their lines in the same order in every run.
//
//     const int key = dialogues.register_dialogue({.text = "Lovely weather.", .tags = Tags{"unisex",
//     "phase1"}}); villager.record.dialogues = dialogues.select_random_dialogues_for_npc(villager.record,
//     "phase1", random);
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "mods/keldrin/info.h"
#include "mods/keldrin/social.h"

namespace tessalune::keldrin {

struct Dialogue;

/// An answer that a player may choose.
struct Response {
    std::string text;
    /// "function" or "dialogue".
    std::string action_type;
    /// For "function".
    std::function<void(Villager&, Player&)> action;
    /// For "dialogue": what the villager says next.
    std::shared_ptr<Dialogue> dialogue;
    /// Set at registration on every "function" answer: its depth, ":" and its position from 1.
    std::string response_id;
    /// The key of the line at the top of the tree.
    int dialogue_id = 0;
};

/// Said only while the villager's flag of the name holds the value.
struct DialogueFlag {
    std::string name;
    Value value;
};

struct Dialogue {
    std::string text;
    /// None: "unisex" and "phase1".
    std::optional<Tags> tags;
    std::optional<DialogueFlag> flag;
    std::optional<std::vector<Response>> responses;
    /// married 1, casual_trade 2, dedicated_trade 3, custom_trade 4.
    std::optional<int> dialogue_type;
    /// Set at registration.
    int key = 0;
};

class Dialogues {
public:
    static constexpr int MIN_DIALOGUES = 2;
    static constexpr int MAX_DIALOGUES = 4;

    explicit Dialogues(SocialLife& social) : social_(social) {}

    /// The new line's key.
    int register_dialogue(Dialogue dialogue);
    /// Null for a key that no line has.
    const Dialogue* find(int key) const;
    std::size_t size() const { return registered_.size(); }

    /// The keys of the lines that carry every tag searched; unless `find_all`, also of those whose own tags
    /// all lie among the searched ones. In the order registered.
    std::vector<int> search_dialogue_by_tags(const Tags& tags, bool find_all = false) const;

    /// 2 to 4 lines for the villager's gender, the phase and its occupation, and the hints at its gifts.
    DialogueSelection select_random_dialogues_for_npc(const VillagerRecord& self, std::string_view phase,
                                                      Random& random) const;

private:
    SocialLife& social_;
    /// Records keep their places: a line's key is its position.
    std::deque<Dialogue> registered_;
};

}  // namespace tessalune::keldrin
