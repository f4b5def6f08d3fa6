// The animals' products and the tools that they answer to, and the package's recipes.
#pragma once

#include <string>
#include <string_view>

namespace tessalune {
class Actor;
class ItemStack;
struct PointedThing;
}  // namespace tessalune

namespace tessalune::ferrowen {

class Ferrowen;

constexpr std::string_view nametag_item = "ferrowen:nametag";
constexpr std::string_view guano_node = "ferrowen:guano";
constexpr std::string_view guano_bucket = "ferrowen:bucket_guano";
constexpr std::string_view guide_item = "ferrowen:libri_ferrowen";
/// The longest name a tag takes, in bytes.
constexpr std::size_t most_name_bytes = 64;

void register_items(Ferrowen& package);
/// The recipes of every item of the package, the gear's included.
void register_recipes(Ferrowen& package);

/// At most `most_bytes` of the text, ending at a character's boundary.
std::string cut_name(std::string_view name, std::size_t most_bytes = most_name_bytes);

}  // namespace tessalune::ferrowen
