/*
 * Turns schematic text into a list of nodes, and that list into a building record. The header
 * decides the path: version 3 is read line by line, the others are parsed as a table, and versions
 * 1 and 2 then have their references replaced by the elements they point to. Single entries that
 * cannot be read are dropped, while a text that fails as a whole yields nothing. analyze_we_file
 * passes over the nodes for the size, the names and the cells in turn, because the grid needs the
 * size and each cell needs the index of its name.
 */
#include "mods/plandrel/worldedit_file.h"

#include <charconv>
#include <cmath>

#include "engine/core/error.h"
#include "mods/plandrel/building_reader.h"
#include "mods/plandrel/table_text.h"

namespace tessalune::plandrel {
namespace {

using village_records::BuildingRecord;
using village_records::CellGrid;
using village_records::MetadataEntry;

/// Coordinates beyond this lie outside any building that may be read.
constexpr double max_coordinate = 1 << 20;

bool is_digit(char letter) {
    return letter >= '0' && letter <= '9';
}

bool is_space(char letter) {
    return letter == ' ' || letter == '\t' || letter == '\n' || letter == '\r' || letter == '\f' ||
           letter == '\v';
}

/// An integer with an optional sign at `at`, moving past it.
std::optional<long long> integer(std::string_view text, std::size_t& at, bool sign) {
    // The position moves only on success, so a caller can go on from the old place after a
    // failure. A lone sign fails, and so does a number too large for long long.
    std::size_t start = at;
    bool negative = false;
    // The sign is taken by hand because std::from_chars does not accept a leading plus. The digits
    // are read as a positive value, so negating it cannot overflow.
    if (sign && start < text.size() && (text[start] == '-' || text[start] == '+')) {
        negative = text[start] == '-';
        ++start;
    }
    std::size_t end = start;
    while (end < text.size() && is_digit(text[end])) {
        ++end;
    }
    long long value = 0;
    const auto [last, fault] = std::from_chars(text.data() + start, text.data() + end, value);
    if (end == start || fault != std::errc{}) {
        return std::nullopt;
    }
    at = end;
    return negative ? -value : value;
}

void skip_blanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
}

bool holds_three_integers(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        // Each number is tried from its first letter only, which keeps the search linear.
        if (start > 0 && (is_digit(text[start - 1]) || text[start - 1] == '-' || text[start - 1] == '+')) {
            continue;
        }
        std::size_t at = start;
        int found = 0;
        while (found < 3) {
            if (found > 0) {
                const std::size_t before = at;
                while (at < text.size() && is_space(text[at])) {
                    ++at;
                }
                // Two numbers need white space between them: "1 -2 3" counts as three, "1,2,3"
                // does not.
                if (at == before) {
                    break;
                }
            }
            if (!integer(text, at, true)) {
                break;
            }
            ++found;
        }
        if (found == 3) {
            return true;
        }
    }
    return false;
}

/// Versions 1 and 2 begin with something other than a quote, then a reference such as "{2}".
bool begins_with_reference(std::string_view text) {
    // Only the text before the first quote of either kind is searched, so braces inside strings
    // cannot pass for references. Without quotes both searches give npos and the head is the whole
    // text.
    const std::size_t quote = std::min(text.find('"'), text.find('\''));
    const std::string_view head = text.substr(0, quote);
    // The search starts at index 1, so a brace that opens the text is taken as the outer table,
    // not as a reference. In "{{2},{3}}" the brace at index 1 is followed by digits and a closing
    // brace, which is enough.
    for (std::size_t open = head.find('{', 1); open != std::string_view::npos;
         open = head.find('{', open + 1)) {
        std::size_t at = open + 1;
        while (at < head.size() && is_digit(head[at])) {
            ++at;
        }
        if (at > open + 1 && at < head.size() && head[at] == '}') {
            return true;
        }
    }
    return false;
}

std::optional<int> whole(const Value& value) {
    const std::optional<double> number = value.number();
    // Infinite, undefined and far too large numbers are refused before the cast, since converting
    // a double that does not fit an int is undefined.
    if (!number || !std::isfinite(*number) || std::abs(*number) > max_coordinate) {
        return std::nullopt;
    }
    // Fractions round down, not towards zero: 2.7 becomes 2 and -0.5 becomes -1.
    return static_cast<int>(std::floor(*number));
}

