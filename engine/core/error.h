// The engine's exceptions. Their texts are written for a person: they end up in the log or on the terminal.
#pragma once

#include <stdexcept>

#include <fmt/core.h>

namespace tessalune {

/// A mistake in the game's code or its set-up. During start-up it stops the server; later it is logged.
class Error : public std::runtime_error {
public:
    template <class... Args>
    explicit Error(fmt::format_string<Args...> format, Args&&... args)
        : std::runtime_error(fmt::format(format, std::forward<Args>(args)...)) {}
};

/// Bytes or text from a peer or a file are not what they claim to be.
class BadData : public Error {
public:
    using Error::Error;
};

}  // namespace tessalune
