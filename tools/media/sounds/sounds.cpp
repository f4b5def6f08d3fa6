/*
 * Bakes sounds into WAV products or draws their spectrograms on a sheet. Both paths go through one
 * loop that reads the recipes of each source, names the variants, synthesises the selected ones
 * and hands the samples to a callback.
 */
#include "tools/media/sounds/sounds.h"

#include <fmt/core.h>

#include "tools/media/sounds/recipe_reader.h"
#include "tools/media/sounds/spectrogram.h"
#include "tools/media/sounds/synthesis.h"
#include "tools/media/sounds/wav.h"

namespace tessalune::media {

namespace {

// A lone variant keeps the plain name; otherwise numbers are added from 1, as in `step.1` and
// `step.2`.
std::string variant_name(const SoundRecipe& recipe, int variant) {
    return recipe.variants == 1 ? recipe.name : fmt::format("{}.{}", recipe.name, variant);
}

template <typename Use>
void for_each_sound(const Inputs& inputs, const Selection& selected, Use use) {
    for (const Source& source : inputs.sources) {
        // Reading comes before selection, so a fault in a recipe is reported even if that sound is
        // not selected.
        for (const SoundRecipe& recipe : read_recipes(source)) {
            for (int variant = 1; variant <= recipe.variants; ++variant) {
                const std::string name = variant_name(recipe, variant);
                // Asked before synthesis, so that no time is spent on sounds nobody wants.
                if (!selected(name, *recipe.statement)) {
                    continue;
                }
                const Samples samples = synthesise(recipe, variant);
                // Catches, for instance, a single layer that starts after the sound has ended.
                if (peak(samples) == 0) {
                    recipe.statement->fail(fmt::format("'{}' is silent", name));
                }
                use(name, recipe, samples);
            }
        }
    }
}

}  // namespace

std::vector<Product> bake_sounds(const Inputs& inputs) {
    std::vector<Product> products;
    const auto everything = [](std::string_view, const Statement&) { return true; };
    for_each_sound(inputs, everything, [&](const auto& name, const auto& recipe, const auto& samples) {
        products.push_back({name + ".wav", recipe.statement->place, encode_wav(samples)});
    });
    return products;
}

void draw_sound_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet) {
    for_each_sound(inputs, selected, [&](const auto& name, const auto& recipe, const auto& samples) {
        sheet.add(fmt::format("{} {}s", name, recipe.length), draw_spectrogram(samples));
    });
}

}  // namespace tessalune::media
