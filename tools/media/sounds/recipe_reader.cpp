/*
 * Turns parsed statements into sound recipes, failing at the statement at fault. Top-level
 * statements are taken in order: a part's layers are stored under its name, and a sound becomes a
 * recipe with its options and layers. A part can be played only by statements further down,
 * because a name is looked up among the parts stored so far. A `play` layer takes its own copy of
 * the part's layers, so the stored parts are not needed once reading ends.
 */
#include "tools/media/sounds/recipe_reader.h"

#include <algorithm>
#include <map>
#include <span>

#include <fmt/core.h>

#include "tools/media/sounds/layer_settings.h"

namespace tessalune::media {

namespace {

using Parts = std::map<std::string, std::vector<Layer>>;

constexpr std::pair<std::string_view, Generator> generators[] = {
    {"noise", Generator::noise},   {"crackle", Generator::crackle}, {"grains", Generator::grains},
    {"strike", Generator::strike}, {"creak", Generator::creak},     {"tone", Generator::tone},
    {"voice", Generator::voice},   {"play", Generator::part},
};

// Splits at the first '=', so any later one stays in the value. A missing '=' or an empty value
// fails. Both views point into `word`.
std::pair<std::string_view, std::string_view> name_and_value(const Statement& line, std::string_view word) {
    const auto equals = word.find('=');
    if (equals == word.npos || equals + 1 == word.size()) {
        line.fail(fmt::format("expected name=value, not '{}'", word));
    }
    return {word.substr(0, equals), word.substr(equals + 1)};
}

Layer read_layer(const Statement& line, const Parts& parts) {
    const auto* kind =
        std::ranges::find(generators, line.keyword, [](const auto& entry) { return entry.first; });
    if (kind == std::end(generators)) {
        line.fail(fmt::format("there is no kind of layer called '{}'", line.keyword));
    }
    // The fault is reported at the first nested statement, not at the layer itself.
    if (!line.children.empty()) {
        line.children[0].fail("nothing nests in a layer");
    }
    Layer layer;
    layer.generator = kind->second;
    std::span<const std::string> words = line.words;
    if (layer.generator == Generator::part) {
        if (words.empty() || !parts.contains(words[0])) {
            line.fail("'play' needs the name of a part from further up in this file");
        }
        // The first word is the part's name and not a setting, so it is taken off before the loop
        // below, which expects name=value.
        layer.part = parts.at(words[0]);
        words = words.subspan(1);
    }
    for (const std::string& word : words) {
        const auto [name, value] = name_and_value(line, word);
        apply_setting(line, layer, name, value);
    }
    // This has to wait until all settings are applied, since they may come in any order.
    check_complete(line, layer);
    return layer;
}

// `loop` is the one option without a value, so it is handled before the split, which would reject
// it. An option given twice keeps its last value.
void apply_option(const Statement& line, SoundRecipe& recipe, std::string_view word) {
    if (word == "loop") {
        recipe.loop = true;
        return;
    }
    const auto [name, value] = name_and_value(line, word);
    if (name == "length") {
        recipe.length = bounded_number(line, value, 0.05, 30);
    } else if (name == "variants") {
        recipe.variants = static_cast<int>(bounded_number(line, value, 1, 9));
    } else if (name == "seed") {
        recipe.seed = static_cast<int>(bounded_number(line, value, 0, 1e6));
    } else if (name == "overlap") {
        recipe.overlap = bounded_number(line, value, 0, 15);
    } else if (name == "level") {
        recipe.level = bounded_number(line, value, -20, 6);
    } else if (name == "echo") {
        // With `echo=0.3,1` the share is 0.3 and the time is 1.
        const auto pieces = pieces_of(value, ',');
        if (pieces.size() != 2) {
            line.fail(fmt::format("'{}' is not a share and a time, such as 0.2,0.5", value));
        }
        recipe.echo = bounded_number(line, pieces[0], 0, 1);
        recipe.echo_time = bounded_number(line, pieces[1], 0.1, 10);
    } else {
        line.fail(fmt::format("a sound has no setting '{}'", name));
    }
}

std::vector<Layer> read_layers(const Statement& owner, const Parts& parts) {
    if (owner.children.empty()) {
        owner.fail("there must be at least one layer");
    }
    std::vector<Layer> layers;
    for (const Statement& line : owner.children) {
        layers.push_back(read_layer(line, parts));
    }
    return layers;
}

SoundRecipe read_sound(const Statement& line, const Parts& parts) {
    SoundRecipe recipe;
    // `word(0)` fails if the sound has no name, which also guarantees that `subspan(1)` below has
    // a word to skip.
    recipe.name = line.word(0);
    recipe.statement = &line;
    for (const std::string& word : std::span(line.words).subspan(1)) {
        apply_option(line, recipe, word);
    }
    // The least length accepted is 0.05, so 0 means that the setting was absent.
    if (recipe.length == 0) {
        line.fail("a sound needs the setting 'length'");
    }
    recipe.layers = read_layers(line, parts);
    return recipe;
}

}  // namespace

std::vector<SoundRecipe> read_recipes(const Source& source) {
    std::vector<SoundRecipe> recipes;
    Parts parts;
    for (const Statement& line : source.statements) {
        if (line.keyword == "sound") {
            recipes.push_back(read_sound(line, parts));
        } else if (line.keyword == "part") {
            line.expect_words(1, 1);
            // The layers are read before the name is stored, so a part that plays itself is
            // refused, and parts cannot form a cycle. `emplace` leaves an existing part alone and
            // reports the duplicate.
            if (!parts.emplace(line.word(0), read_layers(line, parts)).second) {
                line.fail(fmt::format("there is already a part called '{}'", line.word(0)));
            }
        } else {
            line.fail(fmt::format("expected 'sound' or 'part', not '{}'", line.keyword));
        }
    }
    return recipes;
}

}  // namespace tessalune::media
