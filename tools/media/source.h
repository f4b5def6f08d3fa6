// The text form that palettes, textures, models and sounds share.
//
//     keyword word "two words" 0.5     # a comment: a lone '#' and the rest of its line
//       child word                     # deeper indentation nests
//       |..ab..|                       # a grid row, kept as written, of the statement it is nested in
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessalune::media {

// A fault in somebody's media. Its text starts with the place: "mods/x/media/x.textures:12: ...".
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Statement {
    std::string keyword;
    std::vector<std::string> words;  // those after the keyword
    std::vector<Statement> children;
    std::vector<std::string> rows;
    std::string place;  // "file:line"

    [[noreturn]] void fail(std::string_view message) const;

    // These fail when the word is missing or malformed.
    const std::string& word(std::size_t index) const;
    double number(std::size_t index) const;
    int integer(std::size_t index) const;
    double to_number(std::string_view text) const;
    void expect_words(std::size_t least, std::size_t most) const;

    double number_or(std::size_t index, double otherwise) const;
    int integer_or(std::size_t index, int otherwise) const;
    bool has_word(std::string_view text) const;
    // The first child with this keyword, or null.
    const Statement* child(std::string_view name) const;
};

struct Source {
    std::filesystem::path path;
    std::vector<Statement> statements;
};

Source parse_source(std::string_view text, const std::filesystem::path& path);
Source read_source(const std::filesystem::path& path);

}  // namespace tessalune::media
