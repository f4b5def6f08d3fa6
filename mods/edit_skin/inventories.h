// Outside inventory packages in which the skin editor finds a place, where one is installed. None of them is
// shipped with the game, whose inventory has tabs of its own; tests install stand-ins.
#pragma once

#include <functional>
#include <string>

#include "engine/server/package.h"

namespace tessalune::edit_skin {

/// An inventory of tabs that keeps its own forms.
class TabbedInventory {
public:
    struct Tab {
        std::string description;
        /// Input on the tab.
        std::function<void(Player&, const Fields&)> fields;
    };

    virtual void new_tab(std::string name, Tab tab) = 0;
    virtual void set_tab(Player& player, const std::string& tab) = 0;
    /// Builds the player's form again.
    virtual void set_fs(Player& player) = 0;

protected:
    ~TabbedInventory() = default;
};

/// A row of buttons over the pages of the game's own inventory.
class PageButtons {
public:
    struct Button {
        std::string title, tooltip, image;
        std::function<void(Player&)> action;
    };

    virtual void register_button(std::string name, Button button) = 0;

protected:
    ~PageButtons() = default;
};

/// An inventory with a bar of image buttons.
class UnifiedInventory {
public:
    struct Button {
        std::string image, tooltip;
        std::function<void(Player&)> action;
    };

    virtual void register_button(std::string name, Button button) = 0;

protected:
    ~UnifiedInventory() = default;
};

/// An inventory whose buttons are added for each player, and send their name from the inventory form.
class InventoryPlus {
public:
    /// Empty in versions that cannot add buttons.
    std::function<void(Player& player, const std::string& name, const std::string& label)> register_button;

protected:
    ~InventoryPlus() = default;
};

/// An inventory of pages, each behind a button of its own.
class SmartInventory {
public:
    struct Page {
        std::string name, icon, tooltip;
        /// Where its button stands among the others.
        int sequence = 0;
        std::function<void(Player&)> on_button;
    };

    virtual void register_page(Page page) = 0;

protected:
    ~SmartInventory() = default;
};

}  // namespace tessalune::edit_skin
