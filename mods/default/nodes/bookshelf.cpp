// The bookshelf, which holds only books and tells how many.

#include "mods/default/modules.h"
#include "mods/default/shelf.h"

namespace tessalune::default_ {
namespace {

// Metadata keeps no empty texts, so a book that was saved without one is known by its owner.
bool is_written(const ItemStack& book) {
    return book.meta.has("text") || book.meta.has("owner");
}

}  // namespace

void register_bookshelf(Default& base) {
    const auto count_books = [&base](const std::vector<ItemStack>& books) {
        int written = 0;
        int empty = 0;
        for (const ItemStack& book : books) {
            (is_written(book) ? written : empty) += book.count();
        }
        return written + empty == 0
                   ? base.translate("Empty Bookshelf")
                   : base.translate("Bookshelf (@1 written, @2 empty books)", written, empty);
    };
    register_shelf(base, "default:bookshelf",
                   {
                       .description = base.translate("Bookshelf"),
                       .log_name = "bookshelf",
                       .list = "books",
                       .group = "book",
                       .front_image = "default_bookshelf.png",
                       .slot_image = "default_bookshelf_slot.png",
                       .info_text = count_books,
                   });
}

}  // namespace tessalune::default_
