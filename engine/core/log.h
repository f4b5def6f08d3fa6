// The log. Lines below the chosen level are not even formatted. Safe to use from any thread.
#pragma once

#include <functional>
#include <string_view>

#include <fmt/core.h>

#include "engine/core/text.h"

namespace tessalune {

enum class LogLevel { info, action, warning, error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes to standard error, with the time and the level. Control characters are made harmless.
    static Sink terminal();

    explicit Log(Sink sink, LogLevel least = LogLevel::action) : sink_(std::move(sink)), least_(least) {}

    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::info, format, fmt::make_format_args(args...));
    }
    /// Something that a player did to the world.
    template <class... Args>
    void action(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::action, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void warning(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::warning, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::error, format, fmt::make_format_args(args...));
    }

private:
    void write(LogLevel level, fmt::string_view format, fmt::format_args args) const;

    Sink sink_;
    LogLevel least_;
};

}  // namespace tessalune
