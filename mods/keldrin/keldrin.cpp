/*
 * Builds the villager package and ties its parts together. The constructor registers the
 * instructions, programs, spawning and the ring, while register_social_life fills the callbacks
 * through which the social part reaches gifts, dialogue, prices and trade. Around that stand small
 * helpers for text, chat, particles and entities. Order matters in the constructor, both among the
 * members and among the registrations.
 */
#include "mods/keldrin/keldrin.h"

#include <algorithm>
#include <cctype>

#include "engine/content/recipes.h"
#include "engine/objects/players.h"
#include "engine/server/effects.h"
#include "mods/default/legacy.h"
#include "mods/keldrin/villager.h"
#include "mods/mobs/mobs.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::keldrin {

// Replaces "@1" or "@(1)" by the first argument, and so on. The parentheses keep a following digit
// apart: "@1 pays @(2)0" with {"Mira", "5"} gives "Mira pays 50". Inserted text is not scanned
// again, so an "@" inside an argument is harmless. Without arguments the text comes back
// unchanged, escapes included.
std::string translate(std::string_view text, const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '@') {
            out += text[i++];
            continue;
        }
        // An escape: "@@" before a placeholder gives one "@", and the number stays as written.
        const bool escaped = i + 1 < text.size() && text[i + 1] == '@';
        // The "@" that the digits would follow: the second one of an escape, otherwise the current
        // one.
        const std::size_t at = escaped ? i + 1 : i;
        std::size_t digits = at + 1;
        const bool opened = digits < text.size() && text[digits] == '(';
        if (opened)
            ++digits;
        std::size_t end = digits;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // An "@" without a number is ordinary text. Only one character is consumed, so in "@@" the
        // second is examined afresh and may start a placeholder of its own.
        if (end == digits) {
            out += text[i++];
            continue;
        }
        // Resumes after the second "@", so the number is copied as plain text: "@@1" gives "@1".
        if (escaped) {
            out += '@';
            i = at + 1;
            continue;
        }
        // Reading at most six digits keeps std::stoi within int, however long the number in the
        // text is; it would throw otherwise.
        const int number =
            std::stoi(std::string(text.substr(digits, std::min<std::size_t>(end - digits, 6))));
        // Placeholders count from 1, so "@0" has no argument and stays as written.
        if (number >= 1 && number <= static_cast<int>(arguments.size()))
            out += arguments[static_cast<std::size_t>(number - 1)];
        else
            out += text.substr(i, end - i);  // no such argument: the placeholder stays
        i = end;
        if (opened && i < text.size() && text[i] == ')')
            ++i;
    }
    return out;
}

