/*
 * Bundles the mod's own state for the inhabitants, with a function that turns facings by
 * plandrel's rotation table and a trader that may be null.
 */
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {

InhabitantsContext Tarrowfold::inhabitants_context() {
    // The lambda below keeps a reference to this table, so the table must outlive the returned
    // context.
    const plandrel::RotationTable& rotations = packages.get<plandrel::Plandrel>().rules.rotation_table;
    return {
        .world = world,
        .random = random,
        .privileges = privileges,
        .villages = all_villages,
        .buildings = BUILDINGS,
        .turn =
            [&rotations](int facing, int quarter_turns, village_records::Mirror mirror) {
                const plandrel::RotatedParam2* turned =
                    rotations.find(plandrel::RotationKind::facedir, facing, quarter_turns);
                // Without an entry the facing comes back unchanged, and the mirror is ignored too.
                if (!turned) {
                    return facing;
                }
                // The entry already holds the turned facing for each case; the mirror only picks
                // one.
                switch (mirror) {
                case village_records::Mirror::x: return int{turned->x_mirrored};
                case village_records::Mirror::z: return int{turned->z_mirrored};
                default: return int{turned->turned};
                }
            },
        .trader = packages.is_installed(mobf_trader) ? packages.find<MobfTrader>() : nullptr,
    };
}

}  // namespace tessalune::tarrowfold
