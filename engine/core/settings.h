// A world's settings: "key = value" lines. The default of each is written where it is used.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace tessalune {

class Log;

class Settings {
public:
    /// Reads lines on top of what is set; "#" starts a comment line. Throws BadData naming a faulty line.
    void read(std::string_view text);
    /// Sets one "KEY=VALUE". Throws BadData if it is none.
    void assign(std::string_view assignment);
    void set(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    const auto& all() const { return values_; }

    /// From then on, a getter with a fallback that finds a value it cannot read says so in this log, once for
    /// each key, with the fallback that holds instead. The log must outlive these settings, or be taken back
    /// with null.
    void report_to(const Log* log) { log_ = log; }

    // These give nothing when the key is absent, empty or its value is not of that kind, and say nothing of
    // it: the caller knows what follows.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    /// "(x,y,z)" or "x,y,z", inside the world.
    std::optional<Vec3> position(std::string_view key) const;

    std::string text(std::string_view key, std::string_view fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    double number(std::string_view key, double fallback) const;
    int integer(std::string_view key, int fallback) const;

    using Keys = std::set<std::string, std::less<>>;
    /// Each key asked for, with the fallbacks it was asked with, written as text (none for a getter without).
    using Asked = std::map<std::string, Keys, std::less<>>;
    using AskedKeys = std::map<const Settings*, Asked>;
    /// While given a map, every key that any Settings is asked for, set or not, is added to that Settings'
    /// entry; null stops that. For the tests that check that each key the game reads is written down, with
    /// its default.
    static void record_asked(AskedKeys* asked);

private:
    /// With the fallback that holds where the key is not set, for a getter that has one.
    void note_asked(std::string_view key, const std::optional<std::string>& fallback = std::nullopt) const;
    template <class Value>
    void note_fallback(std::string_view key, const Value& fallback) const;
    /// What `parse` makes of the value, if one is set.
    template <class Parse>
    auto parsed(std::string_view key, Parse parse) const -> decltype(parse(std::string_view()));
    /// `parse` as above, and the fallback where the value cannot be read.
    template <class Value, class Parse>
    Value parsed_or(std::string_view key, Parse parse, std::string_view kind, Value fallback) const;

    std::map<std::string, std::string, std::less<>> values_;
    const Log* log_ = nullptr;
    /// The keys whose values have been found unreadable.
    mutable Keys reported_;
};

}  // namespace tessalune
