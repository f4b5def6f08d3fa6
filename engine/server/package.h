// The one header that a package needs. See docs/writing-a-package.md.
#pragma once

#include <filesystem>

#include "engine/content/recipes.h"
#include "engine/content/rotation.h"
#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/translation.h"
#include "engine/objects/objects.h"
#include "engine/objects/players.h"
#include "engine/server/actions.h"
#include "engine/server/commands.h"
#include "engine/server/detached_inventories.h"
#include "engine/server/effects.h"
#include "engine/server/packages.h"
#include "engine/server/privileges.h"
#include "engine/server/schedule.h"
#include "engine/world/world.h"

namespace tessalune {

class Terrain;

struct WorldInfo {
    /// Where a package keeps files of its own; write them with `replace_file`.
    std::filesystem::path folder;
    std::uint64_t seed = 0;
    bool singleplayer = true;
    /// False in a world that is all air. Terrain still answers questions there, but makes no land.
    bool has_terrain = true;
};

/// The engine, as one package sees it. A package's classes derive from this to have it all at hand:
///
///     class Furnace : Services {
///         explicit Furnace(const Services& services) : Services(services) {}
struct Services {
    Content& content;
    Recipes& recipes;
    World& world;
    Terrain& terrain;
    Objects& objects;
    Players& players;
    Actions& actions;
    Effects& effects;
    Schedule& schedule;
    Commands& commands;
    Privileges& privileges;
    DetachedInventories& detached;
    Packages& packages;
    Settings& settings;
    Clock& clock;
    Random& random;
    const Log& log;
    const WorldInfo& info;
    /// The package's own, saved with the world.
    Metadata& storage;
    const Translator& translate;
};

/// The server makes one of each package, in load order. The constructor, which takes `const Services&`, is
/// the load phase; the public members are what other packages may use.
class Package : public Services {
public:
    explicit Package(const Services& services) : Services(services) {}
    Package(const Package&) = delete;
    virtual ~Package() = default;
};

}  // namespace tessalune
