/*
 * Wraps a text by overwriting spaces with line breaks, which keeps its length, and carries an edit
 * of that wrapped form back into the unwrapped text. The breaks put in for wrapping stay spaces
 * there unless the edit touched them.
 */
#include "client/ui/soft_wrap.h"

#include <algorithm>

namespace tessalune::client {

std::string soft_wrapped(std::string text, const std::function<bool(std::string_view)>& fits) {
    std::size_t line = 0;
    for (std::size_t word = 0; word < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", word), text.size());
        if (word > line && !fits(std::string_view(text).substr(line, end - line))) {
            text[word - 1] = '\n';
            line = word;
        }
        word = end + 1;
        line = text[end] == '\n' ? word : line;
    }
    return text;
}

void carry_over_edit(std::string& text, std::string_view shown, std::string_view edited) {
    const auto head =
        std::mismatch(shown.begin(), shown.end(), edited.begin(), edited.end()).first - shown.begin();
    shown.remove_prefix(head);
    edited.remove_prefix(head);
    // With the common start cut off first, the two ends cannot overlap: "aa" edited to "aaa" has a
    // head of 2 and inserts one "a".
    const auto tail =
        std::mismatch(shown.rbegin(), shown.rend(), edited.rbegin(), edited.rend()).first - shown.rbegin();
    text.replace(head, shown.size() - tail, edited.substr(0, edited.size() - tail));
}

}  // namespace tessalune::client
