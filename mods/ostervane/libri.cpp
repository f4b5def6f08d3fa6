// The guide book: eight pages on dragons, wyverns and draconic steel, whose chapter buttons appear as the
// reader meets a dragon, a wyvern and dragonstone. Chapters belong to the book, the text size to the reader.
// The texts are the package's data, read at each drawing.
#include <charconv>

#include "engine/core/files.h"
#include "engine/forms/form.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// The page number, counted from 1, follows the prefix in the form's name. page_of reads it back,
// so the name alone tells which page an answer belongs to.
constexpr std::string_view form_prefix = "ostervane:libri_page_";
constexpr std::size_t longest_text = 1 << 16;
// The font size at scale 1; the scales 0.25, 0.5 and 0.75 give 6, 12 and 18.
constexpr double label_size = 24;
// These keys are written into the metadata of books, so renaming one would lock that chapter again
// in books that already have it.
constexpr std::string_view chapter_dragons = "dragons";
constexpr std::string_view chapter_wyverns = "wyverns";
constexpr std::string_view chapter_steel = "draconic_steel";
// Kept as text because the dropdown shows and returns text. Each entry must be spelt as number()
// writes it, "0.5" and not "0.50", or libri_scale and the selected position would not find it.
const Form::Texts scales = {"0.25", "0.5", "0.75", "1"};

/// One thing drawn on a page: a block of text from a file, a label, or a picture or button that a chapter
/// may hold back.
struct Element {
    enum class Type { text, label, image, image_button, button };
    Type type;
    Vec2 offset;
    Vec2 size = {};
    /// The file of a text block, a label's words, a picture's image; a button's field.
    std::string_view what;
    /// A button's label.
    std::string_view label = {};
    // Empty means shown to everyone. libri_page asks for the key when it draws the two button
    // types and ignores it on text, labels and images.
    std::string_view unlock_key = {};
};

using Type = Element::Type;
constexpr Vec2 next_at = {15, 9}, last_at = {0, 9};
constexpr Vec2 arrow = {1, 1};

// In an image button the field's name goes in "what" and the picture in "label", which is the
// order that libri_page expects.
Element next(std::string_view unlock = {}) {
    return {Type::image_button, next_at, arrow, "btn_next", "ostervane_libri_icon_next.png", unlock};
}
Element last(std::string_view unlock = {}) {
    return {Type::image_button, last_at, arrow, "btn_last", "ostervane_libri_icon_last.png", unlock};
}

// The book is built at the first call and shared after that. Page p is at index p - 1, and
// on_libri_fields jumps to pages 2, 5 and 6 by number, so inserting a page means changing those
// targets. The arrows that cross into a chapter carry its key, so paging does not lead into a
// chapter the book lacks: page 4 leads on to wyverns, page 5 to steel, and page 6 back to wyverns.
const std::vector<std::vector<Element>>& pages() {
    static const std::vector<std::vector<Element>> book = {
        {
            {Type::text, {0, 0}, {}, "ostervane_libri_home.txt"},
            {Type::button, {10, 2}, {4, 1}, "btn_dragons", "Chapter 1: Dragons", chapter_dragons},
            {Type::button, {10, 4}, {4, 1}, "btn_wyverns", "Chapter 2: Wyverns", chapter_wyverns},
            {Type::button, {10, 6}, {4, 1}, "btn_draconic_steel", "Chapter 3: Draconic Steel", chapter_steel},
            next(chapter_dragons),
        },
        {
            {Type::text, {0, 0}, {}, "ostervane_libri_dragon1.txt"},
            {Type::image, {8, 0}, {8, 4}, "ostervane_libri_img_fire_dragon.png"},
            {Type::text, {8, 4.25}, {}, "ostervane_libri_dragon2.txt"},
            next(),
            last(),
        },
        {
            {Type::image, {0.5, 0}, {7, 3.5}, "ostervane_libri_img_ice_dragon.png"},
            {Type::text, {0, 3.75}, {}, "ostervane_libri_dragon3.txt"},
            {Type::text, {8, 0}, {}, "ostervane_libri_dragon4.txt"},
            next(),
            last(),
        },
        {
            {Type::text, {0, 0}, {}, "ostervane_libri_dragon5.txt"},
            {Type::text, {8, 0}, {}, "ostervane_libri_dragon6.txt"},
            next(chapter_wyverns),
            last(),
        },
        {
            {Type::image, {8, 0}, {8, 4}, "ostervane_libri_img_jungle_wyvern.png"},
            {Type::text, {0, 0}, {}, "ostervane_libri_wyvern1.txt"},
            {Type::text, {8, 4.25}, {}, "ostervane_libri_wyvern2.txt"},
            next(chapter_steel),
            last(),
        },
        {
            {Type::text, {0, 0}, {}, "ostervane_libri_steel1.txt"},
            {Type::text, {8, 0}, {}, "ostervane_libri_steel2.txt"},
            next(),
            last(chapter_wyverns),
        },
        {
            {Type::label, {0.25, 0.25}, {}, "Constructing a Forge:"},
            {Type::image, {1, 0.5}, {5, 10}, "ostervane_libri_img_forge_instructions.png"},
            {Type::text, {8, 0}, {}, "ostervane_libri_steel3.txt"},
            {Type::image, {10, 6.5}, {4, 2.5}, "ostervane_libri_img_crucible_craft.png"},
            next(),
            last(),
        },
        {
            {Type::text, {0, 0}, {}, "ostervane_libri_steel4.txt"},
            {Type::label, {9.75, 0.5}, {}, "Ice Forge:"},
            {Type::image, {9.75, 1}, {4.5, 2.5}, "ostervane_libri_img_ice_forge_demo.png"},
            {Type::label, {9.75, 4.5}, {}, "Fire Forge:"},
            {Type::image, {9.75, 5}, {4.5, 2.5}, "ostervane_libri_img_forge_demo.png"},
            last(),
        },
    };
    return book;
}