// Anything but a table gives no metadata at all. The entry's pos is left unset here;
// analyze_we_file fills it in from the node.
std::optional<MetadataEntry> read_meta(const Value& meta) {
    if (!meta.is_map() && !meta.is_list()) {
        return std::nullopt;
    }
    MetadataEntry entry;
    for (const auto& [key, text] : meta["fields"].entries()) {
        if (const auto held = text.text()) {
            entry.fields[key] = *held;
        } else if (const auto number = text.number()) {
            // A number is kept as its text, and a field that is neither text nor number is
            // dropped.
            entry.fields[key] = fmt::format("{}", *number);
        }
    }
    for (const auto& [name, slots] : meta["inventory"].entries()) {
        std::vector<std::string>& list = entry.inventory[name];
        for (const Value& slot : slots.items()) {
            // A slot that is not text still adds an empty string, so the slots after it keep their
            // places.
            list.push_back(slot.text_or(""));
        }
        // A list of keyed slots ("1" = ...), as some writers leave them.
        for (const auto& [_, slot] : slots.entries()) {
            list.push_back(slot.text_or(""));
        }
    }
    return entry;
}

std::optional<WorldeditNode> read_node(const Value& entry) {
    const auto x = whole(entry["x"]);
    const auto y = whole(entry["y"]);
    const auto z = whole(entry["z"]);
    // A node without a usable position is dropped, whereas a missing name becomes empty and
    // missing params become 0.
    if (!x || !y || !z) {
        return std::nullopt;
    }
    WorldeditNode node{.x = *x, .y = *y, .z = *z, .name = entry["name"].text_or("")};
    node.param1 = whole(entry["param1"]).value_or(0);
    node.param2 = whole(entry["param2"]).value_or(0);
    if (entry.has("meta")) {
        node.meta = read_meta(entry["meta"]);
    }
    return node;
}

/// Versions 1 and 2: every table inside an element of the list stands for the element that its first item
/// numbers, which may hold references of its own. What the references build is bounded, for a few elements
/// can stand for one another many times over.
class References {
public:
    // elements_ refers to the items of the list passed in, so that list has to outlive this
    // object.
    References(const Value& list, std::size_t budget) : elements_(list.items()), budget_(budget) {}

    std::optional<Value> resolve(std::size_t element, int depth) {
        // The depth limit ends references that run in a circle, such as an element that refers to
        // itself. The budget is shared by the whole resolve and counts each table and each plain
        // value that is built.
        if (depth > max_table_nesting || budget_ == 0) {
            return std::nullopt;
        }
        --budget_;
        const Value& table = elements_[element];
        if (table.is_list()) {
            Value::List items;
            for (const Value& item : table.items()) {
                auto resolved = follow(item, depth);
                // One bad reference fails the whole resolve; no partly filled table is returned.
                if (!resolved) {
                    return std::nullopt;
                }
                items.push_back(std::move(*resolved));
            }
            return Value::list(std::move(items));
        }
        Value::Map entries;
        for (const auto& [key, item] : table.entries()) {
            auto resolved = follow(item, depth);
            if (!resolved) {
                return std::nullopt;
            }
            entries.emplace_back(key, std::move(*resolved));
        }
        return Value::map(std::move(entries));
    }

private:
    std::optional<Value> follow(const Value& item, int depth) {
        if (!item.is_list() && !item.is_map()) {
            if (budget_ == 0) {
                return std::nullopt;
            }
            --budget_;
            return item;
        }
        // A reference may be written as a list or as a map with the key "1". An empty list stands
        // in as an empty Value, which the number check below turns away.
        const Value& first = item.is_list() ? (item.items().empty() ? Value() : item.items()[0]) : item["1"];
        const std::optional<double> number = first.number();
        // References count from 1 and the elements from 0, so {2} leads to elements_[1]. Zero,
        // fractions and numbers past the end are refused before the cast to an index.
        if (!number || *number < 1 || *number > static_cast<double>(elements_.size()) ||
            *number != std::floor(*number)) {
            return std::nullopt;
        }
        return resolve(static_cast<std::size_t>(*number) - 1, depth + 1);
    }

    const Value::List& elements_;
    std::size_t budget_;
};

std::optional<Value> resolve_references(const Value& list, std::size_t budget) {
    if (list.items().empty()) {
        return std::nullopt;
    }
    // The first element stands for the node list itself, so resolving it draws in everything that
    // it reaches.
    return References(list, budget).resolve(0, 0);
}

