/*
 * Turns the `name=value` words of a layer into fields of `Layer`. One table ties each name to a
 * field, its bounds and the generators that accept it; the type of the field then picks the `read`
 * overload that parses the text. The overloads build on each other, from lists through curves down
 * to single spreads, and every number ends up in `bounded_number`. `check_complete` belongs after
 * a layer's last setting, since it looks at what the fields then hold.
 */
#include "tools/media/sounds/layer_settings.h"

#include <algorithm>
#include <ranges>
#include <variant>

#include <fmt/core.h>

namespace tessalune::media {

namespace {

using enum Generator;

// One bit for each generator, by its place in the enum: tone is 5 and voice 6, so any_of(tone,
// voice) is 32 | 64 = 96.
template <typename... Generators>
constexpr unsigned any_of(Generators... generators) {
    return ((1U << static_cast<unsigned>(generators)) | ...);
}

constexpr unsigned oscillators = any_of(tone, voice);
constexpr unsigned scatterers = any_of(crackle, grains);
// These two masks serve both the table and `check_complete`, so a setting that is demanded is also
// one that is accepted.
constexpr unsigned need_pitch = oscillators | any_of(grains);
constexpr unsigned need_rate = scatterers | any_of(creak);
constexpr unsigned sources = need_pitch | need_rate | any_of(noise, strike);
constexpr unsigned all = sources | any_of(part);

// Both ends are allowed.
struct Bounds {
    double least;
    double most;
};
constexpr Bounds seconds{0, 30};
constexpr Bounds hertz{10, 20000};
constexpr Bounds share{0, 1};
constexpr Bounds factor{0.1, 10};

struct Setting {
    std::string_view name;
    std::variant<Spread Layer::*, Curve Layer::*, Wobble Layer::*, std::vector<Spread> Layer::*,
                 std::vector<Curve> Layer::*>
        field;
    Bounds bounds;
    unsigned generators;
};

// A `part` layer takes only the rows marked `all`. The least value of "for" is above 0, so the 0
// that lasts to the end of the sound comes only from leaving the setting out; the same goes for
// "q" and its 0.
constexpr Setting settings[] = {
    {"at", &Layer::start, seconds, all},
    {"gain", &Layer::gain, {-60, 20}, all},
    {"repeat", &Layer::repeat, {1, 100}, all},
    {"every", &Layer::every, seconds, all},
    {"fade", &Layer::fade, {0, 60}, all},
    {"tune", &Layer::tune, factor, all},
    {"glide", &Layer::glide, {0.5, 2}, all},
    {"for", &Layer::duration, {0.01, seconds.most}, sources},
    {"pitch", &Layer::pitch, hertz, need_pitch},
    {"rate", &Layer::rate, {0, 10000}, need_rate},
    {"ring", &Layer::ring, {0.001, 2}, scatterers},
    {"rise", &Layer::rise, factor, any_of(grains)},
    {"modes", &Layer::modes, hertz, any_of(strike)},
    {"breath", &Layer::breath, share, any_of(voice)},
    {"rough", &Layer::rough, share, oscillators | any_of(creak)},
    {"vibrato", &Layer::vibrato, {0, 1000}, oscillators},
    {"waver", &Layer::waver, {0, 1000}, oscillators},
    {"low", &Layer::low_pass, hertz, sources},
    {"high", &Layer::high_pass, hertz, sources},
    {"band", &Layer::band, hertz, sources},
    {"resonances", &Layer::resonances, hertz, sources},
    {"q", &Layer::sharpness, {0.3, 200}, sources},
    {"attack", &Layer::attack, seconds, sources},
    {"decay", &Layer::decay, {0, 120}, sources},
    {"shape", &Layer::shape, share, sources},
    {"tremolo", &Layer::tremolo, {0, 1000}, sources},
    {"flutter", &Layer::flutter, {0, 1000}, sources},
};

// "5" or "4~6"
void read(const Statement& line, std::string_view text, Bounds bounds, Spread& spread) {
    const auto tilde = text.find('~');
    spread.low = bounded_number(line, text.substr(0, tilde), bounds.least, bounds.most);
    // The low end is the least value for the high one, so "6~4" fails and low never exceeds high.
    spread.high = tilde == text.npos ? spread.low
                                     : bounded_number(line, text.substr(tilde + 1), spread.low, bounds.most);
}

// "5,9,2" with even steps, or "0:5,0.2:9,1:2"
void read(const Statement& line, std::string_view text, Bounds bounds, Curve& curve) {
    const auto pieces = pieces_of(text, ',');
    if (pieces.empty()) {
        line.fail("a curve needs at least one value");
    }
    curve.points.clear();
    for (std::string_view piece : pieces) {
        // Without a time of its own a point takes its even place: three pieces get 0, 0.5 and 1.
        // The `max` keeps a single piece at 0 instead of dividing by zero.
        Curve::Point point{static_cast<double>(curve.points.size()) / std::max<double>(pieces.size() - 1, 1),
                           {}};
        if (const auto colon = piece.find(':'); colon != piece.npos) {
            point.time = bounded_number(line, piece.substr(0, colon), 0, 1);
            piece.remove_prefix(colon + 1);
        }
        // Equal times fail too. Even places count here as well: in "0.7:5,9,2" the second point
        // falls at 0.5, before the first.
        if (curve && point.time <= curve.points.back().time) {
            line.fail(fmt::format("the points of '{}' are not in order of time", text));
        }
        // A value may itself be a spread, as in "0:4~6,1:2".
        read(line, piece, bounds, point.value);
        curve.points.push_back(point);
    }
}

void read(const Statement& line, std::string_view text, Bounds bounds, Wobble& wobble) {
    const auto pieces = pieces_of(text, ',');
    if (pieces.size() != 2) {
        line.fail(fmt::format("'{}' is not a rate and a depth, such as 8,0.5", text));
    }
    read(line, pieces[0], bounds, wobble.rate);
    // The setting's bounds hold for the rate alone; a depth is always from 0 to 1.
    read(line, pieces[1], share, wobble.depth);
}

template <typename Element>
void read(const Statement& line, std::string_view text, Bounds bounds, std::vector<Element>& list) {
    // A setting given twice replaces the earlier list. Empty text leaves the list empty, which
    // `check_complete` then reports for "modes".
    list.clear();
    for (const std::string_view piece : pieces_of(text, '/')) {
        read(line, piece, bounds, list.emplace_back());
    }
}

}  // namespace

// The pieces are views into `text` and must not outlive its characters. "a,,b" gives three pieces
// and "a," two, but empty text gives none.
std::vector<std::string_view> pieces_of(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        return pieces;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

double bounded_number(const Statement& line, std::string_view text, double least, double most) {
    const double number = line.to_number(text);
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(number >= least && number <= most)) {
        line.fail(fmt::format("'{}' is not a number from {} to {}", text, least, most));
    }
    return number;
}

void apply_setting(const Statement& line, Layer& layer, std::string_view name, std::string_view value) {
    const auto* setting = std::ranges::find(settings, name, &Setting::name);
    // The test for the end comes first, as there is no entry to read there. What follows relies on
    // `fail` not returning.
    if (setting == std::end(settings) || !(setting->generators & any_of(layer.generator))) {
        line.fail(fmt::format("this kind of layer has no setting '{}'", name));
    }
    // The lambda is compiled once for each kind of field pointer, so a new kind in the variant
    // needs its own `read`.
    std::visit([&](auto field) { read(line, value, setting->bounds, layer.*field); }, setting->field);
}

void check_complete(const Statement& line, const Layer& layer) {
    const auto require = [&](unsigned generators, bool given, std::string_view name) {
        if ((generators & any_of(layer.generator)) && !given) {
            line.fail(fmt::format("this kind of layer needs the setting '{}'", name));
        }
    };
    // A curve counts as given once it has a point.
    require(need_pitch, static_cast<bool>(layer.pitch), "pitch");
    require(need_rate, static_cast<bool>(layer.rate), "rate");
    require(any_of(strike), !layer.modes.empty(), "modes");
}

}  // namespace tessalune::media