// Forgiving by design of its checks: metadata that does not deserialize to a list gives no
// chapters, and entries that are not text are skipped. A book without stored chapters thus opens
// with the locked buttons hidden.
std::vector<std::string> chapters_of(const Metadata& book) {
    std::vector<std::string> chapters;
    const std::optional<Value> list = deserialize(book.get_string("chapters"));
    if (list && list->is_list()) {
        for (const Value& key : list->items()) {
            if (const std::optional<std::string> text = key.text()) {
                chapters.push_back(*text);
            }
        }
    }
    return chapters;
}

// An empty key stands for no lock, so it is held whatever the book contains.
bool holds(const std::vector<std::string>& chapters, std::string_view key) {
    return key.empty() || std::ranges::find(chapters, key) != chapters.end();
}

// "ostervane:libri_page_3" gives 3. An ending such as "3x", "0" or "9" gives nothing, as does a
// number too large for an int. A page returned from here can therefore index pages() without
// another check.
std::optional<int> page_of(std::string_view form) {
    if (!form.starts_with(form_prefix)) {
        return std::nullopt;
    }
    form.remove_prefix(form_prefix.size());
    int page = 0;
    const auto [end, error] = std::from_chars(form.data(), form.data() + form.size(), page);
    if (error != std::errc() || end != form.data() + form.size() || page < 1 ||
        page > static_cast<int>(pages().size())) {
        return std::nullopt;
    }
    return page;
}

/// The shortest decimal form, up to 14 digits: 24, 0.2625.
std::string number(double value) {
    // Limiting the digits hides binary rounding, so 0.1 + 0.2 prints as 0.3, and a whole 1 prints
    // as "1", matching the entry in scales.
    return fmt::format("{:.14g}", value);
}

}  // namespace

// Accepts the size as a number or as text and compares it as text with the four allowed scales, so
// 0.5 passes and 0.3 gives nothing. The final conversion cannot throw, because the text is by then
// one of those entries.
std::optional<double> libri_scale(const Value& chosen) {
    const std::optional<double> stored = chosen.number();
    const std::string text = stored ? number(*stored) : chosen.text_or("");
    if (std::ranges::find(scales, text) == scales.end()) {
        return std::nullopt;
    }
    return std::stod(text);
}

void Ostervane::register_libri() {
    const auto open = [this](ItemStack& stack, Actor& user, const PointedThing&) {
        Player* player = user.as_player();
        if (!player) {
            return;
        }
        // A book of an older release.
        if (stack.meta.get_string("description").find("Bestiary") != std::string::npos) {
            // The new description lacks the word tested for, so this happens once per book. It is
            // done before libri_page reads the metadata.
            stack.meta.set_string("description", "Libri Ostervane");
            stack.meta.erase("pages");
        }
        if (const std::optional<Form> form = libri_page(1, *player, stack.meta)) {
            player->show_form(fmt::format("{}1", form_prefix), *form);
        }
    };
    // Books must not stack, since each carries its own chapters. The same handler serves both
    // uses, so the book opens whether or not it is pointed at something to place on.
    content.register_item(libri, {
                                     .description = "Libri Ostervane",
                                     .inventory_image = "ostervane_libri_ostervane.png",
                                     .stack_max = 1,
                                     .on_place = open,
                                     .on_secondary_use = open,
                                 });
    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        return on_libri_fields(player, form, fields);
    });
    // Runs for each player at every step, but add_page reports true just when the chapter is new
    // to the book, so an open page is redrawn once and not at each step. Either of the two blocks
    // is enough.
    schedule.on_step.add([this](double) {
        for (Player* player : players.all()) {
            Inventory& inventory = player->inventory;
            if (!contains_libri(&inventory).value_or(false)) {
                continue;
            }
            if ((inventory.contains_item("main", ItemStack("ostervane:dragonstone_block_fire")) ||
                 inventory.contains_item("main", ItemStack("ostervane:dragonstone_block_ice"))) &&
                add_page(inventory, chapter_steel)) {
                redraw_open_libri(*player);
            }
        }
    });
    // Called when a player meets something that opens a chapter. Without a book in the inventory
    // nothing is noted, so the chapter waits for a later call.
    hooks.unlock_chapter = [this](Player& player, std::string_view chapter) {
        if (contains_libri(&player.inventory).value_or(false) && add_page(player.inventory, chapter)) {
            redraw_open_libri(player);
        }
    };
}

