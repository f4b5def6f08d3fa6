// Another program, run by a test.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessalune {

/// Asks again and again. The time limit is far beyond what a busy machine needs, and only ends a failure.
bool eventually(const std::function<bool()>& condition);

class Child {
public:
    /// `command` is one program for the shell to run. What it prints goes to that file.
    Child(const std::string& command, std::filesystem::path output);
    /// Ends it if it is still running.
    ~Child();
    Child(const Child&) = delete;

    std::string output() const;
    bool has_printed(std::string_view text) const { return output().find(text) != std::string::npos; }
    bool has_ended();
    /// Waits for the end. -1 if that does not come, or comes by a signal.
    int exit_code();

private:
    std::filesystem::path output_;
    pid_t id_;
    std::optional<int> status_;
};

}  // namespace tessalune
