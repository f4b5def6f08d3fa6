// The admins' commands on the dragon that they point at: taming, a new owner, revival, and the attack list.
#include <cmath>

#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// Registration and the five commands below share this one name, so a command can't ask for a
// privilege that was never registered.
constexpr std::string_view admin = "ostervane_admin";
// Longest distance from the eye that is searched. The search takes a point about every unit of
// length, so this also sets how many boxes one command may look through, about forty.
constexpr double pointing_reach = 40;
/// Around each point of the line, how far to look for a creature.
constexpr double pointing_spread = 6;
// revive_dragon gives this answer for a creature that is still alive as well.
constexpr std::string_view no_mob = "You must be pointing at a mob.";

// Leading spaces are skipped, and what follows the first word is dropped: "  red fox" starts at 2,
// its next space is at 5, and the result is the 3 characters "red". Blank input gives an empty
// string, which the callers take as no name at all.
std::string first_word(const std::string& params) {
    const std::size_t start = params.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    // With no space after the word, find returns npos. Less start, that is still a huge length,
    // and substr cuts it at the end of the string.
    return params.substr(start, params.find(' ', start) - start);
}

}  // namespace

// Walks outward from the eye and returns the first match, so nearer points win over farther ones.
// The result is null when a walkable node stops the line or when its end is reached, and callers
// must test for that.
Draconic* Ostervane::get_pointed_mob(const Player& player) const {
    const Vec3 start = player.eye_position();
    const Vec3 end = start + player.look_dir() * pointing_reach;
    // Rounding up keeps neighbouring points no more than one unit apart, so the line doesn't step
    // over a whole node. Counting from 1 leaves out the eye itself and makes the last point fall
    // on the end.
    const auto points = static_cast<int>(std::ceil(distance(start, end)));
    for (int i = 1; i <= points; ++i) {
        const Vec3 point = lerp(start, end, static_cast<double>(i) / points);
        // The node is tested before the creatures around the same point, so a wall ends the search
        // there. A creature behind the wall can still be found from an earlier point, if the box
        // around that point reaches it.
        if (framework.nodes.get_node_def(point.rounded()).walkable) {
            return nullptr;
        }
        // The box reaches this far to both sides on each axis, 12 across in all, so the aim needs
        // to be only roughly right.
        const Vec3 spread{pointing_spread, pointing_spread, pointing_spread};
        for (const ObjectRef& object : objects.in_box({point - spread, point + spread})) {
            // The caller stands within the first boxes, so players have to be passed over. The
            // prefix then leaves out the entities of other mods.
            if (!object.as<Player>() && object->entity_name().starts_with("ostervane:")) {
                return object.as<Draconic>();
            }
        }
    }
    return nullptr;
}

