// The dragons' stored tables, as their package reads them at start: an input is up to five texts, split at
// NUL bytes, for "dragons", "bonded_dragons", "aux_key_setting", "attack_blacklist" and "libri_font_size". A
// text that is no table reads as an empty one. What the registry keeps of the first two must be written as
// tables that read back the same, and a font size that is kept must read back as itself. The other two are
// only looked up by name.
#include "mods/ostervane/ostervane.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {
namespace {

constexpr std::string_view keys[] = {"dragons", "bonded_dragons", "aux_key_setting", "attack_blacklist",
                                     "libri_font_size"};

/// The stored table, as the package reads its storage: empty for no text, or text that is no table.
Value table(std::string_view text) {
    if (const std::optional<Value> read = deserialize(text); read && read->is_map()) {
        return *read;
    }
    return Value::map();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string input;
    for (const std::string& text : texts) {
        input += text;
        input += '\0';
    }
    return input;
}

}  // namespace

std::vector<std::string> seeds() {
    using namespace ostervane;
    Registry registry;
    DragonEntry& ember = registry.entry("104233");
    ember.last_pos = {120.5, 14, -33.25};
    ember.owner = "ann";
    ember.name = "Ember";
    ember.copy = 3;
    ember.removal_queue = {{118, 14, -30}, {90.5, 20, -12}};
    ember.set_staticdata(serialize(Value::map({{"hp", 180},
                                               {"texture_no", 2},
                                               {"perm_data", Value::map({{"dragon_id", "104233"},
                                                                         {"owner", "ann"},
                                                                         {"age", 75},
                                                                         {"gender", "female"},
                                                                         {"nest_pos", Vec3{100, 12, -40}},
                                                                         {"_breath", 100}})}})));
    DragonEntry& frost = registry.entry("998877");
    frost.last_pos = {-4, 70, 2};
    frost.stored_in_item = true;
    frost.set_staticdata(serialize(Value::map({{"hp", 40}, {"perm_data", Value::map({{"age", 5}})}})));
    registry.bonded_dragons["ann"] = {"104233", "998877"};
    return {
        joined({serialize(registry.dragons_value()), serialize(registry.bonded_value()),
                serialize(Value::map({{"ann", "pov"}, {"bob", "vert_method"}})),
                serialize(Value::map({{"bob", true}, {"cid", false}})),
                serialize(Value::map({{"ann", 1.25}, {"bob", "0.75"}}))}),
        joined({"", "", "", "", ""}),
    };
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    std::vector<Value> tables;
    for (std::string_view rest = input; tables.size() < std::size(fuzz::keys);) {
        const std::size_t end = rest.find('\0');
        tables.push_back(fuzz::table(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    ostervane::Registry registry;
    registry.read_dragons(tables[0]);
    registry.read_bonded(tables[1]);
    const Value dragons = registry.dragons_value();
    const Value bonded = registry.bonded_value();
    ostervane::Registry again;
    again.read_dragons(fuzz::table(serialize(dragons)));
    again.read_bonded(fuzz::table(serialize(bonded)));
    fuzz::require(again.dragons_value() == dragons, "the dragons read back the same");
    fuzz::require(again.bonded_value() == bonded, "the bonds read back the same");
    for (const auto& [name, size] : tables[4].entries()) {
        if (const std::optional<double> scale = ostervane::libri_scale(size)) {
            fuzz::require(ostervane::libri_scale(Value(*scale)) == scale, "a font size reads back as itself");
        }
    }
}
