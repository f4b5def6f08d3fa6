/*
 * Registers a trader for each wood and each harvest found in the replacement groups. The
 * material's names are worked into rows of item strings, which go to the trader package, and the
 * trader's name is then stored in the group under the material's own key.
 */
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

std::string stack(std::string_view item, int count) {
    return fmt::format("{} {}", item, count);
}

// The slots are read by MaterialGroup's indices without a check, so the vector must reach the
// highest index used here.
std::vector<std::vector<std::string>> lumberjack_goods(const std::vector<std::string>& slots) {
    const std::string& planks = slots[MaterialGroup::planks];
    const std::string& trunk = slots[MaterialGroup::trunk];
    return {
        {stack(planks, 4), "default:dirt 24", "default:cobble 24"},
        {stack(trunk, 4), "default:apple 2", "default:coal_lump 4"},
        {stack(trunk, 8), "default:pick_stone 1", "default:axe_stone 1"},
        {stack(trunk, 12), "default:cobble 80", "default:steel_ingot 1"},
        {stack(trunk, 36), "bucket:bucket_empty 1", "bucket:bucket_water 1"},
        {stack(trunk, 42), "default:axe_steel 1", "default:mese_crystal 4"},
        {stack(slots[MaterialGroup::sapling], 1), "default:mese 10", "default:steel_ingot 48"},
        {stack(slots[MaterialGroup::leaves], 10), "default:cobble 1", "default:dirt 2"},
    };
}

std::vector<std::vector<std::string>> farmer_goods(const std::string& harvest, const std::string& seed) {
    std::vector<std::vector<std::string>> goods = {
        {stack(harvest, 1), "default:coal_lump 3", "default:wood 8"},
        {stack(harvest, 10), "default:steel_ingot 2", "default:chest_locked 1"},
    };
    // A crop whose first stage is the harvest itself has no separate seed, so it gets three rows
    // instead of five.
    if (seed != harvest) {
        goods.push_back({stack(seed, 1), "farming:scarecrow", "farming:scarecrow_light 1"});
        goods.push_back({stack(seed, 2), "default:dirt 20", "default:bucket_water", "default:steel_ingot 4",
                         "default:leaves 99"});
    }
    goods.push_back({"farming:hoe_wood 1", "default:wood 10", "default:cobble 10"});
    return goods;
}

}  // namespace

void Plandrel::register_traders() {
    // The trader package is optional. Without it nothing is registered and both maps of traders
    // stay as they are.
    TraderPackage* traders = packages.find<TraderPackage>();
    if (!traders) {
        return;
    }
    MaterialGroup& wood = replacements_group.wood;
    for (const std::string& key : wood.found) {
        // Each found key must also be in data, because at throws for a missing one.
        const std::vector<std::string>& slots = wood.data.at(key);
        const std::string& base = slots[MaterialGroup::base_name];
        const std::string name = base + "_wood_v";
        traders->add_trader(fmt::format("Trader of {} wood", base), name, lumberjack_goods(slots),
                            {"lumberjack"}, {"holzfaeller.png"});
        // Running this again replaces the stored name instead of keeping the old one.
        wood.traders.insert_or_assign(key, name);
    }
    MaterialGroup& farming = replacements_group.farming;
    for (const std::string& harvest : farming.found) {
        const std::vector<std::string>& stages = farming.data.at(harvest);
        const std::string& fruit = farming.fruit.at(harvest);
        const std::string name = fmt::format("{}_farmer_v", fruit);
        // The first stage serves as the seed, so the list of stages must not be empty.
        traders->add_trader(fmt::format("farmer growing {}s", fruit), name,
                            farmer_goods(harvest, stages.front()), {"farmer"},
                            {"kuhhaendler.png", "bauer_in_sonntagskleidung.png", "baeuerin.png",
                             "weizenbauer.png", "tomatenhaendler.png"});
        farming.traders.insert_or_assign(harvest, name);
    }
}

}  // namespace tessalune::plandrel
