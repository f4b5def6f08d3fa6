/*
 * Drops lines below the least level, formats the rest and hands them to the sink; the terminal
 * sink escapes control bytes first.
 */
#include "engine/core/log.h"

#include <memory>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "engine/core/translation.h"

namespace tessalune {
namespace {

// Indexed by the value of LogLevel, so the order must match the enum's.
constexpr std::string_view level_names[] = {"info", "action", "warning", "error"};

/// A player's text must neither forge a line of the log nor steer the terminal.
std::string harmless(std::string_view line) {
    std::string shown;
    // The byte is unsigned, or the bytes of UTF-8 from 0x80 up could count as below a space and be
    // escaped. A newline becomes \x0a.
    for (const unsigned char byte : plain_text(line)) {
        if (byte < ' ' || byte == 0x7f) {
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

}  // namespace

Log::Sink Log::terminal() {
    auto logger = std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    logger->set_pattern("%Y-%m-%d %H:%M:%S %v");
    return [logger](LogLevel level, std::string_view line) {
        logger->info("{}: {}", level_names[static_cast<int>(level)], harmless(line));
    };
}

void Log::write(LogLevel level, fmt::string_view format, fmt::format_args args) const {
    if (level >= least_ && sink_) {
        sink_(level, fmt::vformat(format, args));
    }
}

}  // namespace tessalune
