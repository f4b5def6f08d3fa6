// What takes the mouse from the game: the inventory, a form from the server, the pause menu and the death
// screen. A menu covers a form, which is still there afterwards.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "client/game/sender.h"
#include "client/ui/form_view.h"
#include "client/ui/preferences.h"

namespace tessalune::client {

class Screens {
public:
    struct Surroundings {
        Gui& gui;
        Renderer& renderer;
        const Content& content;
        Inventories& inventories;
        Preferences& preferences;
        const Log& log;
        Sender send;
        /// Whether the world stands still behind the pause menu.
        bool can_pause;
    };

    explicit Screens(Surroundings surroundings) : with_(std::move(surroundings)) {}

    void receive(const message::InventoryForm& form);
    void receive(const message::FormPrefix& prefix) { prefix_ = prefix.text; }
    void receive(const message::ShowForm& form);
    void receive(const message::CloseForm&);
    void receive(const message::Handled& handled);

    void open_inventory();
    void open_pause_menu();
    void set_dead(bool dead);

    bool any_open() const { return form_ || pause_menu_ || death_screen_; }
    bool is_paused() const { return pause_menu_.has_value(); }
    bool wants_to_leave() const { return wants_to_leave_; }

    /// Draws the foremost for one frame. `key` is a key press that nothing else has taken.
    void run(Key key);

private:
    void show(std::optional<FormView>& view, std::string_view text);
    void run_form(Key key);
    void run_pause_menu(Key key);
    void submit(const Fields& fields);

    Surroundings with_;
    std::string prefix_, inventory_text_;
    std::optional<FormView> form_, pause_menu_, death_screen_;
    /// Of the server's form; absent while `form_` is the inventory.
    std::optional<std::string> form_name_;
    /// A form that the player has closed; until the server knows, its updates must not open it again.
    std::optional<std::string> closed_name_;
    MessageNumber closed_with_ = 0;
    std::set<std::string> logged_problems_;
    bool wants_to_leave_ = false;
};

}  // namespace tessalune::client