// A line holds x, y, z, a name, param1 and param2: "1 2 3 default:dirt 0 5" with an offset of 10
// in x gives a node at 11, 2, 3 with param2 5. Lines that do not fit are passed over, and anything
// after param2 is ignored.
std::vector<WorldeditNode> read_lines(std::string_view content, Pos offset) {
    std::vector<WorldeditNode> nodes;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = content.size();
        }
        const std::string_view line = content.substr(at, end - at);
        // One letter is stepped over, so "\r\n" leaves an empty line in between, which fails at
        // its first number and is skipped.
        at = end + 1;
        std::size_t on = 0;
        skip_blanks(line, on);
        long long position[3];
        bool is_node = true;
        for (long long& coordinate : position) {
            const auto read = integer(line, on, true);
            const std::size_t before = on;
            skip_blanks(line, on);
            // Each coordinate must be followed by a blank, or "1 2 3abc" would be read as a node
            // named "abc". The range is tested before the cast to int and before the offset is
            // added.
            if (!read || on == before || std::llabs(*read) > static_cast<long long>(max_coordinate)) {
                is_node = false;
                break;
            }
            coordinate = *read;
        }
        if (!is_node) {
            continue;
        }
        const std::size_t name_start = on;
        while (on < line.size() && !is_space(line[on])) {
            ++on;
        }
        const std::string_view name = line.substr(name_start, on - name_start);
        skip_blanks(line, on);
        // The params take no sign, so a line with a negative one is dropped, while a value above
        // 255 is lowered to 255.
        const auto param1 = integer(line, on, false);
        skip_blanks(line, on);
        const auto param2 = param1 ? integer(line, on, false) : std::nullopt;
        if (name.empty() || !param1 || !param2) {
            continue;
        }
        nodes.push_back({.x = static_cast<int>(position[0]) + offset.x,
                         .y = static_cast<int>(position[1]) + offset.y,
                         .z = static_cast<int>(position[2]) + offset.z,
                         .name = std::string(name),
                         .param1 = static_cast<int>(std::min(*param1, 255LL)),
                         .param2 = static_cast<int>(std::min(*param2, 255LL))});
    }
    return nodes;
}

}  // namespace

// The content is a view into the text given, which must therefore outlive the header.
std::optional<WorldeditFile::Header> WorldeditFile::read_header(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && is_digit(text[digits])) {
        ++digits;
    }
    // Digits followed by a space do not count as a header, so a bare version 3 line such as "0 0 0
    // default:dirt 0 0" goes on to the guesses below.
    if (digits > 0 && digits < text.size() &&
        (text[digits] == ':' || text[digits] == '-' || text[digits] == ',')) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        Header header{.content = text.substr(colon + 1)};
        std::vector<std::string> pieces;
        const std::string_view head = text.substr(0, colon);
        for (std::size_t start = 0; start <= head.size();) {
            const std::size_t end = std::min(head.find(',', start), head.size());
            // Empty pieces are dropped: "5,,a:" gives version 5 and the one extra field "a". The
            // head begins with a digit, so there is a first piece to read.
            if (end > start) {
                pieces.emplace_back(head.substr(start, end - start));
            }
            start = end + 1;
        }
        const std::string& first = pieces.front();
        // Reading stops at the first letter that is not a digit, so "5-x" still gives 5; a version
        // too large for an int is refused.
        const auto [_, fault] = std::from_chars(first.data(), first.data() + first.size(), header.version);
        if (fault != std::errc{}) {
            return std::nullopt;
        }
        header.extra_fields.assign(pieces.begin() + 1, pieces.end());
        return header;
    }
    const bool has_brace = text.find('{') != std::string_view::npos;
    if (!has_brace && holds_three_integers(text)) {
        return Header{.version = 3, .content = text};
    }
    // This has to come before the plain brace test, because versions 1 and 2 hold braces as well
    // and would otherwise be taken for version 4.
    if (begins_with_reference(text)) {
        const bool has_meta = text.find("[\"meta\"]") != std::string_view::npos;
        return Header{.version = has_meta ? 2 : 1, .content = text};
    }
    if (has_brace) {
        return Header{.version = 4, .content = text};
    }
    return std::nullopt;
}

std::optional<std::vector<WorldeditNode>> WorldeditFile::load_schematic(std::string_view text,
                                                                        std::optional<Pos> origin_offset) {
    const std::optional<Header> header = read_header(text);
    if (!header) {
        return std::nullopt;
    }
    // Version 3 leaves here, before the table parser, which is why the offset reaches no other
    // version.
    if (header->version == 3) {
        return read_lines(header->content, origin_offset.value_or(Pos{}));
    }
    if (header->version < 1 || header->version > LATEST_SERIALIZATION_VERSION) {
        return std::nullopt;
    }
    Value list;
    try {
        list = read_table_text(header->content);
    } catch (const BadData&) {
        return std::nullopt;
    }
    if (header->version <= 2) {
        // The budget grows with the text: 100 letters allow 1424 values. A short text whose
        // elements refer to one another many times over runs out instead of filling memory.
        auto resolved = resolve_references(list, 4 * text.size() + 1024);
        if (!resolved) {
            return std::nullopt;
        }
        list = std::move(*resolved);
    }
    std::vector<WorldeditNode> nodes;
    nodes.reserve(list.items().size());
    for (const Value& entry : list.items()) {
        // A version 1 entry is a pair, flattened so that read_node serves every table version. An
        // entry of another shape is read as a node directly.
        if (header->version == 1 && entry.is_list() && entry.items().size() >= 2) {
            // The position first, the node second.
            const Value& where = entry.items()[0];
            const Value& what = entry.items()[1];
            // Only these six values are carried over, so a version 1 pair yields no metadata.
            Value flat = Value::map({{"x", where["x"]},
                                     {"y", where["y"]},
                                     {"z", where["z"]},
                                     {"name", what["name"]},
                                     {"param1", what["param1"]},
                                     {"param2", what["param2"]}});
            if (auto node = read_node(flat)) {
                nodes.push_back(std::move(*node));
            }
        } else if (auto node = read_node(entry)) {
            nodes.push_back(std::move(*node));
        }
    }
    return nodes;
}

