// Texts for players. A translated or coloured text is an ordinary string with escape sequences in it, so it
// can be nested, joined and stored in metadata. It is resolved only when someone reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "engine/core/color.h"

namespace tessalune {

/// Marks texts of one package for translation: `translate("@1 by @2", title, owner)`.
/// "@n" stands for a line break and "@@" for the sign itself.
class Translator {
public:
    explicit Translator(std::string domain) : domain_(std::move(domain)) {}

    template <class... Args>
    std::string operator()(std::string_view text, const Args&... args) const {
        return mark(text, {fmt::format("{}", args)...});
    }

private:
    std::string mark(std::string_view text, const std::vector<std::string>& arguments) const;

    std::string domain_;
};

/// `color` is anything that `parse_color` reads. The colour before it returns afterwards.
std::string colorize(std::string_view color, std::string_view text);

struct TextRun {
    std::string text;
    std::optional<Color> color;
};

/// What a reader sees: placeholders filled, cut where the colour changes.
std::vector<TextRun> text_runs(std::string_view marked);
/// The same without the colours.
std::string plain_text(std::string_view marked);

}  // namespace tessalune
