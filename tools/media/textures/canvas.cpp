/*
 * Moves colours along the palette's ramps and reads a step's words for the brushes. A Step splits
 * its statement once, on construction, into plain words and options; its readers then convert them
 * on demand, and a malformed value fails with the statement's place. Canvas passes shading on to
 * Shades, which looks a pixel's colour up in a reverse index of the ramps.
 */
#include "tools/media/textures/canvas.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

namespace tessalune::media {
namespace {

constexpr int largest_count = 1024;
constexpr double off_ramp_step = 0.12;

// Opacity is left out, so a translucent pixel still finds its ramp: 5d, 7a, 35 in hexadecimal give
// the key 5d7a35.
int hue_key(Color color) {
    return color.r << 16 | color.g << 8 | color.b;
}

}  // namespace

Shades::Shades(const Palette& palette) {
    for (const auto& [name, ramp] : palette.ramps()) {
        for (int index = 0; index < Ramp::size; ++index) {
            // A colour found in several ramps belongs to the first one visited, as try_emplace
            // keeps what is there. The index stores the ramp's address, so the palette must
            // outlive this object.
            origins_.try_emplace(hue_key(ramp.shades[index]), &ramp, index);
        }
    }
}

Color Shades::shifted(Color color, int steps) const {
    if (color.a == 0) {
        return color;
    }
    const auto origin = origins_.find(hue_key(color));
    const Color limit = steps > 0 ? Color{255, 255, 255} : Color{};
    Color result = origin != origins_.end()
                       ? origin->second.first->shade(origin->second.second + steps)
                       : mix(color, limit, std::min(1.0, std::abs(steps) * off_ramp_step));
    result.a = color.a;
    return result;
}

Step::Step(const Statement& statement, std::string_view options, const Palette& palette)
    : statement_(statement), palette_(palette) {
    // Spaces on both ends let the search below match whole names only: "siz" is not found in " at
    // size ".
    const auto allowed = fmt::format(" {} ", options);
    for (const std::string_view word : statement.words) {
        // The search starts at 1 so that '=' can itself be a name, as in "==moss", and a lone "="
        // stays a plain word.
        const auto equals = word.find('=', 1);
        if (equals == word.npos) {
            words_.push_back(word);
            continue;
        }
        const auto name = word.substr(0, equals);
        // A name of one character is looked up as "?", so it passes only where the options list
        // that.
        if (allowed.find(fmt::format(" {} ", equals == 1 ? "?" : name)) == allowed.npos) {
            statement.fail(
                fmt::format("'{}' has no option '{}' (it has: {})", statement.keyword, name, options));
        }
        // A repeated option keeps its last value. Names and values are views into the statement's
        // words, so the statement must outlive the step.
        options_[name] = word.substr(equals + 1);
    }
}

std::string_view Step::word(std::size_t index) const {
    if (index >= words_.size()) {
        statement_.fail(
            fmt::format("'{}' needs {} word(s) besides its options", statement_.keyword, index + 1));
    }
    return words_[index];
}

std::vector<int> Step::integers(std::string_view text, std::size_t expected) const {
    std::vector<int> values;
    // With "3,4" the pieces start at 0 and 2, and the next start, 4, ends the loop. Allowing start
    // to equal the size hands the empty piece after a trailing comma to to_number too.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find(',', start), text.size());
        const double value = statement_.to_number(text.substr(start, end - start));
        // The bound of 1024 * 1024 is checked before the cast, which keeps the value within an
        // int.
        if (value != std::floor(value) || std::abs(value) > largest_count * largest_count) {
            statement_.fail(fmt::format("'{}' must be whole and of a sane size", text));
        }
        values.push_back(static_cast<int>(value));
        start = end + 1;
    }
    if (expected != 0 && values.size() != expected) {
        statement_.fail(fmt::format("'{}' should be {} number(s)", text, expected));
    }
    return values;
}

Point Step::to_point(std::string_view text) const {
    const auto values = integers(text, 2);
    return {values[0], values[1]};
}

int Step::checked_count(std::string_view option, int value) const {
    if (value < 1 || value > largest_count) {
        statement_.fail(fmt::format("'{}' must be between 1 and {}", option, largest_count));
    }
    return value;
}

int Step::integer(std::string_view option, int otherwise) const {
    return options_.contains(option) ? integers(options_.at(option), 1).front() : otherwise;
}

Point Step::point(std::string_view option, Point otherwise) const {
    return options_.contains(option) ? to_point(options_.at(option)) : otherwise;
}

int Step::count(std::string_view option, int otherwise) const {
    // The default is checked like a given value, so it must lie in the range too.
    return checked_count(option, integer(option, otherwise));
}

Point Step::extent(std::string_view option, Point otherwise) const {
    const auto [x, y] = point(option, otherwise);
    return {checked_count(option, x), checked_count(option, y)};
}

Color Step::color(std::string_view option, Color otherwise) const {
    return options_.contains(option) ? to_color(options_.at(option)) : otherwise;
}

std::vector<int> Step::list(std::string_view option, std::vector<int> otherwise) const {
    return options_.contains(option) ? integers(options_.at(option), 0) : std::move(otherwise);
}

Color& Canvas::wrapped(int x, int y) {
    return image.at(wrap(x, image.width()), wrap(y, image.height()));
}

void Canvas::shade(int x, int y, int steps) {
    if (image.contains(x, y)) {
        image.at(x, y) = shades.shifted(image.at(x, y), steps);
    }
}

}  // namespace tessalune::media
