/*
 * Keeps a form, the pause menu and the death screen as three separate views, and gives each
 * frame's key to the foremost alone: pause menu, then death screen, then form. The server's
 * messages fill or replace the form, and what is entered into it goes back through submit. One
 * show serves all three, building a view at its first text and updating it in place afterwards.
 */
#include "client/game/screens.h"

#include "client/ui/menus.h"

namespace tessalune::client {

void Screens::show(std::optional<FormView>& view, std::string_view text) {
    ParsedForm form = parse_form(text, prefix_);
    for (const std::string& problem : form.problems) {
        if (logged_problems_.insert(problem).second) {
            with_.log.warning("A form is malformed: {}", problem);
        }
    }
    if (!view) {
        view.emplace(with_.gui, with_.renderer, with_.content, with_.inventories);
    }
    view->show(std::move(form));
}

void Screens::receive(const message::InventoryForm& form) {
    inventory_text_ = form.text;
    if (form_ && !form_name_) {
        show(form_, inventory_text_);
    }
}

void Screens::receive(const message::ShowForm& form) {
    if (closed_name_ == form.name) {
        return;
    }
    // Another name, or none while the inventory is open, discards the view, so the new form starts
    // afresh; the same name updates the view in place.
    if (std::exchange(form_name_, form.name) != form.name) {
        form_.reset();
    }
    show(form_, form.text);
}

void Screens::receive(const message::CloseForm&) {
    // The inventory has no name here, so the server's message leaves it open.
    if (std::exchange(form_name_, std::nullopt)) {
        form_.reset();
    }
}

void Screens::receive(const message::Handled& handled) {
    // If quitting was message 7, counts 5 and 6 keep the name blocked and 7 frees it.
    if (handled.count >= closed_with_) {
        closed_name_.reset();
    }
}

void Screens::open_inventory() {
    if (!any_open() && !inventory_text_.empty()) {
        show(form_, inventory_text_);
    }
}

void Screens::open_pause_menu() {
    show(pause_menu_, pause_menu(with_.preferences, with_.can_pause).text());
}

void Screens::set_dead(bool dead) {
    if (!dead) {
        death_screen_.reset();
    } else if (!death_screen_) {
        // Quitting tells the server and removes the form, which would otherwise reappear after the
        // respawn.
        if (form_) {
            submit(FormView::quit_fields());
        }
        show(death_screen_, death_screen().text());
    }
}

void Screens::run(Key key) {
    if (pause_menu_) {
        run_pause_menu(key);
    } else if (death_screen_) {
        if (death_screen_->run() || key == SDL_SCANCODE_RETURN) {
            with_.send(message::Respawn{});
        } else if (key == SDL_SCANCODE_ESCAPE) {
            open_pause_menu();
        }
    } else if (form_) {
        run_form(key);
    }
}

void Screens::run_form(Key key) {
    if (const auto fields = form_->run()) {
        submit(*fields);
    } else if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_E) {
        submit(FormView::quit_fields());
    }
}

void Screens::submit(const Fields& fields) {
    const MessageNumber number = with_.send(message::SubmitForm{form_name_.value_or(""), fields});
    if (fields.quit()) {
        form_.reset();
        // For the inventory this stores no name, so nothing is blocked.
        closed_name_ = std::exchange(form_name_, std::nullopt);
        closed_with_ = number;
    }
}

void Screens::run_pause_menu(Key key) {
    const auto fields = pause_menu_->run();
    if (fields) {
        apply_pause_menu(with_.preferences, *fields);
        wants_to_leave_ = fields->has(leave_field);
        // Shows the changed preferences in the same view; a quit removes it just below.
        open_pause_menu();
    }
    if (key == SDL_SCANCODE_ESCAPE || (fields && fields->quit())) {
        pause_menu_.reset();
    }
}

}  // namespace tessalune::client
