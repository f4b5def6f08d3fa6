// Inventories that belong to no node and no player, such as the creative catalogue. They are not saved.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/content/inventory.h"

namespace tessalune {

struct DetachedInventory {
    Inventory inventory;
    InventoryHooks hooks;
    /// The one player who may see and use it; if empty, all may.
    std::string owner;

    bool admits(std::string_view player_name) const { return owner.empty() || owner == player_name; }
};

class DetachedInventories {
public:
    explicit DetachedInventories(const Content& content) : content_(content) {}

    /// Replaces one of the same name. The reference is good until then, or until it is removed.
    Inventory& create(std::string name, InventoryHooks hooks = {}, std::string owner = {});
    void remove(const std::string& name) { inventories_.erase(name); }
    /// Null if there is none.
    std::shared_ptr<DetachedInventory> find(std::string_view name) const;

private:
    const Content& content_;
    std::map<std::string, std::shared_ptr<DetachedInventory>, std::less<>> inventories_;
};

}  // namespace tessalune
