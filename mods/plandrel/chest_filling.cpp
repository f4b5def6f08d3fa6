/*
 * Puts random loot into the containers of a building once they stand in the world. Two fixed
 * tables, with one rope row between them, are cut down to the items that are registered and kept
 * in `random_chest_content`; this must happen before the first filling, or no row is there to draw
 * from. Filling then goes container by container: its node name and the building's type choose one
 * or two kinds, and each row naming one of them gets its tries. One random source runs through all
 * of it, so the order of containers, rows and tries decides what lands where.
 */
#include "mods/plandrel/chest_filling.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/server/packages.h"
#include "engine/world/world.h"
#include "mods/common/callbacks.h"

namespace tessalune::plandrel {
namespace {

// One line of the fixed tables, before its kinds are split. The same item may stand in several
// rows, as `default:book` does: each row keeps its own chance, amount and kinds and is tried
// separately.
struct Row {
    std::string_view item;
    int percent, max_amount, repeats;
    /// Blank-separated.
    std::string_view types;
};

// Kinds are compared as whole words and nothing checks their spelling, so a misspelt one matches
// no container and gives no message.
constexpr std::string_view people = "church library chest_private shelf shed lumberjack hut ship";
// Having `chest_work` in this list also brings its rows into plain chests, by the household rule
// in `build_content_table`.
constexpr std::string_view tools = "farm_tiny farm_full shed lumberjack hut chest_work";
constexpr std::string_view readers = "church library shelf ship";

/// Up to and with the fishing pole. The rows of packages that this game does not have stay out at load.
constexpr Row rows_before_rope[] = {
    {"default:goldblock", 90, 99, 4, "wreck"},
    {"default:diamondblock", 80, 10, 2, "wreck"},
    {"default:copperblock", 95, 99, 5, "wreck"},
    {"default:tinblock", 95, 99, 5, "wreck"},
    {"default:bronzeblock", 95, 99, 5, "wreck"},
    {"default:mese", 70, 60, 2, "wreck"},
    {"default:steel_ingot", 80, 99, 3, "wreck"},
    {"default:copper_ingot", 80, 99, 5, "wreck"},
    {"default:tin_ingot", 80, 99, 4, "wreck"},
    {"default:bronze_ingot", 90, 99, 4, "wreck"},
    {"default:diamond", 90, 99, 2, "wreck"},
    {"default:mese_crystal", 90, 99, 2, "wreck"},
    {"default:pick_stone", 10, 1, 3, tools},
    {"default:pick_steel", 5, 1, 2, "forge"},
    {"default:pick_mese", 2, 1, 2, "forge lumberjack"},
    {"default:shovel_stone", 5, 1, 3, tools},
    {"default:shovel_steel", 5, 1, 2, "forge"},
    {"default:axe_stone", 5, 1, 3, "farm_tiny farm_full chest_work lumberjack"},
    {"default:axe_steel", 5, 1, 2, "forge lumberjack"},
    {"default:sword_wood", 1, 1, 3, "guard ship"},
    {"default:sword_stone", 1, 1, 3, "guard"},
    {"default:sword_steel", 1, 1, 3, "forge guard ship"},
    {"default:stick", 20, 40, 2, people},
    {"default:torch", 50, 10, 4, people},
    {"default:book", 60, 1, 1, "church library ship"},
    {"default:book", 90, 1, 12, "chest_bookshelf ship"},
    {"default:paper", 60, 6, 4, "church library ship"},
    {"default:apple", 50, 10, 2, "chest_storage chest_private shelf ship"},
    {"default:ladder", 20, 1, 2, "church library shed lumberjack hut ship"},
    {"default:coal_lump", 80, 30, 1, "forge shed lumberjack hut ship"},
    {"default:steel_ingot", 30, 4, 2, "forge ship"},
    {"default:mese_crystal_fragment", 10, 3, 1, "forge chest_storage ship"},
    {"bucket:bucket_empty", 10, 3, 2, "chest_work forge shed hut ship"},
    {"bucket:bucket_water", 5, 3, 2, "chest_work forge"},
    {"bucket:bucket_lava", 3, 3, 2, "forge"},
    {"vessels:glass_bottle", 10, 10, 2, readers},
    {"vessels:drinking_glass", 20, 2, 1, readers},
    {"vessels:steel_bottle", 10, 1, 1, "church library shelf"},
    {"wool:white", 60, 8, 2, "church library ship"},
    {"moreores:gold_ingot", 1, 5, 2, ""},
    {"moreores:silver_ingot", 1, 5, 2, ""},
    {"moreores:copper_ingot", 1, 5, 2, ""},
    {"moreores:tin_ingot", 1, 5, 2, ""},
    {"moreores:bronze_ingot", 1, 5, 2, ""},
    {"moreores:mithril_ingot", 5, 3, 1, ""},
    {"candles:candle", 40, 4, 2, "church library chest_private shelf"},
    {"candles:candelabra_steel", 10, 1, 1, "church library"},
    {"candles:candelabra_copper", 10, 1, 1, "church library"},
    {"candles:honey", 50, 2, 1, ""},
    {"fishing:pole", 60, 1, 1, ""},
};

// Rows draw in table order, so a row added, moved or taken out changes what a given seed yields
// for the kinds that it fits, from that row onwards.
constexpr Row rows_after_rope[] = {
    {"bees:bottle_honey", 50, 4, 1, "beekeeper"},
    {"bees:extractor", 80, 1, 1, "beekeeper"},
    {"bees:frame_empty", 60, 6, 1, "beekeeper"},
    {"bees:frame_full", 30, 2, 1, "beekeeper"},
    {"bees:grafting_tool", 50, 1, 1, "beekeeper"},
    {"bees:hive_industrial", 40, 1, 1, "beekeeper"},
    {"bees:honey_comb", 50, 4, 1, "beekeeper"},
    {"bees:queen_bee", 20, 1, 1, "beekeeper"},
    {"bees:smoker", 60, 1, 1, "beekeeper"},
    {"bees:wax", 50, 6, 1, "beekeeper"},
    {"bushes:blackberry", 60, 6, 1, "bakery"},
    {"bushes:blackberry_pie_cooked", 40, 2, 1, "bakery"},
    {"bushes:blueberry", 60, 6, 1, "bakery"},
    {"bushes:blueberry_pie_cooked", 40, 2, 1, "bakery"},
    {"bushes:gooseberry", 60, 6, 1, "bakery"},
    {"bushes:gooseberry_pie_cooked", 40, 2, 1, "bakery"},
    {"bushes:raspberry", 60, 6, 1, "bakery"},
    {"bushes:raspberry_pie_cooked", 40, 2, 1, "bakery"},
    {"bushes:mixed_berry_pie_cooked", 40, 2, 1, "bakery"},
    {"bushes:sugar", 60, 10, 1, "bakery"},
    {"carts:cart", 80, 1, 2, "miner"},
    {"castle:battleaxe", 20, 1, 1, "guard"},
    {"castle:ropebox", 20, 2, 1, "guard chest_storage"},
    {"castle:ropes", 30, 4, 1, "guard chest_work"},
    {"castle:shield", 20, 1, 1, "guard"},
    {"castle:shield_2", 20, 1, 1, "guard"},
    {"castle:shield_3", 20, 1, 1, "guard"},
    {"cottages:anvil", 80, 1, 2, "forge"},
    {"currency:minegeld", 40, 10, 2, "chest_private tavern inn"},
    {"farming:hoe_stone", 80, 1, 2, "farm_tiny farm_full chest_work"},
    {"homedecor:beer_mug", 50, 2, 1, "tavern inn"},
    {"homedecor:book_blue", 30, 1, 2, "church library"},
    {"homedecor:book_red", 30, 1, 2, "church library"},
    {"homedecor:book_green", 30, 1, 2, "church library"},
    {"homedecor:bottle_brown", 40, 3, 1, "tavern inn shelf"},
    {"homedecor:bottle_green", 40, 3, 1, "tavern inn shelf"},
    {"homedecor:calendar", 30, 1, 1, "chest_private"},
    {"homedecor:candle", 40, 3, 1, "church library chest_private"},
    {"homedecor:candle_thin", 40, 3, 1, "church library chest_private"},
    {"homedecor:copper_pans", 40, 1, 1, "tavern inn bakery"},
    {"homedecor:dardboard", 20, 1, 1, "tavern inn"},
    {"homedecor:oil_extract", 30, 3, 1, "chest_storage"},
    {"homedecor:oil_lamp", 30, 1, 1, "chest_private library"},
    {"homedecor:torch_wall", 40, 4, 1, "church library shed"},
    {"locks:key", 20, 1, 1, "chest_private"},
    {"locks:keychain", 10, 1, 1, "chest_private"},
    {"moretrees:coconut_milk", 40, 4, 1, "chest_storage tavern"},
    {"moretrees:raw_coconut", 40, 4, 1, "chest_storage"},
    {"moretrees:pine_nuts", 40, 8, 1, "chest_storage"},
    {"moretrees:spruce_nuts", 40, 8, 1, "chest_storage"},
    {"quartz:quartz_crystal", 20, 3, 1, "miner forge"},
    {"screwdriver:screwdriver", 80, 1, 1, "chest_work"},
    {"unified_inventory:bag_large", 5, 1, 1, "chest_private"},
    {"unified_inventory:bag_medium", 10, 1, 1, "chest_private"},
    {"unified_inventory:bag_small", 20, 1, 1, "chest_private"},
};

/// The chests whose rows a plain chest draws on as well.
constexpr std::string_view household_chests[] = {"chest_private", "chest_storage", "chest_work"};

/// At most this many tries for one row in one container.
constexpr int max_tries = 29;

// The container as text for the error messages. The doubled braces are how fmt writes a single
// literal one.
std::string entry_text(const ExtraCalls::Chest& chest) {
    return fmt::format("{{x = {}, y = {}, z = {}, typ = {}, bpos_i = {}, typ_name = \"{}\"}}", chest.pos.x,
                       chest.pos.y, chest.pos.z, chest.typ, chest.bpos_i, chest.typ_name);
}

}  // namespace

// Appends to `random_chest_content` without emptying it, so a second call would add each row again
// and double its tries. It has to run after the items are registered: a row dropped here does not
// come back when its item appears later.
void ChestFilling::build_content_table(const Packages& packages) {
    const auto add = [&](const Row& row) {
        // An alias is no item of its own.
        const bool registered = !content_.aliases().contains(row.item) && content_.find_item(row.item);
        if (!registered) {
            return;
        }
        ChestContentRow kept{.item = std::string(row.item),
                             .percent = row.percent,
                             .max_amount = row.max_amount,
                             .repeats = row.repeats,
                             .types = {}};
        // Cuts off one kind per round: "forge lumberjack" gives "forge" and leaves "lumberjack",
        // which has no blank and is taken whole, ending the loop. An empty text gives no kinds,
        // and such a row is kept but fits no container.
        for (std::string_view types = row.types; !types.empty();) {
            const std::size_t blank = types.find(' ');
            kept.types.emplace(types.substr(0, blank));
            types = blank == std::string_view::npos ? std::string_view() : types.substr(blank + 1);
        }
        // A plain chest holds what a household keeps in its chests: the goods of the personal, stores and
        // work chests. The rest, anvils and lava among it, comes only with a building of its trade.
        const bool is_household_goods = std::ranges::any_of(
            household_chests, [&](std::string_view chest) { return kept.types.contains(chest); });
        if (is_household_goods && !kept.types.contains("wreck")) {
            kept.types.emplace("chest_default");
        }
        random_chest_content.push_back(std::move(kept));
    };
    for (const Row& row : rows_before_rope) {
        add(row);
    }
    // At most one of the three is tried, the first whose package is installed; without any of them
    // there is no rope row. `add` still checks the item, and if that is not registered the next
    // package is not asked. The row goes in between the tables because its place decides when it
    // draws.
    if (packages.is_installed("ropes")) {
        add({"ropes:rope", 60, 5, 2, "chest_work shelf chest_storage ship"});
    } else if (packages.is_installed("farming")) {
        add({"farming:string", 60, 5, 2, "church library chest_work shelf chest_storage ship"});
    } else if (packages.is_installed("moreblocks")) {
        add({"moreblocks:rope", 60, 5, 2, "chest_work shelf chest_storage ship"});
    }
    for (const Row& row : rows_after_rope) {
        add(row);
    }
}

void ChestFilling::fill_chests(const std::vector<ExtraCalls::Chest>& chests, Random* random,
                               std::optional<std::string_view> building_type) {
    if (chests.empty()) {
        return;
    }
    // Declared outside the branch because `random` points into it until the last container is
    // filled.
    std::optional<Random> seeded;
    if (!random) {
        // Widened before multiplying, so large coordinates cannot overflow an int. A negative
        // product wraps round to a large unsigned seed, which is just as repeatable: x = -3 and y
        // = 10 give -30, that is 2^64 - 30.
        const auto seed = static_cast<std::int64_t>(chests.front().pos.x) * chests.front().pos.y;
        random = &seeded.emplace(static_cast<std::uint64_t>(seed));
    }
    // A container that is refused draws no numbers, so those after it get the numbers that it
    // would have used.
    for (const ExtraCalls::Chest& chest : chests) {
        fill_chest_random(chest, *random, building_type);
    }
}

// Settles the inventory list and the kinds for one container, makes sure that the list exists, and
// leaves the drawing to `fill_one_chest_random`. The node definition comes from the entry's `typ`,
// not from what the map holds at the place.
void ChestFilling::fill_chest_random(const ExtraCalls::Chest& chest, Random& random,
                                     std::optional<std::string_view> building_type) {
    // Where no land is, nothing can be kept.
    if (world_.map().voxel(chest.pos).id == ignore_id || chest.typ >= content_.id_count()) {
        log_.error(
            "[plandrel, fill_chest] ERROR: Failed to get inventory for filling of chest-like item at {}",
            entry_text(chest));
        return;
    }
    const NodeDef& node = content_.node(chest.typ);
    // A name given with the entry goes before the node's own, so a container can be filled as if
    // it were another kind.
    const std::string_view name = chest.typ_name.empty() ? std::string_view(node.name) : chest.typ_name;
    std::string_view list_name = "main";
    // A container with none of the names below is filled by the building's type alone, into
    // "main".
    std::optional<std::string_view> type = building_type;
    if (name == "default:bookshelf") {
        type = "chest_bookshelf";
        list_name = "books";
    } else if (name == "default:chest") {
        type = "chest_default";
    } else if (name == "cottages:shelf" || name == "cottages:chest_work" ||
               name == "cottages:chest_storage" || name == "cottages:chest_private") {
        // The part after the colon is the kind itself: "cottages:chest_work" becomes "chest_work".
        type = name.substr(std::string_view("cottages:").size());
    }
    std::optional<std::string_view> second_type;
    // Only work chests and plain chests also take the goods of the building's trade. A plain chest
    // in a "forge" can thus get `default:pick_steel`, which no household chest has, while a
    // `chest_private` there cannot.
    if ((type == "chest_work" || type == "chest_default") && building_type) {
        second_type = building_type;
    }
    if (!type || type->empty()) {
        log_.error("[plandrel, fill_chest] ERROR: UNKOWN typ for chest at {}", entry_text(chest));
        return;
    }

    NodeMeta& meta = world_.meta(chest.pos);
    // A container written in bulk has its lists once its construction has run.
    if (meta.inventory.size(list_name) == 0 && node.on_construct) {
        node.on_construct(chest.pos);
    }
    // Asked for again, so that the inventory and its size are those after construction. If the
    // list still has no slots, the loop over the rows puts nothing in.
    NodeMeta& filled = world_.meta(chest.pos);
    fill_one_chest_random(random, *type, second_type, filled.inventory, filled.inventory.size(list_name),
                          list_name);
    // Told once after all tries, and also when none of them put anything in.
    if (const auto* changed = node.find<OnContentsChanged>()) {
        (*changed)(chest.pos);
    }
}

void ChestFilling::fill_one_chest_random(Random& random, std::string_view type,
                                         std::optional<std::string_view> second_type, Inventory& inventory,
                                         int list_size, std::string_view list_name) const {
    for (const ChestContentRow& row : random_chest_content) {
        const bool fits = row.types.contains(type) || (second_type && row.types.contains(*second_type));
        // A row that does not fit draws no numbers. The size is tested too because a slot can only
        // be drawn from 1 up to at least 1.
        if (!fits || list_size <= 0) {
            continue;
        }
        // The largest `repeats` in the tables here is 12, so the cap only matters for rows put
        // into the public list from elsewhere.
        for (int k = 1; k <= std::min(row.repeats, max_tries); ++k) {
            // A try wins when the number drawn is below `percent`: with 90 and a factor of 200 the
            // numbers 1 to 89 win, a chance of 44.5 in 100. A lost try uses one number, a won one
            // three.
            if (row.percent <= random.integer(1, random_chest_probability_factor)) {
                continue;
            }
            const int slot = random.integer(1, list_size);
            const int amount = random.integer(1, row.max_amount);
            // Slots are drawn from 1 but counted from 0 in the inventory. Nothing looks whether
            // the slot is taken, so a later win can replace an earlier stack, and a container may
            // end with fewer stacks than wins.
            inventory.set_stack(list_name, slot - 1, ItemStack(row.item, amount));
        }
    }
}

}  // namespace tessalune::plandrel
