/*
 * Registers what villagers say in "phase2" to "phase6", then the line used when nothing else fits.
 * A table holds the phase, the sex and the text of each line, and one loop copies every row into a
 * dialogue tagged with the first two. The fallback is registered last and its key is handed to the
 * conversation, so it can be reached without a search by tags.
 */
#include "mods/tarrowfold_npc/data/data.h"

namespace tessalune::tarrowfold_npc {

namespace {

// All three members are views of text, and the table and the loop's binding go by position, so a
// change of their order would compile and mix up tags and text.
struct Line {
    std::string_view phase;
    // "unisex", "female" or "male", used as a tag as it stands. Each phase has one unisex row and
    // two for each sex, which makes 25 rows over five phases.
    std::string_view who;
    std::string_view text;
};

/// From friendly to fond to married: what a villager says to everyone once one of its relationships has
/// grown.
constexpr Line later_lines[] = {
    {"phase2", "unisex", "Oh, it's you again! Come, sit a while."},
    {"phase2", "female", "I saved you the last of the plums, but you were so slow I ate them."},
    {"phase2", "female", "The baker's boy asked after you. I told him you were busy."},
    {"phase2", "male", "Good to see you, friend. The road treating you well?"},
    {"phase2", "male", "I fixed the fence by the well. Took me all morning, but it stands."},
    {"phase3", "unisex", "You always turn up just when I was thinking of you."},
    {"phase3", "female", "I told my sister about you. She wants to meet you, and I said no."},
    {"phase3", "female", "Walk with me to the well? The evening is too nice to spend alone."},
    {"phase3", "male", "I carved a spoon last night and thought of you. Strange, isn't it?"},
    {"phase3", "male", "If you ever need a hand with anything, you know where I live."},
    {"phase4", "unisex", "The village feels empty on the days you don't come by."},
    {"phase4", "female", "I wore my good ribbon today. No reason. None at all."},
    {"phase4", "female", "Stay for supper? I made too much again... on purpose."},
    {"phase4", "male", "I've been meaning to ask you something. Later. When I've found the words."},
    {"phase4", "male", "I kept the best seat by the fire for you."},
    {"phase5", "unisex", "When I'm with you, the day goes by far too fast."},
    {"phase5", "female", "My mother says I talk about you in my sleep. Do I blush? I'm blushing."},
    {"phase5", "female", "Do you ever think about the future? I do. Often."},
    {"phase5", "male", "I'd follow you to the edge of the world, you know. Just say the word."},
    {"phase5", "male", "I dreamt we had a house with a red door. Silly, isn't it?"},
    {"phase6", "unisex", "Home is wherever you are, dear."},
    {"phase6", "female", "I planted flowers by our door. Did you notice?"},
    {"phase6", "female", "Come home early tonight, love. I'm baking your favourite."},
    {"phase6", "male", "Every morning I wake up and can't believe my luck."},
    {"phase6", "male", "I mended your old boots. Don't tell anyone I'm good at it."},
};

}  // namespace

void register_later_lines(keldrin::Keldrin& keldrin) {
    keldrin::Dialogues& dialogues = keldrin.dialogue;
    // Rows are registered in table order, which settles their keys: a row put in the middle shifts
    // those after it, and the fallback too. The fallback's key is taken from its registration, so
    // no number here has to follow.
    for (const auto& [phase, who, text] : later_lines)
        dialogues.register_dialogue(
            {.text = std::string(text), .tags = keldrin::Tags{std::string(who), std::string(phase)}});
    // Tagged with nothing that any search asks for, so it is said only when nothing else is.
    keldrin.conversation.fallback_key = dialogues.register_dialogue(
        {.text = "Hm? Oh, sorry, I was miles away.", .tags = keldrin::Tags{"nothing_to_say"}});
}

}  // namespace tessalune::tarrowfold_npc
