// Dirt roads: an earth path with two wheel ruts between grass verges, in pieces that villages and players lay
// out. The setting `cottages_feldweg_mode` chooses how the pieces are drawn, and so which of them exist; the
// straight road, which villages lay, exists in every mode.

#include "mods/cottages/modules.h"
#include "mods/stairs/stairs.h"

namespace tessalune::cottages {
namespace {

// The value of an enumerator is its place in `Piece::looks`: `register_roads` casts the mode to an
// index, so reordering or inserting a mode means reordering the looks of all pieces with it.
enum class Mode { simple, flat, nodebox, mesh };

constexpr std::pair<std::string_view, Mode> mode_names[] = {
    {"simple", Mode::simple}, {"flat", Mode::flat}, {"nodebox", Mode::nodebox}, {"mesh", Mode::mesh}};

/// How a piece is drawn in a mode.
enum class Look { none, cube, shaped, model };

struct Piece {
    std::string_view name, description;
    /// By mode, in the order of `Mode`.
    std::array<Look, 4> looks;
    // `cube_top` is read for a cube, `shaped_top` for a node box and `model` for a mesh. The two
    // pictures may stay empty where no mode picks those looks, as for the end and the slopes.
    std::string_view cube_top, shaped_top, model;
};

constexpr Look N = Look::none, C = Look::cube, B = Look::shaped, M = Look::model;

// The T-junction's and the curve's top pictures are turned by half a turn.
constexpr Piece pieces[] = {
    {"cottages:feldweg",
     "dirt road",
     {C, C, B, M},
     "cottages_feldweg.png",
     "cottages_feldweg_orig.png",
     "feldweg.obj"},
    {"cottages:feldweg_crossing",
     "dirt road crossing",
     {N, C, B, M},
     "cottages_feldweg_kreuzung.png",
     "cottages_feldweg_kreuzung.png",
     "feldweg-crossing.obj"},
    {"cottages:feldweg_t_junction",
     "dirt road t junction",
     {N, C, B, M},
     "cottages_feldweg_t-kreuzung.png^[transformR180",
     "cottages_feldweg_t-kreuzung.png^[transformR180",
     "feldweg-T-junction.obj"},
    {"cottages:feldweg_curve",
     "dirt road curve",
     {N, C, B, M},
     "cottages_feldweg_ecke.png^[transformR180",
     "cottages_feldweg_ecke.png^[transformR180",
     "feldweg-curve.obj"},
    {"cottages:feldweg_end", "dirt road end", {N, N, N, M}, "", "", "feldweg_end.obj"},
    {"cottages:feldweg_slope", "dirt road slope", {N, N, M, M}, "", "", "feldweg_slope.obj"},
    {"cottages:feldweg_slope_long", "dirt road slope long", {N, N, M, M}, "", "", "feldweg_slope_long.obj"},
};

const std::string dirt = "default_dirt.png";
const std::string grass = "default_grass.png";
const std::string grassy_side = "default_dirt.png^default_grass_side.png";
const std::string surface = "cottages_feldweg_surface.png";
const std::string edged_surface = "cottages_feldweg_surface.png^cottages_feldweg_edges.png";
const std::string road_end = "cottages_feldweg_end.png";

/// The materials of each model, in the order of its slots.
std::vector<Tile> model_materials(std::string_view name) {
    // Five slots, without the grassy side that the other models have. An entry left out or moved
    // would shift the pictures of the slots after it.
    if (name == "cottages:feldweg_crossing") {
        return {road_end, dirt, grass, surface, edged_surface};
    }
    if (name == "cottages:feldweg_curve") {
        return {grassy_side, grass, grassy_side, surface, dirt, edged_surface};
    }
    if (name == "cottages:feldweg_end") {
        return {road_end, grassy_side, dirt, grass, edged_surface, surface};
    }
    // Shared by the straight road, the T-junction and both slopes; a new model with another slot
    // order needs its own branch above.
    return {road_end, grassy_side, dirt, grass, surface, edged_surface};
}

/// A box given in sixteenths from the node's low corner.
Box sixteenths(double x1, double y1, double z1, double x2, double y2, double z2) {
    // A node spans -0.5 to 0.5 around its middle, so 14 sixteenths become 14 / 16 - 0.5 = 0.375.
    return {x1 / 16 - 0.5, y1 / 16 - 0.5, z1 / 16 - 0.5, x2 / 16 - 0.5, y2 / 16 - 0.5, z2 / 16 - 0.5};
}

/// The road bed, its grass verges and the steps between them. At rotation 0 the straight road leaves to -z
/// and +z, the crossing to all sides, the T-junction to -z, +z and -x, and the curve to -x and +z.
std::vector<Box> shaped_boxes(std::string_view name) {
    // The bed is 14 sixteenths high over the whole node; a name without a branch below gets just
    // this.
    std::vector<Box> boxes = {sixteenths(0, 0, 0, 16, 14, 16)};
    const auto edge = [&](double x1, double z1, double x2, double z2) {
        boxes.push_back(sixteenths(x1, 14, z1, x2, 16, z2));
    };
    const auto step = [&](double x1, double z1, double x2, double z2) {
        boxes.push_back(sixteenths(x1, 14, z1, x2, 15, z2));
    };
    if (name == "cottages:feldweg") {
        edge(0, 0, 3, 16);
        edge(13, 0, 16, 16);
        step(3, 0, 4, 16);
        step(12, 0, 13, 16);
    } else if (name == "cottages:feldweg_crossing") {
        for (const double x : {0, 13}) {
            edge(x, 0, x + 3, 3);
            edge(x, 13, x + 3, 16);
        }
        // These four strips run along z and are 4 long, so they take in the inner corner of each
        // verge. The four after them run along x and stop at 3, or begin at 13, to meet them
        // without overlapping.
        step(3, 0, 4, 4);
        step(12, 0, 13, 4);
        step(3, 12, 4, 16);
        step(12, 12, 13, 16);
        step(0, 3, 3, 4);
        step(13, 3, 16, 4);
        step(0, 12, 3, 13);
        step(13, 12, 16, 13);
    } else if (name == "cottages:feldweg_t_junction") {
        edge(0, 0, 3, 3);
        edge(0, 13, 3, 16);
        edge(13, 0, 16, 16);
        step(3, 0, 4, 4);
        step(3, 12, 4, 16);
        step(0, 3, 3, 4);
        step(0, 12, 3, 13);
        step(12, 0, 13, 16);
    } else if (name == "cottages:feldweg_curve") {
        edge(0, 0, 13, 3);
        edge(13, 0, 16, 16);
        edge(0, 13, 3, 16);
        step(3, 12, 4, 16);
        step(0, 3, 13, 4);
        step(0, 12, 3, 13);
        step(12, 0, 13, 16);
    }
    return boxes;
}

/// The slopes rise toward +z; the long one reaches over its neighbour toward -z.
std::optional<std::vector<Box>> slope_boxes(std::string_view name) {
    if (name == "cottages:feldweg_slope") {
        // Four steps, each a quarter of a node high and starting a quarter further on: at z = 0.1
        // the third is the highest, with its top at 0.25.
        return std::vector<Box>{{-0.5, -0.5, -0.5, 0.5, -0.25, 0.5},
                                {-0.5, -0.25, -0.25, 0.5, 0, 0.5},
                                {-0.5, 0, 0, 0.5, 0.25, 0.5},
                                {-0.5, 0.25, 0.25, 0.5, 0.5, 0.5}};
    }
    if (name == "cottages:feldweg_slope_long") {
        // Steps half a node deep, the first from z = -1.5 and the top one from 0, so the boxes
        // cover the whole neighbouring node as well.
        return std::vector<Box>{{-0.5, -0.5, -1.5, 0.5, -0.10, 0.5},
                                {-0.5, -0.25, -1.0, 0.5, 0, 0.5},
                                {-0.5, 0, -0.5, 0.5, 0.25, 0.5},
                                {-0.5, 0.25, 0, 0.5, 0.5, 0.5}};
    }
    return std::nullopt;
}

// Builds the definition in stages: what all looks share, then the early return for a cube, then
// what shaped nodes and models need. A look of none must not come here, since it would be drawn as
// a model.
NodeDef road_piece(const Cottages& cottages, const Piece& piece, Look look) {
    NodeDef def;
    def.description = cottages.S(piece.description);
    def.groups = {{"crumbly", 3}};
    def.paramtype2 = Param2::facedir;
    def.is_ground_content = false;
    def.sounds = cottages.sounds.dirt;
    if (look == Look::cube) {
        def.tiles = {std::string(piece.cube_top), dirt, grassy_side};
        return def;
    }
    def.holds_light = true;
    if (look == Look::shaped) {
        def.drawtype = DrawType::nodebox;
        def.tiles = {std::string(piece.shaped_top), dirt, grassy_side};
        def.node_box = fixed_boxes(shaped_boxes(piece.name));
        // The whole node is the target for pointing, so the sunken road between the verges is no
        // gap to aim through.
        def.selection_box = fixed_box(full_node_box);
        return def;
    }
    def.drawtype = DrawType::mesh;
    def.mesh = piece.model;
    def.tiles = model_materials(piece.name);
    // One shape for pointing and walking: the slopes get their steps, while the other models count
    // as a full node whatever their mesh looks like.
    const NodeBox shape = fixed_boxes(slope_boxes(piece.name).value_or(std::vector<Box>{full_node_box}));
    def.selection_box = shape;
    def.collision_box = shape;
    return def;
}

// The conditions repeat the table of looks by hand: a recipe belongs just in the modes in which
// its piece is registered, so in simple mode there is none. Each recipe gives as many pieces as it
// takes roads, such as five for a crossing and four for a long slope.
void register_recipes(Cottages& cottages, Mode mode) {
    const std::string road = "cottages:feldweg";
    const std::string _;
    if (mode != Mode::simple) {
        cottages.recipes.shaped("cottages:feldweg_crossing 5",
                                {{_, road, _}, {road, road, road}, {_, road, _}});
        cottages.recipes.shaped("cottages:feldweg_t_junction 5",
                                {{_, road, _}, {_, road, _}, {road, road, road}});
        cottages.recipes.shaped("cottages:feldweg_curve 5", {{road, _, _}, {road, _, _}, {road, road, road}});
    }
    if (mode == Mode::mesh) {
        cottages.recipes.shaped("cottages:feldweg_end 5", {{road, _, road}, {road, road, road}});
    }
    if (mode == Mode::nodebox || mode == Mode::mesh) {
        cottages.recipes.shaped("cottages:feldweg_slope 3", {{road, _, _}, {road, road, _}});
        cottages.recipes.shaped("cottages:feldweg_slope_long 4", {{road, _, _}, {road, road, road}});
    }
}

// Names are compared whole and with case, so `Mesh` matches nothing. A missing or unknown value
// falls back to mesh, which is then written over the setting.
Mode read_mode(Settings& settings) {
    const std::string key = "cottages_feldweg_mode";
    const std::string value = settings.text(key, "");
    for (const auto& [name, mode] : mode_names) {
        if (value == name) {
            return mode;
        }
    }
    // So that the configuration shows the mode in force.
    settings.set(key, "mesh");
    return Mode::mesh;
}

}  // namespace

void register_roads(Cottages& cottages) {
    const Mode mode = read_mode(cottages.settings);
    for (const Piece& piece : pieces) {
        // Nodebox is 2, for instance, so the slope takes the third of {N, N, M, M} and is drawn as
        // a model.
        const Look look = piece.looks[static_cast<int>(mode)];
        if (look != Look::none) {
            cottages.content.register_node(piece.name, road_piece(cottages, piece, look));
        }
    }
    register_recipes(cottages, mode);
    // Without the stairs package the pointer is null and the road gets no stairs. They are made
    // from the straight road, since that exists whatever the mode, and show its cube picture even
    // where the road itself is a model.
    if (auto* stairs = cottages.packages.find<stairs::Stairs>()) {
        const stairs::Material road = {
            .subname = "feldweg",
            .recipeitem = "cottages:feldweg",
            .groups = {{"snappy", 2}, {"choppy", 2}, {"oddly_breakable_by_hand", 2}},
            .images = {"cottages_feldweg.png", dirt, grass, grass, "cottages_feldweg.png",
                       "cottages_feldweg.png"},
            .sounds = cottages.sounds.dirt,
        };
        stairs->register_stair_and_slab(road, cottages.S("Dirt Road Stairs"),
                                        cottages.S("Dirt Road, half height"));
    }
}

}  // namespace tessalune::cottages
