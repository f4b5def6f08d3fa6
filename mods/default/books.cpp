// Books. Whoever saves a text in a blank one becomes its owner and may rewrite it; anyone may read it.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

constexpr int lpp = 14;                       // lines a page
constexpr std::size_t max_title_size = 80;    // bytes
constexpr std::size_t max_text_size = 10000;  // bytes
constexpr std::size_t short_title_size = 35;  // bytes
constexpr std::string_view ellipsis = "...";
/// How far into its cell the client starts a table's text, in form units.
constexpr double table_cell_inset = 0.1;

constexpr std::string_view form_name = "default:book";
constexpr std::string_view blank_book = "default:book";
constexpr std::string_view written_book = "default:book_written";

// The values are the places of the captions in the tab header, counted from 1, and come back as
// the number in "book_header".
enum class Tab { write = 1, read = 2 };

bool has_writing(const Metadata& book) {
    return book.has("title") || book.has("text");
}

/// Older books keep one serialised record in their unkeyed text.
void convert_older_form(Metadata& book) {
    // The record is read before set_entries wipes the unkeyed text along with the rest. With that
    // text gone, a second call finds no map and changes nothing.
    const Value record = book.get_value("");
    if (!record.is_map()) {
        return;
    }
    book.set_entries({});
    for (const auto& [key, value] : record.entries()) {
        book.set_string(key, value.number() ? number_text(*value.number()) : value.text_or(""));
    }
}

std::string short_title(std::string_view title) {
    // Titles of up to 38 bytes stay whole, because cutting to 35 and adding three dots would save
    // nothing. One of 39 bytes is cut.
    if (title.size() <= short_title_size + ellipsis.size()) {
        return std::string(title);
    }
    return fmt::format("{}{}", truncate_utf8(title, short_title_size), ellipsis);
}

/// Where a book lies open.
struct Bookmark {
    explicit Bookmark(const Metadata& book)
        : page_max(book.has("page") ? std::max(book.get_int("page_max"), 1) : 1),
          page(std::clamp(book.get_int("page"), 1, page_max)) {}

    // The order matters: page is clamped to page_max, so page_max must be initialised first. It is
    // at least 1, which keeps the clamp's range valid; page 9 of 3 becomes 3.
    int page_max, page;
};

std::string page_text(const Metadata& book) {
    if (!book.has("page")) {
        return book.get_string("text");
    }
    const std::vector<std::string> lines = split(book.get_string("text"), '\n');
    const std::size_t first = std::size_t{lpp} * (Bookmark(book).page - 1);
    std::string text;
    for (std::size_t line = first; line < std::min(first + lpp, lines.size()); ++line) {
        text += lines[line] + '\n';
    }
    return text;
}

// Serves the book forms of all players. A submitted form doesn't say which book it came from, so
// opening one notes the slot in hand, and receive_fields looks there for the book to change.
class Books : Services {
public:
    explicit Books(const Services& services) : Services(services) {}

    void book_on_use(ItemStack& book, Player& user) {
        // Must come before the form is built, which reads the keyed entries only.
        convert_older_form(book.meta);
        user.show_form(std::string(form_name), form_for(book.meta, user));
        book_writers_[user.player_name()] = user.wield_index();
    }

    void receive_fields(Player& player, const Fields& fields) {
        const auto writer = book_writers_.find(player.player_name());
        if (writer == book_writers_.end()) {
            return;
        }
        const int slot = writer->second;
        // A copy: changes to it reach the player only through set_stack at the end, so the early
        // returns leave the inventory as it was.
        ItemStack book = player.inventory.stack("main", slot);
        if (book.name() != blank_book && book.name() != written_book) {
            player.send_chat(translate("The book you were writing to mysteriously disappeared."));
            return;
        }
        // An unwritten book has no owner, so its form's fields go on to the checks below.
        if (fields.has("book_header") && is_owner(book.meta, player)) {
            switch_tab(book.meta, player, fields.get("book_header"));
            return;
        }
        if (fields.has("save") && fields.has("title") && fields.has("text")) {
            save(book, player, fields);
        } else if (fields.has("book_next") || fields.has("book_prev")) {
            turn_page(book, player, fields.has("book_next") ? 1 : -1);
        }
        // While save gives away a written copy, this slot still holds the blank stack, so the copy
        // cannot land here and be overwritten.
        player.inventory.set_stack("main", slot, book);
    }

    void forget(const Player& player) { book_writers_.erase(player.player_name()); }

private:
    static bool is_owner(const Metadata& book, const Player& player) {
        return book.get_string("owner") == player.player_name();
    }

    // A book lacking an owner or any writing shows empty fields to whoever opens it. After that
    // the owner gets both tabs, and other readers the text alone.
    Form form_for(const Metadata& book, const Player& reader) const {
        if (!book.has("owner") || !has_writing(book)) {
            return empty_form().append(write_view({}));
        }
        return is_owner(book, reader) ? owners_form(book) : empty_form().append(read_view(book));
    }

    static Form empty_form() { return Form({8, 8}); }