std::shared_ptr<BuildingRecord> analyze_we_file(const SaveRestore& files, const Log& log,
                                                std::string_view path, std::optional<Pos> origin_offset) {
    std::optional<std::string> text;
    std::string file;
    for (const std::string_view extension : {".we", ".wem"}) {
        file = fmt::format("{}{}", path, extension);
        // A missing first file leads on to the second extension, but a read that throws ends the
        // search with a warning.
        try {
            text = files.read(file);
        } catch (const Error& fault) {
            log.warning("[plandrel] {}", fault.what());
            return nullptr;
        }
        if (text) {
            break;
        }
    }
    if (!text) {
        return nullptr;
    }
    const std::optional<std::vector<WorldeditNode>> nodes =
        WorldeditFile::load_schematic(*text, origin_offset);
    if (!nodes) {
        return nullptr;
    }

    auto record = std::make_shared<BuildingRecord>();
    // The list is created even if no node has metadata, and the push_back below relies on it being
    // there.
    record->metadata.emplace();
    Pos size;
    for (const WorldeditNode& node : *nodes) {
        // Nodes without a name or with a negative coordinate take no part in the size. The loop
        // that fills the cells has to skip the same ones, or it would write outside the grid.
        if (node.name.empty() || node.x < 0 || node.y < 0 || node.z < 0) {
            continue;
        }
        // The size is one more than the largest coordinate: a single node at 3, 0, 2 gives 4, 1,
        // 3.
        size = {std::max(size.x, node.x + 1), std::max(size.y, node.y + 1), std::max(size.z, node.z + 1)};
    }
    // The keys are views into the names held by nodes, so nodes must stay alive and unchanged
    // while this map is used.
    std::map<std::string_view, std::uint16_t> index_of;
    try {
        record->scm_data_cache = CellGrid(size);
        for (const WorldeditNode& node : *nodes) {
            if (node.name.empty() || index_of.contains(node.name)) {
                continue;
            }
            // The count is tested before the index is narrowed to 16 bits. The throw lands in the
            // handler below, together with a size that the grid refuses.
            if (record->nodenames.size() >= CellGrid::max_names) {
                throw BadData("a building names at most {} kinds of node", CellGrid::max_names);
            }
            index_of.emplace(node.name, static_cast<std::uint16_t>(record->nodenames.size()));
            record->nodenames.push_back(node.name);
        }
    } catch (const BadData& fault) {
        log.warning("[plandrel] The schematic {} cannot be read: {}", file, fault.what());
        return nullptr;
    }
    record->size = size;
    for (const WorldeditNode& node : *nodes) {
        if (node.name.empty() || node.x < 0 || node.y < 0 || node.z < 0) {
            continue;
        }
        const Pos pos = {node.x, node.y, node.z};
        // The naming loop entered every name that is not empty, so at() finds this one.
        const std::uint16_t name = index_of.at(node.name);
        // Table versions can bring any whole number here, so the value is clamped before it is
        // narrowed: 300 becomes 255 and -1 becomes 0.
        const auto param2 = static_cast<std::uint8_t>(std::clamp(node.param2, 0, 255));
        if (node.meta && (!node.meta->fields.empty() || !node.meta->inventory.empty())) {
            MetadataEntry entry = *node.meta;
            entry.pos = pos;
            record->metadata->push_back(std::move(entry));
        }
        record->scm_data_cache.set(pos, {.name = name, .param2 = param2});
        // Beds are also listed apart from the grid, with the same name index and param2 as their
        // cell.
        if (bed_node_names.contains(node.name)) {
            record->bed_list.push_back({.pos = pos, .param2 = param2, .name = name});
        }
    }
    return record;
}

}  // namespace tessalune::plandrel
