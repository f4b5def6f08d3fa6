// The villagers' core package: the process engine that runs their programs, its registries, and the small
// services that everything of the villagers stands on.
#pragma once

#include "engine/server/package.h"
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin {

constexpr std::string_view FEMALE = "female";
constexpr std::string_view MALE = "male";

/// Frames of the character model.
struct Frames {
    int start;
    int end;
};
constexpr Frames animation_stand{0, 79};
constexpr Frames animation_sit{81, 160};
constexpr Frames animation_lay{162, 166};
constexpr Frames animation_walk{168, 187};
constexpr Frames animation_mine{189, 198};

enum class Direction { north, east, south, west, north_east, north_west, south_east, south_west };

/// The villagers' own translator: "@1" to "@9" and "@(1)" become the arguments, "@@1" stays "@1"; a text
/// given without arguments is left as it is.
std::string translate(std::string_view text, const std::vector<std::string>& arguments = {});

/// The pieces between runs of the separator characters; no empty pieces.
std::vector<std::string> split(std::string_view text, std::string_view separators = " \t\n\r\f\v");
/// True when every element of `second` is in `first`.
bool array_is_subset_of_array(const std::vector<std::string>& first, const std::vector<std::string>& second);

class Keldrin : public Package {
public:
    explicit Keldrin(const Services& services);

    Engine engine;
};

}  // namespace tessalune::keldrin