// Runs of separators, and those at either end, yield no empty pieces: ",a,,b" split at "," gives
// "a" and "b". A text of separators alone gives an empty list.
std::vector<std::string> split(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::size_t start = text.find_first_not_of(separators);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(separators, start);
        // For the last piece `end` is npos, and substr cuts the overlong length at the end of the
        // text.
        pieces.emplace_back(text.substr(start, end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
    }
    return pieces;
}

// True when every element of `second` occurs in `first`: {"a", "b"} with {"a"} is true, the
// reverse is false with 1 match of 2. An empty `second` is true for any `first`. Mind the order of
// the arguments when calling.
bool array_is_subset_of_array(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::size_t matches = 0;
    for (const std::string& wanted : second)
        // Each wanted element counts once, however often `first` repeats it.
        matches += std::find(first.begin(), first.end(), wanted) != first.end() ? 1 : 0;
    return matches == second.size();
}

// Members are built in the order the class declares them, not the order written here. The later
// ones read engine.log, so engine must stay declared before them.
Keldrin::Keldrin(const Services& services)
    : Package(services),
      engine(services.log),
      places(world, content, engine.log),
      path_finder(world, content, engine.log),
      helpers(world, random, places, engine.log) {
    // The trade lines come first: villagers save their lines by key, and these are keys 1 to 3.
    register_social_life();
    register_engine_instructions(engine);
    register_instructions();
    register_node_instructions();
    register_bed_and_seat_programs();
    register_property_change_program();
    register_walk_program();
    register_idle_and_wander_programs();
    register_follow_program();
    register_node_query_program();
    spawner.register_workplace_marker();
    // The villages' plot markers spawn their villagers, where there are villages.
    if (auto* villages = packages.find<tarrowfold::Tarrowfold>()) {
        // The scan gets its generator before spawning is registered. Without the villages package
        // both steps are skipped and the rest works on.
        building_scan.set_village_generator(villages);
        spawner.register_village_spawning(*villages);
    }
    // Given as a gift, a proposal.
    content.register_item("keldrin:marriage_ring", {
                                                       .description = keldrin::translate("Marriage Ring"),
                                                       .inventory_image = "marriage_ring.png",
                                                   });
    recipes.shaped("keldrin:marriage_ring",
                   {{"", "", ""}, {"", "default:diamond", ""}, {"", "default:gold_ingot", ""}});
    engine.log.write(KeldrinLog::INFO, "{}", keldrin::translate("[Mod] Keldrin loaded"));
}

// Joins the parts through callbacks, so that `social` can call on relationships, dialogue, prices,
// trade and conversation. The lambdas capture `this`: the package must outlive whatever holds them
// and must not be moved.
void Keldrin::register_social_life() {
    const default_::Legacy legacy(packages.get<default_::Default>());
    form_prefix.append(legacy.gui_bg).append(legacy.gui_bg_img).append(legacy.gui_slots);
    trade.register_dialogues();

    social.select_random_favorite_items = [this](std::string_view gender, std::string_view phase) {
        return relationships.select_random_favorite_items(gender, phase);
    };
    social.select_random_disliked_items = [this](std::string_view gender) {
        return relationships.select_random_disliked_items(gender);
    };
    social.get_dialogues_for_gift_item = [this](std::string_view item, const std::vector<std::string>& tags) {
        // The item's name is searched as a tag itself, ahead of the caller's tags.
        Tags all{std::string(item)};
        all.insert(all.end(), tags.begin(), tags.end());
        return dialogue.search_dialogue_by_tags(all, true);
    };
    social.get_currency_itemstring = [this](std::string_view tier) {
        return prices.get_currency_itemstring(tier);
    };
    social.get_random_trade_status = [this] { return trade.get_random_trade_status(); };
    social.generate_trade_offers_by_status = [this](VillagerRecord& self) {
        trade.generate_trade_offers_by_status(self);
    };
    social.start_dialogue = [this](Villager& villager, Player& player, bool show_married_dialogue) {
        conversation.start_dialogue(villager, player, show_married_dialogue);
    };
    social.dialogue_relationship_update = [this](Villager& villager, Player& player) {
        relationships.dialogue_relationship_update(villager, player);
    };
    social.show_yes_no_dialogue = [this](Villager& villager, const std::string& prompt,
                                         const std::string& yes_label, std::function<void()> yes,
                                         const std::string& no_label, std::function<void()> no,
                                         const std::string& player_name) {
        conversation.show_yes_no_dialogue(villager, prompt, yes_label, std::move(yes), no_label,
                                          std::move(no), player_name);
    };
    social.receive_gift = [this](Villager& villager, Player& player) {
        return relationships.receive_gift(villager, player);
    };

    // Two separate handlers see the submitted forms, the conversation's added before the trade's.
    // Both receive the form name, and the result of each goes back to whoever dispatches the
    // fields.
    players.on_receive_fields.add([this](Player& player, const std::string& form_name, const Fields& fields) {
        return conversation.on_receive_fields(player, form_name, fields);
    });
    players.on_receive_fields.add([this](Player& player, const std::string& form_name, const Fields& fields) {
        return trade.on_receive_fields(player, form_name, fields);
    });
}

// std::ref hands this package on by reference; passed plainly, it could be copied on the way to
// the villagers, which would then work on another state.
const mobs::MobDef& Keldrin::register_villager(const std::string& name, mobs::MobDef def) {
    return packages.get<mobs::Mobs>().register_mob<Villager>(name, std::move(def), std::ref(*this));
}

void Keldrin::chat(std::string_view npc_name, std::string_view player_name, std::string_view message) const {
    players.send_chat(player_name, fmt::format("{}: {}", npc_name, message));
}

void Keldrin::effect(Vec3 pos, int amount, std::string texture, const Burst& burst) const {
    // The radius bounds the speed on each axis, not the place of birth: particles start at `pos`.
    // With radius 2 they move at -2 to 2 per axis, so in a lifetime of at most 1 they drift up to
    // 2 along each, gravity aside. Gravity acts on y alone, and a negative value pulls down.
    const double r = burst.radius;
    effects.add_particles({.amount = amount,
                           .time = 0.25,
                           .pos = pos,
                           .velocity = {{-r, -r, -r}, {r, r, r}},
                           .acceleration = Vec3{0, burst.gravity, 0},
                           .lifetime = {0.1, 1},
                           .size = {burst.min_size, burst.max_size},
                           .glow = burst.glow,
                           .texture = std::move(texture)});
}

// Players are told apart by their own name, other objects only by the name of their entity, which
// several of them may share.
std::string get_entity_name(const Object& object) {
    return object.is_player() ? object.player_name() : std::string(object.entity_name());
}

std::optional<ItemStack> get_entity_wielded_item(const Object& object) {
    // Non-players are turned away before the wielded item is asked for, so callers must handle an
    // empty result.
    if (!object.is_player())
        return std::nullopt;
    return object.wielded_item();
}

}  // namespace tessalune::keldrin
