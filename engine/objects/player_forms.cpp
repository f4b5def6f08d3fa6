// The life of a player's open form. Its handlers always learn that it has closed, however that came about,
// unless the game itself closed it.

#include "engine/objects/objects.h"
#include "engine/objects/player.h"
#include "engine/objects/players.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

Fields quit_fields() {
    return {{{"quit", "true"}}};
}

/// The node's form with each "${key}" filled in; empty if it has none.
std::string node_form_text(const World& world, Pos pos) {
    const NodeMeta* meta = world.find_meta(pos);
    if (!meta) {
        return "";
    }
    std::string text = meta->get_string("formspec");
    // `start` moves past each inserted value, so a "${" within a value is not expanded in turn. In
    // "a${k}b" with "xyz" for k, four characters from index 1 are replaced, and the search goes on
    // at 4.
    for (std::size_t start = 0; (start = text.find("${", start)) != std::string::npos;) {
        const std::size_t end = text.find('}', start);
        // An unclosed "${" stays in the text as it is.
        if (end == std::string::npos) {
            break;
        }
        const std::string key = text.substr(start + 2, end - start - 2);
        // A private key shows as nothing. Other values are escaped, so that they cannot be read as
        // parts of the form.
        const std::string value = meta->is_private(key) ? "" : form_escape(meta->get_string(key));
        text.replace(start, end + 1 - start, value);
        start += value.size();
    }
    return text;
}

}  // namespace

void Player::show_form(std::string name, const Form& form) {
    open({std::move(name), form.text()});
}

void Player::show_node_form(Pos pos) {
    std::string text = node_form_text(habitat().world(), pos);
    if (!text.empty()) {
        // Carrying the position makes `deliver` send the input to the node's definition instead of
        // to `Players`.
        open({node_inventory(pos), std::move(text), pos});
    }
}

void Player::open(OpenForm form) {
    // The new form is in place before the old one's handlers hear "quit", so a form that they show
    // in answer replaces it rather than being overwritten.
    const std::optional<OpenForm> before = std::exchange(open_form_.edit(), std::move(form));
    if (before && before->name != (*open_form_)->name && !is_submitting_) {
        deliver(*before, quit_fields());
    }
}

void Player::close_form(std::string_view name) {
    if (*open_form_ && (name.empty() || (*open_form_)->name == name)) {
        open_form_.reset();
    }
}

void Player::dismiss_form() {
    if (*open_form_) {
        // The name is copied because `submit_form` takes a view and resets the form that holds the
        // string.
        submit_form(std::string((*open_form_)->name), quit_fields());
    }
    // Needed when no form was open; otherwise it usually finds the slot already empty.
    put_down_crafted();
}

void Player::submit_form(std::string_view name, const Fields& fields) {
    const bool is_open = *open_form_ && (*open_form_)->name == name;
    if (!is_open && !name.empty()) {
        return;
    }
    // A copy, as the reset below destroys the original. An empty name with no match stands for the
    // inventory form, and any other open form stays open.
    const OpenForm form = is_open ? **open_form_ : OpenForm{};
    if (fields.quit()) {
        // Before the handlers run, so that a form which they show in answer stays open.
        if (is_open) {
            open_form_.reset();
        }
        put_down_crafted();
    }
    deliver(form, fields);
}

void Player::deliver(const OpenForm& form, const Fields& fields) {
    // The former value is restored rather than false, since a handler may itself close a form and
    // so deliver within a delivery.
    const bool was_submitting = std::exchange(is_submitting_, true);
    if (form.node) {
        // Looked up at delivery, so if the node has been replaced, the new one's definition gets
        // the input.
        const NodeDef& def = habitat().world().node(*form.node).def();
        if (def.on_receive_fields) {
            habitat().guard().run(def.name, [&] { def.on_receive_fields(*form.node, fields, *this); });
        }
    } else {
        players_.on_receive_fields.until_handled(*this, form.name, fields);
    }
    is_submitting_ = was_submitting;
}

void Player::refresh_node_form() {
    if (!*open_form_ || !(*open_form_)->node) {
        return;
    }
    std::string text = node_form_text(habitat().world(), *(*open_form_)->node);
    // The node or its form is gone, and the form closes without a "quit".
    if (text.empty()) {
        close_form();
    } else if (text != (*open_form_)->text) {
        open_form_.edit()->text = std::move(text);
    }
}

}  // namespace tessalune
