// The two ways in which param2 turns a node.
//
// Facing, 0 to 23: the value over 4 is where the node's top points (+y, +z, -z, +x, -x, -y), and the rest
// counts quarter turns about that axis. Values 0 to 3 turn the node's back to +z, +x, -z and -x.
// Wall mounting, 0 to 5: the support lies at +y, -y, +x, -x, +z or -z.
#pragma once

#include "engine/content/node_def.h"

namespace tessalune {

/// The upright facing whose back is nearest to `dir`; a tie goes to the z axis.
int dir_to_facedir(Vec3 dir);
/// Where the node's back points. Colour bits are ignored.
Pos facedir_to_dir(int facedir);
int dir_to_wallmounted(Vec3 dir);
/// Where the support lies. Colour bits are ignored.
Pos wallmounted_to_dir(int wallmounted);

/// The facing that draws a node as its param2 says, whichever kind that is; 0 if it does not turn.
/// A wall-mounted node is modelled standing on the floor.
int facing_of(const NodeTraits& def, int param2);
/// Turns a point about the node's centre.
Vec3 rotate_by_facedir(Vec3 point, int facedir);
/// The param2 of the node once its building has made `quarter_turns`, each taking +z to +x.
int rotate_param2(const NodeTraits& def, int param2, int quarter_turns);

}  // namespace tessalune