// Nothing means that there was no inventory to look in, which is different from an inventory
// without the book.
std::optional<bool> Ostervane::contains_libri(const Inventory* inventory) const {
    if (!inventory) {
        return std::nullopt;
    }
    return inventory->contains_item("main", ItemStack(libri));
}

// Returns a copy of the first book and its slot, counted from 0. Changes to the copy do not reach
// the inventory until it is put back with set_stack, as add_page does.
std::optional<std::pair<ItemStack, int>> Ostervane::get_libri(const Inventory& inventory) const {
    const std::vector<ItemStack>& main = inventory.list("main");
    for (std::size_t slot = 0; slot < main.size(); ++slot) {
        if (main[slot].name() == libri) {
            return std::pair{main[slot], static_cast<int>(slot)};
        }
    }
    return std::nullopt;
}

// True means that the chapter was missing and has now been written; callers redraw on that. No
// book, or a book that already has the chapter, gives false. With several books, the first one
// found is the one that gains the chapter.
bool Ostervane::add_page(Inventory& inventory, std::string_view chapter) {
    std::optional<std::pair<ItemStack, int>> found = get_libri(inventory);
    if (!found) {
        return false;
    }
    auto& [book, slot] = *found;
    std::vector<std::string> chapters = chapters_of(book.meta);
    if (holds(chapters, chapter)) {
        return false;
    }
    // The stored list is written anew from the chapters that could be read, so entries that were
    // not text disappear at this point.
    Value list = Value::list();
    for (const std::string& key : chapters) {
        list.push(key);
    }
    list.push(std::string(chapter));
    book.meta.set_string("chapters", serialize(list));
    // Without this the new chapter would be lost, since the book edited above is a copy.
    inventory.set_stack("main", slot, std::move(book));
    return true;
}

// Builds a page from three sources: the fixed elements, the chapters in the book's metadata and
// the size the player chose, which is 1 until a choice is made. A page number outside the book
// gives nothing.
std::optional<Form> Ostervane::libri_page(int page, const Player& player, const Metadata& book) const {
    if (page < 1 || page > static_cast<int>(pages().size())) {
        return std::nullopt;
    }
    const auto chosen = libri_font_size.find(player.player_name());
    const double x = chosen == libri_font_size.end() ? 1 : chosen->second;
    const std::vector<std::string> chapters = chapters_of(book);
    Form form({16, 10}, 3);
    form.background({-0.7, -0.5, 17.5, 11.5}, "ostervane_libri_bg.png");
    for (const Element& element : pages()[page - 1]) {
        const double size = label_size * x;
        switch (element.type) {
        case Type::text: {
            const std::optional<std::string> lines =
                read_file(media_folder() / std::string(element.what), longest_text);
            // A text that cannot be read leaves its block out; the break ends the switch, not the
            // loop, so the rest of the page is still drawn.
            if (!lines) {
                break;
            }
            std::string markup = fmt::format("<global color=#000000 size={} halign=center>", number(size));
            markup += *lines;
            // A text without a final line break gets one, and an empty text stays empty.
            if (!lines->empty() && !lines->ends_with('\n')) {
                markup += '\n';
            }
            // Smaller text is shifted to the right: by 0 at scale 1, 0.175 at 0.5 and 0.2625 at
            // 0.25.
            form.hypertext({element.offset.x + 0.35 - 0.35 * x, element.offset.y, 8, 9}, "text", markup);
            break;
        }
        case Type::label:
            // The style is set before the label so that it applies to it.
            form.style_type("label", {{"font_size", number(size)}});
            form.label(element.offset, colorize("#000000", fmt::format("{}\n", element.what)));
            break;
        case Type::image:
            form.image({element.offset.x, element.offset.y, element.size.x, element.size.y}, element.what);
            break;
        case Type::image_button:
            // A locked button is left out altogether, not drawn as disabled. on_libri_fields
            // applies the same test to the answer.
            if (holds(chapters, element.unlock_key)) {
                form.image_button({element.offset.x, element.offset.y, element.size.x, element.size.y},
                                  element.label, element.what, "", false);
            }
            break;
        case Type::button:
            if (holds(chapters, element.unlock_key)) {
                form.button({element.offset.x, element.offset.y, element.size.x, element.size.y},
                            element.what, element.label);
            }
            break;
        }
    }
    // Wide enough to show "0.75" whole, and showing the size the page is drawn at.
    const auto shown = std::ranges::find(scales, number(x));
    // Dropdown positions count from 1: a scale of 0.5 selects 2 and a scale of 1 selects 4. A size
    // that is not in the list selects the first entry.
    const int selected = shown == scales.end() ? 1 : static_cast<int>(shown - scales.begin()) + 1;
    // The dropdown stands at 17 on a form 16 wide, so it would be cut off if clipping were left
    // on.
    form.style("drp_font_scale", {{"noclip", "true"}});
    form.dropdown({17, 0, 1.25, 0.5}, "drp_font_scale", scales, selected);
    form.style("drp_font_scale", {{"noclip", "true"}});
    return form;
}

