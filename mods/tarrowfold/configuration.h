// How the village generator is set up. These are constants of the game, not settings: a world's villages must
// come out the same on every server that makes its land.
#pragma once

#include <string_view>

namespace tessalune::tarrowfold {

/// The levels of the village generator's log, by how much a player would care.
enum DebugLevel : int {
    /// Only as a threshold: nothing is logged.
    DEBUG_LEVEL_NONE = -1,
    /// Where each new village was made, the village types in use, and mistakes of configuration.
    DEBUG_LEVEL_NORMAL = 0,
    /// For developers: buildings left out of the catalogue, lone houses dropped and added.
    DEBUG_LEVEL_WARNING = 1,
    /// Less important: unsupported village types, buildings without schematic, failed lone houses.
    DEBUG_LEVEL_INFO = 2,
    /// The time each step of a chunk's villages takes, and each change of a village's height.
    DEBUG_LEVEL_TIMING = 3,
};

// The names are those that players' guides and other packages use for them.
// NOLINTBEGIN(readability-identifier-naming)
struct Configuration {
    /// Villages are looked for in new land; lone houses do not depend on it.
    bool ENABLE_VILLAGES = true;
    /// One chunk in this many is a lone-house candidate; none at all when 0 or less.
    int INVERSE_HOUSE_DENSITY = 4;
    /// A village above size 15 lies under snow with a chance of one in this many.
    int artificial_snow_probability = 10;
    /// Snowed fields get the snow soil rather than a plant under snow.
    bool use_soil_snow = false;
    /// Roads are laid only in villages with more inhabited buildings than this.
    int MINIMAL_BUILDUNGS_FOR_ROAD_PLACEMENT = 7;
    /// How far from a player, in nodes, the village list reaches for those without the village privilege.
    int VILLAGE_DETECT_RANGE = 400;
    bool REQUIRE_PRIV_FOR_TELEPORT = false;
    /// The village protection switch.
    bool ENABLE_PROTECTION = false;
    /// The type of a world's first village, where the cottages are installed.
    std::string_view FIRST_VILLAGE_TYPE = "medieval";
    /// No villages in chunks whose lower corner lies higher.
    int MAX_HEIGHT_TREATED = 200;
    int DEBUG_LEVEL = DEBUG_LEVEL_NORMAL;
    /// Fields get water below the soil where x and z are both multiples of 3.
    bool PLACE_WATER_FOR_FARMING = false;
    /// When false, the village's own torch, which melts no snow, takes the base torch's place.
    bool USE_DEFAULT_3D_TORCHES = true;
    /// When false, lava in village buildings is the tame kind, which sets nothing alight.
    bool use_normal_unsafe_lava = false;
    /// Plots far from the centre of a medieval village take the buildings of the type "fields".
    bool medieval_subtype = false;
    bool ENABLE_TERRAIN_BLEND = true;
    /// The whole buffer of a chunk is worked on, its shell included, so that damage next to it is mended.
    bool UNDO_CAVEGEN_AND_MUDFLOW = true;
    /// Chunks, and 80-node blocks, around a chunk that are searched for village centres.
    int VILLAGE_CHECK_RADIUS = 2;
    /// Only blocks whose numbers are multiples of this hold a village centre.
    int VILLAGE_CHECK_COUNT = 1;
    /// Out of 400: the chance that a block holds a village centre.
    int VILLAGE_CHANCE = 28;
    /// The size range of a village type without a record of its own.
    int VILLAGE_MIN_SIZE = 25;
    int VILLAGE_MAX_SIZE = 90;
    /// Half the widest road of the default road sizes, and the half-width of a road without a size.
    int FIRST_ROADSIZE = 3;
    /// In percent: the chance that a branch road is one size larger.
    int BIG_ROAD_CHANCE = 0;
};
// NOLINTEND(readability-identifier-naming)

/// The price of a plot by its building's type, as an item stack; `default_plot_price` for any other.
struct PlotPrice {
    std::string_view building_type, price;
};
constexpr std::string_view default_plot_price = "default:gold_ingot 2";
constexpr PlotPrice prices[] = {
    {"empty", "default:copper_ingot 1"},
    {"tent", "default:copper_ingot 1"},
    {"hut", "default:copper_ingot 1"},
    {"farm_full", "default:gold_ingot 4"},
    {"farm_tiny", "default:gold_ingot 2"},
    {"lumberjack", "default:gold_ingot 2"},
    {"house", "default:gold_ingot 2"},
    {"house_large", "default:gold_ingot 4"},
    {"tavern", "default:gold_ingot 12"},
    {"trader", "default:gold_ingot 2"},
    {"well", "default:gold_ingot 1"},
    {"village_square", "default:goldblock 1"},
    {"secular", "default:goldblock 2"},
    {"church", "default:goldblock 10"},
    {"tower", "default:copper_ingot 1"},
    {"shed", "default:copper_ingot 2"},
    {"pit", "default:copper_ingot 3"},
    {"mill", "default:gold_ingot 10"},
    {"forge", "default:gold_ingot 10"},
    {"bakery", "default:gold_ingot 10"},
    {"shop", "default:gold_ingot 20"},
    {"sawmill", "default:gold_ingot 30"},
    {"wagon", "default:tree 10"},
    {"bench", "default:tree 4"},
    {"pasture", "default:copper_ingot 2"},
    {"field", "default:copper_ingot 2"},
    {"chateau", "default:diamondblock 5"},
    {"empty6x12", "default:mese_crystal 72"},
    {"empty8x8", "default:mese_crystal 64"},
    {"empty16x16", "default:mese 56"},
    {"empty5x5", "default:mese_crystal 12"},
    {"spawn", "nyancat:nyancat 99"},
};

/// The price of a plot: its building's own, else its type's, else the default.
std::string_view plot_price(std::string_view building_type, std::string_view building_price = {});

}  // namespace tessalune::tarrowfold
