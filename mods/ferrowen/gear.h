// The gear that handles animals, and the animals that need it most: the lasso, the net and the crate, and
// the pets and the horse.
#pragma once

#include <string_view>

namespace tessalune::ferrowen {

class Ferrowen;

constexpr std::string_view lasso_item = "ferrowen:lasso";
constexpr std::string_view net_item = "ferrowen:net";
constexpr std::string_view crate_node = "ferrowen:crate";
constexpr std::string_view saddle_item = "ferrowen:saddle";

/// The rope and the knot, the item, and the package's lasso hooks.
void register_lasso(Ferrowen& package);
/// The net and the crate.
void register_capture(Ferrowen& package);

void register_cat(Ferrowen& package);
void register_horse(Ferrowen& package);
void register_wolf(Ferrowen& package);

}  // namespace tessalune::ferrowen
