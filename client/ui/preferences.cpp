/*
 * Loads and saves the preferences by walking the table of sliders, so a new slider needs no change
 * here; the present value serves as the fallback, and numbers are clamped to the slider's bounds.
 */
#include "client/ui/preferences.h"

#include <fmt/core.h>

namespace tessalune::client {

void Preferences::read(const Settings& settings) {
    for (const Slider& slider : preference_sliders) {
        int& value = this->*slider.value;
        value = std::clamp(settings.integer(slider.key, value), slider.min, slider.max);
    }
    shadows = settings.flag("shadows", shadows);
}

std::string Preferences::text() const {
    std::string text = fmt::format("shadows = {}\n", shadows);
    for (const Slider& slider : preference_sliders) {
        text += fmt::format("{} = {}\n", slider.key, this->*slider.value);
    }
    return text;
}

}  // namespace tessalune::client
