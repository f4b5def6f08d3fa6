// A world's settings: "key = value" lines. The default of each is written where it is used.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace tessalune {

class Settings {
public:
    /// Reads lines on top of what is set; "#" starts a comment line. Throws BadData naming a faulty line.
    void read(std::string_view text);
    /// Sets one "KEY=VALUE". Throws BadData if it is none.
    void assign(std::string_view assignment);
    void set(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    const auto& all() const { return values_; }

    // These give nothing when the key is absent or its value is not of that kind.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<Vec3> position(std::string_view key) const;

    std::string text(std::string_view key, std::string_view fallback) const;
    bool flag(std::string_view key, bool fallback) const { return flag(key).value_or(fallback); }
    double number(std::string_view key, double fallback) const { return number(key).value_or(fallback); }
    int integer(std::string_view key, int fallback) const { return round_to_int(number(key, fallback)); }

    using Keys = std::set<std::string, std::less<>>;
    using AskedKeys = std::map<const Settings*, Keys>;
    /// While given a map, every key that any Settings is asked for, set or not, is added to that Settings'
    /// entry; null stops that. For the tests that check that each key the game reads is written down.
    static void record_asked(AskedKeys* asked);

private:
    void note_asked(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace tessalune
