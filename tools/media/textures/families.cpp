/*
 * Expands loops in texture sources by copying statements and replacing markers in their words.
 * Unrolling first turns the loop into a table with one row of values per pass, from its grid rows
 * or from the words after "in", then substitutes each row into a fresh copy of the body.
 */
#include "tools/media/textures/families.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include <fmt/core.h>

namespace tessalune::media {
namespace {

using Words = std::vector<std::string>;

std::vector<Words> table_of(const Statement& loop) {
    std::vector<Words> table;
    for (const auto& row : loop.rows) {
        std::istringstream cells(row);
        // Cells are split at white space, so a value in a table can't contain a space.
        table.emplace_back(std::istream_iterator<std::string>(cells), std::istream_iterator<std::string>());
        if (table.back().size() != loop.words.size()) {
            loop.fail(fmt::format("the row '{}' should have {} words", row, loop.words.size()));
        }
    }
    if (table.empty()) {
        // Without rows, the first word is the name and "in" must follow. No values after it leave
        // the table empty, and the loop yields nothing.
        if (loop.word(1) != "in") {
            loop.fail("write 'for NAME in VALUE...', or give the names and a table below");
        }
        for (std::size_t index = 2; index < loop.words.size(); ++index) {
            table.push_back({loop.words[index]});
        }
    }
    return table;
}

}  // namespace

void substitute(std::vector<Statement>& statements, std::string_view name, std::string_view value) {
    // Doubled braces print as single ones, so the name "dye" gives "{dye}".
    const auto marker = fmt::format("{{{}}}", name);
    for (auto& statement : statements) {
        for (auto& word : statement.words) {
            // The search goes on behind the inserted value, so a value that contains its own
            // marker can't loop forever.
            for (auto at = word.find(marker); at != word.npos; at = word.find(marker, at + value.size())) {
                word.replace(at, marker.size(), value);
            }
        }
        // Keywords and grid rows are left as they are; only words are replaced, at every depth.
        substitute(statement.children, name, value);
    }
}

std::vector<Statement> unroll(const Statement& loop) {
    std::vector<Statement> result;
    for (const auto& values : table_of(loop)) {
        auto body = loop.children;
        for (std::size_t index = 0; index < values.size(); ++index) {
            // Names are replaced in turn, so a value holding the marker of a later name is filled
            // in as well.
            substitute(body, loop.words[index], values[index]);
        }
        std::ranges::move(body, std::back_inserter(result));
    }
    return result;
}

}  // namespace tessalune::media