void Ostervane::register_commands() {
    privileges.register_privilege(
        std::string(admin),
        {.description = "Allows Player to customize and force tame Dragons", .give_to_singleplayer = false});

    // Green for a success, red for a refusal.
    const auto show = [this](const Draconic& creature, Vec3 center, bool success) {
        // The particles fill a box that reaches one creature width from the center on each axis: a
        // width of 2 gives a box 4 across, so the sign grows with the creature.
        const Vec3 reach{creature.width, creature.width, creature.width};
        effects.add_particles({
            .amount = 16,
            .time = 0.25,
            .pos = {center - reach, center + reach},
            .acceleration = {{0, 0.25, 0}, {0, -0.25, 0}},
            .lifetime = {0.75, 1},
            .size = 4,
            .glow = 16,
            .texture = success ? "pollimar_particle_green.png" : "pollimar_particle_red.png",
        });
    };
    // The commands keep copies of this lambda and of show, because they run long after
    // register_commands has returned. A caller that is no player gives null here, which would read
    // as no_mob, so the commands test for such a caller first and answer with an empty string.
    const auto pointed = [this](Actor& caller) -> Draconic* {
        Player* player = caller.as_player();
        return player ? get_pointed_mob(*player) : nullptr;
    };

    commands.register_command("tamedragon",
                              {.description = "Tames pointed Dragon",
                               .privileges = {std::string(admin)},
                               .run = [show, pointed](Actor& caller, const std::string&) -> std::string {
                                   if (!caller.as_player()) {
                                       return {};
                                   }
                                   Draconic* creature = pointed(caller);
                                   if (!creature) {
                                       return std::string(no_mob);
                                   }
                                   const std::string name = display_name(creature->entity_name());
                                   // Taming never takes a dragon from its owner. set_dragon_owner
                                   // is the command that replaces an owner, and it makes no such
                                   // test.
                                   if (!creature->owner.empty()) {
                                       show(*creature, creature->position(), false);
                                       return name + " is already tamed.";
                                   }
                                   creature->set_owner(caller.player_name());
                                   show(*creature, creature->position(), true);
                                   return name + " has been tamed!";
                               }});
    commands.register_command(
        "set_dragon_owner", {.params = "<name>",
                             .description = "Sets owner of pointed Dragon",
                             .privileges = {std::string(admin)},
                             .run = [show, pointed](Actor& caller, const std::string& params) -> std::string {
                                 const std::string owner = first_word(params);
                                 // Both a missing name and a caller without a player end here,
                                 // before the search, with an empty answer and no change.
                                 if (owner.empty() || !caller.as_player()) {
                                     return {};
                                 }
                                 Draconic* creature = pointed(caller);
                                 if (!creature) {
                                     return std::string(no_mob);
                                 }
                                 creature->set_owner(owner);
                                 show(*creature, creature->get_center_pos(), true);
                                 return fmt::format("{} is now owned by {}",
                                                    display_name(creature->entity_name()), owner);
                             }});
    commands.register_command("revive_dragon",
                              {.description = "Revives pointed Dragon",
                               .privileges = {std::string(admin)},
                               .run = [show, pointed](Actor& caller, const std::string&) -> std::string {
                                   if (!caller.as_player()) {
                                       return {};
                                   }
                                   Draconic* creature = pointed(caller);
                                   // The null test has to come first, since hp is read through the
                                   // pointer.
                                   if (!creature || creature->hp > 0) {
                                       return std::string(no_mob);
                                   }
                                   // This is the full adult value. For a dragon that is not fully
                                   // grown, do_growth cuts it down again: at a growth_scale of
                                   // 0.5, half of max_health remains.
                                   creature->hp = creature->max_health;
                                   // Saved at once, so that the stored hp agrees with the living
                                   // creature.
                                   creature->memorize("hp", creature->hp);
                                   show(*creature, creature->get_center_pos(), true);
                                   return display_name(creature->entity_name()) + " has been revived!";
                               }});
    commands.register_command("dragon_attack_blacklist_add",
                              {.params = "<name>",
                               .description = "Adds player to attack blacklist",
                               .privileges = {std::string(admin)},
                               .run = [this](Actor& caller, const std::string& params) -> std::string {
                                   const std::string name = first_word(params);
                                   if (name.empty() || !caller.as_player()) {
                                       return {};
                                   }
                                   // insert both adds the name and tells whether it was new, so a
                                   // name given twice changes nothing and gets the refusal.
                                   if (!attack_blacklist.insert(name).second) {
                                       return name + " is already on the Dragon attack blacklist.";
                                   }
                                   return name + " has been added to the Dragon attack blacklist.";
                               }});
    commands.register_command("dragon_attack_blacklist_remove",
                              {.params = "<name>",
                               .description = "Removes player to attack blacklist",
                               .privileges = {std::string(admin)},
                               .run = [this](Actor& caller, const std::string& params) -> std::string {
                                   const std::string name = first_word(params);
                                   if (name.empty() || !caller.as_player()) {
                                       return {};
                                   }
                                   // erase returns how many names it removed; 0 means that the
                                   // name wasn't listed.
                                   if (attack_blacklist.erase(name) == 0) {
                                       return name + " isn't on the Dragon attack blacklist.";
                                   }
                                   return name + " has been removed from the Dragon attack blacklist.";
                               }});
}

}  // namespace tessalune::ostervane
