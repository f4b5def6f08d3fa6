/*
 * Starts a program through the shell with its output going to a file, and follows it without
 * blocking. has_ended() collects the exit status once and keeps it; exit_code() and the destructor
 * ask it repeatedly through eventually(), which gives up after 120 seconds. The destructor asks
 * politely with SIGTERM before it uses SIGKILL.
 */
#include "app/tests/child.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

Child::Child(const std::string& command, std::filesystem::path output) : output_(std::move(output)) {
    // With exec the program takes the shell's place, so id_ is the program's own and signals reach
    // it directly.
    const std::string script = fmt::format("exec {} >'{}' 2>&1", command, output_.string());
    replace_file(output_, "");
    id_ = fork();
    if (id_ < 0) {
        throw Error("cannot start {}", command);
    }
    if (id_ == 0) {
        // The child is sent SIGTERM if the test dies first, so no program is left behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
        _exit(127);
    }
}

Child::~Child() {
    if (!has_ended()) {
        kill(id_, SIGTERM);
        if (!eventually([&] { return has_ended(); })) {
            kill(id_, SIGKILL);
        }
    }
}

std::string Child::output() const {
    return read_file(output_).value_or("");
}

bool Child::has_ended() {
    // An ended child can be waited for only once, hence no call after status_ is set.
    if (int status = 0; !status_ && waitpid(id_, &status, WNOHANG) == id_) {
        status_ = status;
    }
    return status_.has_value();
}

int Child::exit_code() {
    return eventually([&] { return has_ended(); }) && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

}  // namespace tessalune
