// Item strings, as players type them and packages store them: a stack that parses writes out again as a
// string that gives the same stack.
#include "engine/content/item_stack.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

std::vector<std::string> seeds() {
    ItemStack book("test:book", 3, 500);
    book.meta.set_string("title", "Tides \"of\" the\nsea");
    book.meta.set_string("", "old text");
    return {book.to_string(), ItemStack("default:dirt", 99).to_string(), "test:pick 1 65535", " a  2 "};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    const ItemStack stack(input);
    const ItemStack again(stack.to_string());
    fuzz::require(again == stack, "an item string reads back as the same stack");
    fuzz::require(stack.empty() || (stack.count() > 0 && stack.wear() >= 0 && stack.wear() <= max_wear),
                  "a stack's count and wear are in range");
}