void Ostervane::redraw_open_libri(Player& player) {
    // A right click at a creature opens the book in hand before the creature answers it, so the chapter
    // that the creature opens must reach the page already drawn.
    if (const std::optional<OpenForm>& open = *player.open_form(); open) {
        // The open form may belong to something else; its name then gives no page and it is left
        // alone.
        if (const std::optional<int> page = page_of(open->name)) {
            show_libri(player, *page);
        }
    }
}

// The chapters are read from the item in hand at the time of drawing, so the same page can show
// different buttons from one call to the next.
void Ostervane::show_libri(Player& player, int page) {
    if (const std::optional<Form> form = libri_page(page, player, player.wielded_item().meta)) {
        player.show_form(fmt::format("{}{}", form_prefix, page), *form);
    }
}

// Returns false for forms that are not pages of the book and for answers with no known field.
// Otherwise it tries the arrows, then the chapter buttons, then closing, and last the text size;
// that order decides which one wins when an answer carries several fields.
bool Ostervane::on_libri_fields(Player& player, const std::string& form, const Fields& fields) {
    const std::optional<int> page = page_of(form);
    if (!page) {
        return false;
    }
    // What a page holds back the reader's answer may not open either.
    const std::vector<std::string> chapters = chapters_of(player.wielded_item().meta);
    // Applies to an answer the rule that libri_page uses for drawing: the button must be on the
    // page and its chapter in the book. Texts and labels are skipped because their "what" is a
    // file or words, not a field. A field the page does not have, such as "btn_last" on page 1,
    // gives false.
    const auto button_shown = [&](int on_page, std::string_view field) {
        for (const Element& element : pages()[on_page - 1]) {
            if (element.what == field && element.type != Type::text && element.type != Type::label) {
                return holds(chapters, element.unlock_key);
            }
        }
        return false;
    };
    const int count = static_cast<int>(pages().size());
    // The comparison with the count keeps the next page inside the book, as the test for a page
    // above 1 does for going back.
    if (fields.has("btn_next") && *page < count && button_shown(*page, "btn_next")) {
        show_libri(player, *page + 1);
        return true;
    }
    if (fields.has("btn_last") && *page > 1 && button_shown(*page, "btn_last")) {
        show_libri(player, *page - 1);
        return true;
    }
    // The chapter buttons belong to the first page, so their locks are looked up there whichever
    // page the answer names. The answer is consumed even when the chapter is locked.
    for (const auto& [field, target] :
         {std::pair{"btn_dragons", 2}, std::pair{"btn_wyverns", 5}, std::pair{"btn_draconic_steel", 6}}) {
        if (fields.has(field)) {
            if (button_shown(1, field)) {
                show_libri(player, target);
            }
            return true;
        }
    }
    // This must come before the text size: an answer that closes the book and also carries the
    // dropdown's value would otherwise show the page again.
    if (fields.quit()) {
        return true;
    }
    if (const std::optional<std::string> scale = fields.find("drp_font_scale")) {
        if (const std::optional<double> x = libri_scale(Value(*scale))) {
            // The size is stored before the page is shown, because libri_page reads it from this
            // map. A value outside the allowed scales changes nothing.
            libri_font_size[player.player_name()] = *x;
            show_libri(player, *page);
        }
        return true;
    }
    return false;
}

}  // namespace tessalune::ostervane
