/*
 * Turns the text of a schematic into cells in two passes. `read_into` collects the legend and the
 * layers of letters in a Source, calling itself for a `like` line. `read_source` then checks that
 * the layers are of one size, repeats them and looks up every letter. Since letters gain their
 * meaning only in the second pass, a legend line also changes rows read before it, which is how a
 * variant works. Mistakes are thrown as BadData.
 */
#include "tools/schematic/source.h"

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/text.h"

namespace tessalune::schematic_tool {
namespace {

// The first source has depth 0, so a chain may be eight `like` lines long. The limit also stops a
// source that is like itself.
constexpr int max_likeness_depth = 8;
constexpr int max_repeats = 255;

using Words = std::vector<std::string>;

// The defaults are the meaning of "." and "nothing": air with chance 0.
struct Meaning {
    std::string node = "air";
    Schematic::Cell cell = {.chance = 0};
};

struct Layer {
    int repeats = 1;
    std::uint8_t chance = Schematic::always;
    std::vector<std::string> rows;
};

struct Source {
    std::map<char, Meaning> legend = {{'.', {}}};
    std::vector<Layer> layers;
};

// Both bounds are allowed. Callers rely on the range when they narrow the result to a byte.
int number_in(std::string_view text, int least, int most) {
    const std::optional<int> number = parse_int(text);
    if (!number || *number < least || *number > most) {
        throw BadData("\"{}\" is not a number from {} to {}", text, least, most);
    }
    return *number;
}

// Needs a text that ends in "%", which is cut off and so is missing from the error message. Adding
// 50 rounds to the nearest value: 0% gives 0, 100% gives exactly `Schematic::always`, and 25%
// gives 32.
std::uint8_t chance_of(std::string_view percentage) {
    percentage.remove_suffix(1);
    return static_cast<std::uint8_t>((number_in(percentage, 0, 100) * Schematic::always + 50) / 100);
}

Meaning read_meaning(const Words& words) {
    if (words.size() == 3 && words[2] == "nothing") {
        return {};
    }
    // The braces give the cell its own defaults instead of the chance 0 of an empty Meaning, so a
    // node without a percentage is placed always.
    Meaning meaning{words[2], {}};
    for (std::size_t index = 3; index < words.size(); ++index) {
        if (words[index] == "force") {
            meaning.cell.force = true;
        } else if (words[index].ends_with('%')) {
            meaning.cell.chance = chance_of(words[index]);
        } else if (words[index] == "param2" && index + 1 < words.size()) {
            // Takes the following word too. A "param2" at the end of the line has none and ends up
            // in the error below.
            meaning.cell.param2 = static_cast<std::uint8_t>(number_in(words[++index], 0, UINT8_MAX));
        } else {
            throw BadData("\"{}\" means nothing in a legend", words[index]);
        }
    }
    return meaning;
}

Layer read_layer_heading(const Words& words) {
    Layer layer;
    for (std::size_t index = 1; index < words.size(); ++index) {
        if (words[index].ends_with('%')) {
            layer.chance = chance_of(words[index]);
        } else if (words[index].starts_with('x')) {
            layer.repeats = number_in(words[index].substr(1), 1, max_repeats);
        } else {
            throw BadData("\"{}\" means nothing for a layer", words[index]);
        }
    }
    return layer;
}

// Letters are checked here so that the error can name the line, and so that the later lookup in
// the legend cannot fail. A letter must therefore have some meaning before its first row.
void add_row(Source& source, const std::string& row) {
    for (const char letter : row) {
        if (!source.legend.contains(letter)) {
            throw BadData("'{}' is not in the legend", letter);
        }
    }
    source.layers.back().rows.push_back(row);
}

void read_into(Source& source, const std::filesystem::path& path, int depth) {
    const std::optional<std::string> text = read_file(path);
    if (!text) {
        throw BadData("{} is missing", path.string());
    }
    int number = 0;
    for (const std::string& line : split(*text, '\n')) {
        ++number;
        // The comment is cut off before anything else, so "#" cannot serve as a letter.
        const Words words = split_words(line.substr(0, line.find('#')));
        try {
            if (words.empty()) {
                continue;
            }
            if (words[0] == "layer") {
                source.layers.push_back(read_layer_heading(words));
            } else if (words.size() == 2 && words[0] == "like" && depth < max_likeness_depth) {
                // The other source lies in the same folder and has the same extension: "like post"
                // in bare.txt reads post.txt. It fills the same Source, and the later meaning of a
                // letter wins, so this line must come before the letters that differ.
                read_into(source, path.parent_path() / (words[1] + path.extension().string()), depth + 1);
            } else if (words.size() >= 3 && words[0].size() == 1 && words[1] == "=") {
                source.legend[words[0][0]] = read_meaning(words);
            } else if (words.size() == 1 && !source.layers.empty()) {
                add_row(source, words[0]);
            } else {
                throw BadData("this is neither legend, layer nor row");
            }
        } catch (const BadData& fault) {
            // Each level of `like` puts its own file and line in front, so the message leads from
            // the outermost source to the mistake.
            throw BadData("{}:{}: {}", path.string(), number, fault.what());
        }
    }
}

Schematic::Cell cell_for(const Meaning& meaning, std::vector<std::string>& names) {
    Schematic::Cell cell = meaning.cell;
    // Names are numbered in the order of their first use. A search without a hit yields the size
    // of the list, which is just the index that the new name gets.
    cell.name = static_cast<std::uint16_t>(std::ranges::find(names, meaning.node) - names.begin());
    if (cell.name == names.size()) {
        names.push_back(meaning.node);
    }
    return cell;
}

}  // namespace

Schematic read_source(const std::filesystem::path& path) {
    Source source;
    read_into(source, path, 0);
    if (source.layers.empty() || source.layers[0].rows.empty()) {
        throw BadData("{}: there is no first layer", path.string());
    }

    Schematic schematic;
    const std::vector<std::string>& first = source.layers[0].rows;
    const auto has_width = [&](const std::string& row) { return row.size() == first[0].size(); };
    std::vector<const Layer*> stack;
    for (const Layer& layer : source.layers) {
        // The first row of the first layer sets the width for all rows, including the others of
        // its own layer. The number in the message counts layer headings from 1, not their
        // repeats.
        if (layer.rows.size() != first.size() || !std::ranges::all_of(layer.rows, has_width)) {
            throw BadData("{}: layer {} is not {} by {}", path.string(), &layer - source.layers.data() + 1,
                          first[0].size(), first.size());
        }
        // Repeats become pointers to the same layer, so `source.layers` must not change from here
        // on. A layer with x2 followed by a plain one gives a height of 3.
        stack.insert(stack.end(), layer.repeats, &layer);
        schematic.layer_chances.insert(schematic.layer_chances.end(), layer.repeats, layer.chance);
    }
    schematic.size = {int(first[0].size()), int(stack.size()), int(first.size())};
    for (const Pos pos : Area{{}, schematic.size.offset(-1, -1, -1)}) {
        // Cells are appended without an index, so the order in which Area runs must be the one
        // that `Schematic::at` expects.
        schematic.cells.push_back(
            cell_for(source.legend.at(stack[pos.y]->rows[pos.z][pos.x]), schematic.names));
    }
    return schematic;
}

std::vector<std::filesystem::path> baked_paths(const std::filesystem::path& folder,
                                               const std::vector<std::filesystem::path>& sources) {
    std::map<std::filesystem::path, const std::filesystem::path*> first_source;
    std::vector<std::filesystem::path> baked;
    for (const std::filesystem::path& source : sources) {
        baked.push_back(folder / source.filename().replace_extension(".vxm"));
        // The name without its folder is the key, so hut.txt from two packages collides, and so
        // does one source given twice. The result keeps the order of the sources, by which the
        // caller pairs them.
        const auto [place, fresh] = first_source.try_emplace(baked.back().filename(), &source);
        if (!fresh) {
            throw BadData("{} and {} both bake to {}", place->second->string(), source.string(),
                          baked.back().filename().string());
        }
    }
    return baked;
}

}  // namespace tessalune::schematic_tool
