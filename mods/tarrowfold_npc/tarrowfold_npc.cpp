/*
 * Sets up the villager as a package: the constructor fills the villagers' core with first names
 * and children's looks, gives the spawner its egg and entity name, and then registers the entity
 * itself. The tables above the class feed the first two steps, each entry tagged with a gender.
 * Egg, spawner and entity all go by the same villager constant, which ties them together.
 */
#include "mods/tarrowfold_npc/tarrowfold_npc.h"

#include "mods/keldrin/keldrin.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold_npc {

namespace {

/// The villagers' first names, one gender each. A name is registered once, in this order: the women's, then
/// the men's.
constexpr std::string_view female_names[] = {
    "Aldra",  "Brisa",  "Corla",  "Dessa", "Elwen",    "Fenna",  "Galia",  "Hesper", "Ilka",
    "Jorna",  "Kestra", "Lisel",  "Marra", "Nelda",    "Orla",   "Pella",  "Quilla", "Rosamund",
    "Senna",  "Tamsin", "Ulla",   "Verna", "Wenna",    "Yselle", "Zarah",  "Amsel",  "Beryl",
    "Calla",  "Dorrit", "Edda",   "Flora", "Gretta",   "Hanne",  "Isolde", "Jessa",  "Kirsa",
    "Linnea", "Maude",  "Nessa",  "Odile", "Rhosyn",   "Sabet",  "Tilde",  "Undine", "Vesna",
    "Wilma",  "Alys",   "Brenna", "Cerys", "Delphine", "Elske",
};
constexpr std::string_view male_names[] = {
    "Aldric", "Bram", "Corwin", "Dunstan", "Edric", "Fennick", "Garrow", "Hollis", "Osric",
};
// Guards the tables against a name lost or added by accident. Whoever changes a table on purpose
// has to change its count here as well.
static_assert(std::size(female_names) == 51 && std::size(male_names) == 9);

/// Children wear these whatever their parents' jobs; every other look comes with a job.
constexpr std::pair<std::string_view, std::string_view> child_looks[] = {
    {"npc_child_male1.png", keldrin::MALE},
    {"npc_child_female1.png", keldrin::FEMALE},
};

}  // namespace

TarrowfoldNpc::TarrowfoldNpc(const Services& services) : Package(services) {
    // The plot markers of the village generator spawn these villagers; without it they have no home.
    packages.get<tarrowfold::Tarrowfold>();
    // Names and looks go into the registry before the egg and the entity exist, so no villager can
    // be spawned from here without them.
    register_names();
    register_looks();
    auto& spawner = packages.get<keldrin::Keldrin>().spawner;
    spawner.register_spawn_egg(std::string(villager));
    // Tells the spawner which entity to use for the village houses; it has to be the name that
    // register_entity() uses.
    spawner.set_tarrowfold_entity_name(std::string(villager));
    register_entity();
}

void TarrowfoldNpc::register_names() {
    auto& info = packages.get<keldrin::Keldrin>().info_registry;
    // Each name carries its gender as its only tag.
    for (const std::string_view name : female_names)
        info.register_name(std::string(name), {std::string(keldrin::FEMALE)});
    for (const std::string_view name : male_names)
        info.register_name(std::string(name), {std::string(keldrin::MALE)});
}

void TarrowfoldNpc::register_looks() {
    auto& info = packages.get<keldrin::Keldrin>().info_registry;
    // Tagged with gender and child but no job, whereas the adult looks of the occupations carry
    // the job as a third tag.
    for (const auto& [texture, gender] : child_looks)
        info.register_texture(std::string(texture), {std::string(gender), std::string(keldrin::age::child)});
}

void TarrowfoldNpc::register_entity() {
    using mobs::Clip;
    // Running plays the same frames as walking. Only the punch has its frames written out here;
    // the others come from the core's constants.
    mobs::AnimationTable animation{
        .clips = {{"stand",
                   Clip{.start = keldrin::ANIMATION_STAND_START, .end = keldrin::ANIMATION_STAND_END}},
                  {"walk", Clip{.start = keldrin::ANIMATION_WALK_START, .end = keldrin::ANIMATION_WALK_END}},
                  {"run", Clip{.start = keldrin::ANIMATION_WALK_START, .end = keldrin::ANIMATION_WALK_END}},
                  {"punch", Clip{.start = 200, .end = 219}}},
        .speed_normal = 30,
    };
    // 0.4 wide and 1.8 high, with the origin at the feet. One box serves for both collision and
    // selection, so a villager can be pointed at exactly where it is solid.
    const Box body{-0.2, 0, -0.2, 0.2, 1.8, 0.2};
    // Health lies between 10 and 20. In the drops the numbers after the name are the chance, as
    // one in so many, then the least and greatest count: wood falls each time, 1 to 3 pieces,
    // apples one time in two, 1 or 2, and the axe one time in five.
    packages.get<keldrin::Keldrin>().register_villager(
        std::string(villager),
        {{
             .type = "npc",
             .attack_type = "dogfight",
             .passive = false,
             .owner = "",
             .order = "follow",
             .hp_min = 10,
             .hp_max = 20,
             .armor = 100.0,
             .collisionbox = body,
             .selectionbox = body,
             .visual = Visual::mesh,
             .mesh = "character.b3d",
             .texture_list = mobs::TextureSets{{"npc_male1.png"}},
             .child_texture = mobs::TextureSets{{"npc_child_male1.png"}, {"npc_child_female1.png"}},
             .makes_footstep_sound = true,
             .stepheight = 0.6,
             .drawtype = "front",
             .animation = animation,
             .sounds = mobs::MobSounds{},
             .walk_velocity = 1,
             .run_velocity = 3,
             .walk_chance = 20,
             .jump = false,
             .fear_height = 3,
             .view_range = 15,
             .pathfinding = 2,
             .light_damage = 0,
             .water_damage = 0,
             .lava_damage = 2,
             .damage = 3,
             .attack_monsters = true,
             .group_attack = true,
             .drops =
                 std::vector<mobs::MobDrop>{
                     {"default:wood", 1, 1, 3}, {"default:apple", 2, 1, 2}, {"default:axe_stone", 5, 1, 1}},
         },
         {}});
}

}  // namespace tessalune::tarrowfold_npc
