// The village catalogue's own buildings, and how villages use each: its building type, its weight in each
// village type, who lives or works in it, and how it may be turned, mirrored and set into the ground. At load
// the package hands every row to `add_building`; other packages add their own rows the same way. A row's
// schematic is `schematics/<scm>.txt` of this package, baked to `<scm>.vxm`.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessalune::tarrowfold {

struct CatalogueRow {
    /// The schematic's file name without extension, and the name under which players see the building.
    std::string scm;
    /// The schematic's folder, ending in "/". The load step sets it for the built-in rows.
    std::string vxm_path;
    /// Relative frequency by village type. "single" is the weight among lone houses and "fields" among the
    /// outer plots of a medieval village; a weight of 0 or less takes no part.
    std::map<std::string, double, std::less<>> weight;
    /// The building type, which keys prices, jobs, chest contents and lone-house names; "" for none.
    std::string typ;
    /// Added to the height of every layer: 0 sets the lowest layer on the plot's ground. Without it the
    /// schematic's own burial depth counts.
    std::optional<int> yoff;
    /// How many live here, as a rule its beds; -1 where somebody works and nobody lives.
    std::optional<int> inh;
    /// -n: only the first n beds belong to the household; the others hold guests, or a chateau's servants.
    std::optional<int> guests;
    /// The plot's price as an item stack, in place of its type's; "" for the type's.
    std::string price;
    /// At most this many plots of a village hold it or another building of its type.
    std::optional<int> pervillage;
    /// A building is never chosen right after one with the same tag; "" for none.
    std::string avoid;
    bool no_rotate = false;
    bool nomirror = false;
    /// The quarter turns it may take against its road; the first is the side its front faces. Without it,
    /// the schematic's stored turn.
    std::optional<std::vector<int>> orients;
    /// 1: mirrored along x instead of z, because it is stored turned.
    std::optional<int> axis;
    /// Where a very old text schematic starts.
    std::optional<std::array<int, 3>> we_origin;
    /// It grows a crop of the outside crop package.
    bool farming_plus = false;
    bool is_ship = false;
    bool is_submerged = false;
    /// Set when `add_building` left the row out.
    bool not_available = false;
};

/// The built-in rows in catalogue order, which gives a new world's building numbers.
std::vector<CatalogueRow> catalogue_rows();

}  // namespace tessalune::tarrowfold
