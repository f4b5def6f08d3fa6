// The kinds of village and the kinds of lone house, by name. The package registers its own at load, those
// whose packages are installed; other packages add theirs with `add_village_type` before the weights are
// made. Records never move once stored, so a package may change a type it registered through the map.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/translation.h"
#include "mods/tarrowfold/materials.h"
#include "mods/tarrowfold/village_log.h"
#include "mods/tarrowfold/village_type.h"

namespace tessalune::tarrowfold {

using VillageTypeData = std::map<std::string, VillageType, std::less<>>;

struct VillageTypeContext {
    std::function<bool(std::string_view package)> is_installed;
    std::function<bool(std::string_view node)> is_registered;
    const VillageLog& log;
    const Translator& translate;
};

/// Stores the type unless one of its packages is missing, or it is a village type proper without a size
/// range (a `min` or `max` of 0 or less), which is logged. A type of that name already stored is replaced.
bool add_village_type(VillageTypeData& types, std::string name, VillageType record,
                      const VillageTypeContext& context);

/// The package's own types: the village types proper, and those only of lone houses.
void register_village_types(VillageTypeData& types, const Materials& materials,
                            const VillageTypeContext& context);

}  // namespace tessalune::tarrowfold
