/*
 * Creates and finds inventories by name, sharing ownership with whoever looks one up.
 */
#include "engine/server/detached_inventories.h"

namespace tessalune {

Inventory& DetachedInventories::create(std::string name, InventoryHooks hooks, std::string owner) {
    auto& entry = inventories_[std::move(name)];
    // A new object takes the entry, so holders of the old pointer keep the old inventory.
    entry = std::make_shared<DetachedInventory>(
        DetachedInventory{Inventory(content_), std::move(hooks), std::move(owner)});
    return entry->inventory;
}

std::shared_ptr<DetachedInventory> DetachedInventories::find(std::string_view name) const {
    const auto found = inventories_.find(name);
    return found == inventories_.end() ? nullptr : found->second;
}

}  // namespace tessalune