    Form owners_form(const Metadata& book) const {
        return empty_form()
            .tab_header({0, 0}, "book_header", {translate("Write"), translate("Read")},
                        static_cast<int>(tab_number_))
            .append(tab_number_ == Tab::read ? read_view(book) : write_view(book));
    }

    Form write_view(const Metadata& book) const {
        return Form()
            .field({0.25, 0.5, 7.5, 1}, "title", translate("Title:"), book.get_string("title"))
            .text_area({0.25, 1.9, 7.5, 5.2}, "text", translate("Contents:"), book.get_string("text"))
            .exit_button({2.5, 7.2, 3, 1}, "save", translate("Save"));
    }

    Form read_view(const Metadata& book) const {
        const Bookmark mark(book);
        return Form()
            .table_columns({{"color"}, {"text"}})
            .table_options({{"background", "#00000000"}, {"highlight", "#00000000"}, {"border", "false"}})
            // Lined up with the owner's name below it.
            .table({0.25 - table_cell_inset, 0, 7.5 + table_cell_inset, 0.6}, "title",
                   {"#FFE9A0", book.get_string("title")})
            .label({0.25, 0.5}, translate("by @1", book.get_string("owner")))
            .text_area({0.25, 1.4, 7.5, 5.8}, "", "", page_text(book))
            .button({2.1, 7.2, 0.8, 1}, "book_prev", "<")
            .label({3.2, 7.2}, translate("Page @1 of @2", mark.page, mark.page_max))
            .button({5.1, 7.2, 0.8, 1}, "book_next", ">");
    }

    void switch_tab(const Metadata& book, Player& owner, std::string_view number) {
        // Text that isn't a number becomes 0, which is neither tab, so nothing happens.
        const auto tab = static_cast<Tab>(parse_int(number).value_or(0));
        if (tab == Tab::write || tab == Tab::read) {
            tab_number_ = tab;
            owner.show_form(std::string(form_name), owners_form(book));
        }
    }

    void save(ItemStack& held, Player& author, const Fields& fields) const {
        // Refuses only when all three hold: a book that names an owner but has no title or text
        // can still be taken over by somebody else.
        if (held.meta.has("owner") && !is_owner(held.meta, author) && has_writing(held.meta)) {
            return;
        }
        // One book is split off and written. From a stack of 5 blank ones, 4 stay in the slot and
        // the written one is given separately; a single book is put back in place of itself.
        ItemStack book = held.take();
        book.set_name(written_book);
        write(book.meta, author, fields);
        if (held.empty()) {
            held = book;
        } else {
            actions.give(author, book);
        }
    }

    void write(Metadata& book, const Player& author, const Fields& fields) const {
        const std::string title(truncate_utf8(fields.get("title"), max_title_size));
        // The pair "\r\n" must go first, or replacing each "\r" would turn one line end into two.
        const std::string text = replace_all(
            replace_all(truncate_utf8(fields.get("text"), max_text_size), "\r\n", "\n"), "\r", "\n");
        book.set_string("title", title);
        book.set_string("owner", author.player_name());
        book.set_string("description", translate("\"@1\" by @2", short_title(title), author.player_name()));
        book.set_string("text", text);
        book.set_int("page", 1);
        // Rounds up to whole pages: 14 lines have 13 line ends, 13 / 14 + 1 = 1 page, and 15 lines
        // have 14, which makes 2.
        book.set_int("page_max", std::count(text.begin(), text.end(), '\n') / lpp + 1);
    }

    void turn_page(ItemStack& book, Player& reader, int step) {
        if (book.meta.has("page")) {
            const Bookmark mark(book.meta);
            // Counts from 0 while wrapping. Back from page 1 of 3 is floor_mod(-1, 3) = 2, so page
            // 3; on from page 3 is floor_mod(3, 3) = 0, so page 1.
            book.meta.set_int("page", floor_mod(mark.page - 1 + step, mark.page_max) + 1);
            book_on_use(book, reader);
        }
    }

    /// The slot of the book that each player last opened.
    std::map<std::string, int> book_writers_;
    /// The tab that any owner last chose.
    Tab tab_number_ = Tab::write;
};

}  // namespace

void make_books_writable(Default& base) {
    // One object serves both items and the player callbacks, so they share the noted slots; the
    // callbacks keep it alive.
    const auto books = std::make_shared<Books>(base);
    for (const std::string_view name : {blank_book, written_book}) {
        base.content.edit_item(name).on_use = [books](ItemStack& book, Actor& user, const PointedThing&) {
            if (Player* player = user.as_player()) {
                books->book_on_use(book, *player);
            }
        };
    }
    base.content.edit_item(written_book).stack_max = 1;
    base.register_craft_metadata_copy(std::string(blank_book), std::string(written_book));

    base.players.on_receive_fields.add(
        [books](Player& player, const std::string& name, const Fields& fields) {
            if (name == form_name) {
                books->receive_fields(player, fields);
            }
            return name == form_name;
        });
    base.players.on_leave.add([books](Player& player) { books->forget(player); });
}

}  // namespace tessalune::default_
