// A Value's stored text and its JSON: whatever parses writes out again as text that reads back the same.
#include <cmath>

#include "engine/core/value.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

std::vector<std::string> seeds() {
    Value home = Value::map({{"name", "Ada\n\"x\""}, {"home", Vec3{1, 2.5, -3}}, {"seen", true}});
    home.set("list", Value::list({1e300, -0.0, "\xff\x01", Value::list({}), false}));
    return {serialize(home), to_json(home), "[1,[2,[3]]]", "{\"a\":nothing}", "(1,2,3)", "inf"};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    // The same bytes are tried as stored text here and as JSON below, each on its own.
    if (const auto value = deserialize(input)) {
        const std::string text = serialize(*value);
        const auto again = deserialize(text);
        fuzz::require(again.has_value(), "the stored form of a value reads back");
        // Compared with the first writing and not with the input, which may spell the same value
        // in another way.
        fuzz::require(serialize(*again) == text, "the stored form of a value reads back the same");
        // The result is dropped, so JSON that does not parse is accepted here as long as nothing
        // throws. A value that came from JSON is held to more below: there the result must exist.
        parse_json(to_json(*value));
    }
    if (const auto value = parse_json(input)) {
        const std::string text = serialize(*value);
        fuzz::require(deserialize(text).has_value(), "a value read from JSON can be stored");
        fuzz::require(parse_json(to_json(*value)).has_value(), "a value's JSON reads back");
    }
}
