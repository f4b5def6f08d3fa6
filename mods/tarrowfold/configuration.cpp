/*
 * Looks a price up by the whole type name, so `empty5x5` does not match the row of `empty`.
 */
#include "mods/tarrowfold/configuration.h"

#include <algorithm>

namespace tessalune::tarrowfold {

std::string_view plot_price(std::string_view building_type, std::string_view building_price) {
    if (!building_price.empty()) {
        // This view is of the caller's own text and lasts only as long as that text does.
        return building_price;
    }
    const auto* found = std::find_if(std::begin(prices), std::end(prices), [&](const PlotPrice& price) {
        return price.building_type == building_type;
    });
    return found == std::end(prices) ? default_plot_price : found->price;
}

}  // namespace tessalune::tarrowfold
