/*
 * Turns constant pairs of hint and response into registrations with the villagers' relationships.
 * Each `GiftLines` is written once and may be registered for several phases: `register_gift_items`
 * walks lists of pointers to them and calls `like` or `dislike`, which copy the text and pass it
 * on. The women's likes come first, then the men's, then the dislikes. Since each registration
 * brings two lines, the order of the loops settles which key each line gets.
 */
#include "mods/tarrowfold_npc/data/data.h"

namespace tessalune::tarrowfold_npc {

namespace {

/// One item's two lines for one sex: the hint, a small riddle that names the item as the inventory shows it,
/// and the thanks, or the dismay, on receiving it.
struct GiftLines {
    // The registered name, which need not resemble the one in the texts: "default:wood" is "Apple
    // Wood Planks" to the player.
    std::string_view item;
    std::string_view hint;
    std::string_view response;
};

// The women's.
constexpr GiftLines her_apple{"default:apple",
                              "Red or green, crisp and sweet... I'd love an Apple right now.",
                              "An Apple! I'll bake it into a little pie, just for us."};
// The bread and the apple serve five of the women's six phases, all but the second, with these
// same texts each time.
constexpr GiftLines her_bread{"farming:bread",
                              "The oven's cold and my tummy rumbles. A loaf of Bread would save me.",
                              "Fresh Bread! It smells like my mother's kitchen. Thank you!"};
constexpr GiftLines her_cotton_seed{"farming:seed_cotton",
                                    "I want to grow my own thread. If only I had some Cotton Seed to sow.",
                                    "Cotton Seed! I'll plant it by the fence this very evening."};
constexpr GiftLines her_wheat_seed{"farming:seed_wheat",
                                   "My little garden bed is bare. A handful of Wheat Seed would fill it.",
                                   "Wheat Seed! Come back at harvest and I'll bake you something."};
constexpr GiftLines her_rose{"flowers:rose", "No one has ever given me a Red Rose. Not once.",
                             "A Red Rose... for me? I'll press it in my book forever."};
constexpr GiftLines her_geranium{"flowers:geranium",
                                 "Blue is my favourite colour. A Blue Geranium on my sill would be lovely.",
                                 "A Blue Geranium! It matches my shawl perfectly."};
constexpr GiftLines her_clay{"default:clay_lump",
                             "I've wanted to try my hand at pots. I'd need a Clay Lump from the riverbank.",
                             "A Clay Lump! My first pot will be crooked, but it'll be yours."};
constexpr GiftLines her_meat{"mobs:meat_raw",
                             "A stew needs meat, and I've none. Raw Meat from a good hunt would do.",
                             "Raw Meat! There'll be stew tonight, and a bowl for you."};
constexpr GiftLines her_leather{"mobs:leather",
                                "The strap of my satchel broke. A piece of Leather would mend it.",
                                "Leather! My satchel will be good as new. Thank you!"};
constexpr GiftLines her_sapling{"default:sapling",
                                "I'd like a tree of my own to sit under. An Apple Tree Sapling, maybe?",
                                "An Apple Tree Sapling! I'll plant it where I can see it from my window."};
constexpr GiftLines her_cotton{"farming:cotton",
                               "I've a spindle and nothing to spin. Some Cotton would make me so happy.",
                               "Cotton! I'll spin it fine and weave you something soft."};
constexpr GiftLines her_wool{"wool:white",
                             "Winter's coming and my shawl is thin. White Wool would keep me warm.",
                             "White Wool! I'll knit a scarf, and maybe one for you too."};
// This and the next are for `dislike`: the hint is a warning and the response a complaint.
constexpr GiftLines her_stone{"default:stone", "Some people think Stone makes a gift. It doesn't.",
                              "Stone? What am I to do with Stone?"};
constexpr GiftLines her_cobble{"default:cobble",
                               "If anyone ever hands me Cobblestone, I'll throw it in the pond.",
                               "Cobblestone... how thoughtful. Truly."};

// The men's.
constexpr GiftLines his_apple{"default:apple",
                              "A man works better with an Apple in his pocket. I'm fresh out.",
                              "An Apple! Just the thing to keep me going till supper."};
// The bread and the apple are the men's gifts in all six phases, so these texts are registered six
// times over.
constexpr GiftLines his_bread{"farming:bread", "I could eat a whole loaf of Bread by myself today.",
                              "Bread! You've saved me from a long, hungry afternoon."};
constexpr GiftLines his_cotton_seed{
    "farming:seed_cotton", "There's a strip of good soil by my shed. Cotton Seed would grow well there.",
    "Cotton Seed! That strip by the shed won't be bare for long."};
constexpr GiftLines his_wheat_seed{"farming:seed_wheat",
                                   "The field's ploughed, but I've run short of Wheat Seed.",
                                   "Wheat Seed! That'll finish the last rows of the field."};
constexpr GiftLines his_wood{"default:wood",
                             "My roof leaks and my door sticks. A stack of Apple Wood Planks would fix both.",
                             "Apple Wood Planks! My door will close properly at last."};
constexpr GiftLines his_tree{"default:tree",
                             "I carve in the evenings, but I need a good log of Apple Tree to start.",
                             "A log of Apple Tree! I'll carve you a little something from it."};
constexpr GiftLines his_clay{"default:clay_lump",
                             "A Clay Lump or two and I could patch the chimney before it falls.",
                             "A Clay Lump! The chimney thanks you, and so do I."};
constexpr GiftLines his_meat{"mobs:meat_raw",
                             "The hunt went badly. Raw Meat on the fire tonight would cheer me up.",
                             "Raw Meat! The fire's lit, the pan is waiting. Thank you!"};
constexpr GiftLines his_leather{"mobs:leather",
                                "These boots have walked their last mile unless I find some Leather.",
                                "Leather! New soles for my boots. You're a good friend."};
constexpr GiftLines his_sapling{
    "default:sapling", "The hill behind my house is bare. An Apple Tree Sapling would start an orchard.",
    "An Apple Tree Sapling! One day there'll be apples enough for everyone."};
constexpr GiftLines his_stone{"default:stone", "Stone is for walls, not for presents. Remember that.",
                              "Stone. Hm. I'll put it with the rest of the hill."};
constexpr GiftLines his_cobble{"default:cobble",
                               "I've cleared enough Cobblestone from my field to last a lifetime.",
                               "Cobblestone? I've spent years getting rid of it!"};

// Takes the gender before the phase, while `register_favorite_item` wants the phase first. Both
// are views of text, so a swap would compile and register the item under the wrong words. The hint
// and the response each go in as a list of one.
void like(keldrin::Relationships& relationships, std::string_view gender, std::string_view phase,
          const GiftLines& lines) {
    relationships.register_favorite_item(
        std::string(lines.item), phase, gender,
        {.hints = {std::string(lines.hint)}, .responses = {std::string(lines.response)}});
}

// There is no phase to give: one call covers a sex, where a like needs a call for each phase.
void dislike(keldrin::Relationships& relationships, std::string_view gender, const GiftLines& lines) {
    relationships.register_disliked_item(
        std::string(lines.item), gender,
        {.hints = {std::string(lines.hint)}, .responses = {std::string(lines.response)}});
}

}  // namespace

void register_gift_items(keldrin::Keldrin& keldrin) {
    keldrin::Relationships& gifts = keldrin.relationships;
    const std::string_view female = keldrin::FEMALE, male = keldrin::MALE;
    // The lists hold pointers, so the constants aren't copied. Ten items at two lines each take
    // the keys 13 to 32: the apple has the first two, the sapling the last two.
    for (const GiftLines* lines : {&her_apple, &her_bread, &her_cotton_seed, &her_wheat_seed, &her_rose,
                                   &her_geranium, &her_clay, &her_meat, &her_leather, &her_sapling})
        like(gifts, female, "phase1", *lines);
    // Keys 33 to 36. Apple and bread are left out here, so these two are the women's only likes in
    // the second phase.
    for (const GiftLines* lines : {&her_cotton, &her_wool})
        like(gifts, female, "phase2", *lines);
    // The phase is the outer loop, so the keys run apple, bread for "phase3", then apple, bread
    // for "phase4", and so on up to 52. Swapping the loops would register the same likes under
    // other keys.
    for (const std::string_view phase : {"phase3", "phase4", "phase5", "phase6"})
        for (const GiftLines* lines : {&her_apple, &her_bread})
            like(gifts, female, phase, *lines);
    // Keys 53 to 72. Wood and a log stand where the women have the two flowers.
    for (const GiftLines* lines : {&his_apple, &his_bread, &his_cotton_seed, &his_wheat_seed, &his_wood,
                                   &his_tree, &his_clay, &his_meat, &his_leather, &his_sapling})
        like(gifts, male, "phase1", *lines);
    // Starts at "phase2", not "phase3" as for the women, since the men have no separate gifts
    // there: five phases of two items make twenty lines, keys 73 to 92.
    for (const std::string_view phase : {"phase2", "phase3", "phase4", "phase5", "phase6"})
        for (const GiftLines* lines : {&his_apple, &his_bread})
            like(gifts, male, phase, *lines);
    // Four calls of two lines end the run at 100: 20 likes for each sex and 4 dislikes make 44
    // registrations, or 88 lines from 13. One more or fewer would move the keys of everything
    // registered later.
    dislike(gifts, female, her_stone);
    dislike(gifts, female, her_cobble);
    dislike(gifts, male, his_stone);
    dislike(gifts, male, his_cobble);

    const keldrin::KeldrinLog& log = keldrin.engine.log;
    log.write(keldrin::KeldrinLog::INFO, "Registered gift items count: {}", gifts.gift_item_count());
    // Counts the whole registry so far: dialogues registered before this function are in it, and
    // the later lines, which come after it, are not.
    log.write(keldrin::KeldrinLog::INFO, "Registered dialogues count: {}", keldrin.dialogue.size());
}

}  // namespace tessalune::tarrowfold_npc
