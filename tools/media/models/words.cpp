/*
 * Turns words of a statement into points, axes, faces and lists of names. A word that fits nothing
 * is reported through the statement, so callers get a usable value or none at all.
 */
#include "tools/media/models/words.h"

#include <algorithm>

#include <fmt/core.h>

namespace tessalune::media {

Point read_point(const Statement& statement, size_t first) {
    return {statement.number(first), statement.number(first + 1), statement.number(first + 2)};
}

int read_axis(const Statement& statement, size_t index) {
    const std::string& word = statement.word(index);
    if (word != "x" && word != "y" && word != "z") {
        statement.fail(fmt::format("'{}' is not x, y or z", word));
    }
    return word.front() - 'x';
}

std::vector<Face> read_faces(const Statement& statement, std::string_view name) {
    std::vector<Face> faces;
    for (const Face face : all_faces) {
        const FaceAxes& axes = axes_of(face);
        // The pair follows from the axis of the normal: x, y or z.
        const std::string_view pair = axes.normal.x != 0 ? "side" : axes.normal.y != 0 ? "level" : "ends";
        if (name == axes.name || name == pair || name == "all" || (name == "round" && axes.normal.y == 0)) {
            faces.push_back(face);
        }
    }
    if (faces.empty()) {
        statement.fail(fmt::format("'{}' is not a face", name));
    }
    return faces;
}

std::vector<std::string> split_at_commas(std::string_view text) {
    std::vector<std::string> pieces;
    // Running up to and including the end keeps empty pieces: "a,,b" gives three and "a," gives
    // two. At the last piece `find` returns npos, and substr cuts the huge length down to the
    // rest.
    for (size_t start = 0; start <= text.size(); start += pieces.back().size() + 1) {
        pieces.emplace_back(text.substr(start, text.find(',', start) - start));
    }
    return pieces;
}

}  // namespace tessalune::media
