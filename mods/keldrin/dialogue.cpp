/*
 * Stores dialogue lines under numeric keys, finds them by tags and draws a personal set for a
 * villager. Registration fills in missing tags and numbers the answers before the line is stored,
 * and the search relies on those tags being there. The draw runs one tag search for ordinary lines
 * and asks the social side for gift hints. What it returns holds keys, which `find` turns back
 * into lines.
 */
#include "mods/keldrin/dialogue.h"

#include <algorithm>

#include <fmt/format.h>

namespace tessalune::keldrin {

namespace {

// Follow-ups are numbered in place through their shared pointer, down the whole tree. The second
// answer at the top gets "0:2", and the first one below any answer "1:1". A tree that led back to
// itself would recurse without end.
void number_responses(std::vector<Response>& responses, int depth, int key) {
    for (std::size_t i = 0; i < responses.size(); ++i) {
        Response& response = responses[i];
        if (response.action_type == "function") {
            response.response_id = fmt::format("{}:{}", depth, i + 1);
            response.dialogue_id = key;
        } else if (response.action_type == "dialogue" && response.dialogue && response.dialogue->responses) {
            number_responses(*response.dialogue->responses, depth + 1, key);
        }
    }
}

}  // namespace

int Dialogues::register_dialogue(Dialogue dialogue) {
    if (!dialogue.tags)
        dialogue.tags = Tags{"unisex", "phase1"};
    // With three lines stored, the next key is 4. Follow-up lines are not stored, so they get no
    // key of their own.
    const int key = static_cast<int>(registered_.size()) + 1;
    if (dialogue.responses)
        number_responses(*dialogue.responses, 0, key);
    dialogue.key = key;
    registered_.push_back(std::move(dialogue));
    return key;
}

const Dialogue* Dialogues::find(int key) const {
    if (key < 1 || key > static_cast<int>(registered_.size()))
        return nullptr;
    // Appending to a deque leaves its elements where they are, so the pointer stays good while
    // more lines are registered.
    return &registered_[static_cast<std::size_t>(key - 1)];
}

std::vector<int> Dialogues::search_dialogue_by_tags(const Tags& tags, bool find_all) const {
    std::vector<int> found;
    for (const Dialogue& dialogue : registered_) {
        const Tags& own = *dialogue.tags;
        std::size_t count = 0;
        for (const std::string& tag : tags)
            count += std::find(own.begin(), own.end(), tag) != own.end() ? 1 : 0;
        // Searching unisex, female, phase1 and smith finds a line tagged unisex and phase1 by the
        // second test, as both its tags were counted. With `find_all` it is left out, since 2 is
        // not 4. An empty search matches every line.
        if (count == tags.size() || (!find_all && count == own.size()))
            found.push_back(dialogue.key);
    }
    return found;
}

DialogueSelection Dialogues::select_random_dialogues_for_npc(const VillagerRecord& self,
                                                             std::string_view phase_given,
                                                             Random& random) const {
    const std::string phase(phase_given.empty() ? "phase1" : phase_given);
    Tags tags = {"unisex", self.gender, phase};
    if (self.occupation_name)
        tags.push_back(*self.occupation_name);
    DialogueSelection selection;
    const std::vector<int> keys = search_dialogue_by_tags(tags);
    // Without a matching line the hints stay empty too.
    if (keys.empty())
        return selection;
    const int count = random.integer(MIN_DIALOGUES, MAX_DIALOGUES);
    // Each draw is from the full list, so one line can come up more than once.
    for (int i = 0; i < count; ++i)
        selection.normal.push_back(random.pick(keys));

    const GiftData& gifts = self.gift_data;
    const auto hint = [&](const std::optional<std::string>& item,
                          const Tags& hint_tags) -> std::optional<int> {
        if (!item)
            return std::nullopt;
        const std::vector<int> found = social_.get_dialogues_for_gift_item(*item, hint_tags);
        if (found.empty())
            return std::nullopt;
        return random.pick(found);
    };
    // Slots 0 and 1 hint at liked items and depend on the phase; 2 and 3 hint at disliked ones in
    // any phase. A slot stays empty without an item or a line for it.
    selection.hints[0] = hint(gifts.fav1, {"gift_item_hint", "gift_item_liked", self.gender, phase});
    selection.hints[1] = hint(gifts.fav2, {"gift_item_hint", "gift_item_liked", self.gender, phase});
    selection.hints[2] = hint(gifts.dis1, {"gift_item_hint", "gift_item_unliked", self.gender});
    selection.hints[3] = hint(gifts.dis2, {"gift_item_hint", "gift_item_unliked", self.gender});
    return selection;
}

}  // namespace tessalune::keldrin
