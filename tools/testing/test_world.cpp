/*
 * Gathers log lines and callback faults while a test's world runs, turns leftover faults into test
 * failures when it ends, and builds altered package lists for such worlds.
 */
#include "tools/testing/test_world.h"

#include <gtest/gtest.h>

namespace tessalune {

bool LogRecorder::logged(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

Log::Sink LogRecorder::sink() {
    // Captures `this`, so the recorder must outlive the sink's holder; as the first base it is
    // destroyed after Harness.
    return [this](LogLevel, std::string_view line) {
        const std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    };
}

TestWorld::TestWorld(const HarnessOptions& options, std::vector<PackageEntry> packages)
    : Harness(std::move(packages), options, sink()) {}

TestWorld::~TestWorld() {
    // Runs before the Harness base is destroyed, so faults can still be taken; each becomes a
    // non-fatal failure.
    for (const std::string& fault : take_faults()) {
        ADD_FAILURE() << "A callback threw: " << fault;
    }
}

std::vector<PackageEntry> game_with(PackageEntry stand_in) {
    std::vector<PackageEntry> packages = game_packages();
    packages.insert(packages.begin(), std::move(stand_in));
    return packages;
}

std::vector<PackageEntry> game_without(const std::vector<std::string>& names) {
    std::vector<PackageEntry> packages = game_packages();
    // Names matching no package are ignored; an empty list removes nothing.
    std::erase_if(packages, [&](const PackageEntry& package) {
        return std::count(names.begin(), names.end(), package.name) > 0;
    });
    return packages;
}

// GoogleTest finds PrintTo by argument-dependent lookup.
void PrintTo(const ItemStack& stack, std::ostream* stream) {
    *stream << '"' << stack.to_string() << '"';
}

void PrintTo(Pos pos, std::ostream* stream) {
    *stream << pos_text(pos);
}

void PrintTo(Vec3 pos, std::ostream* stream) {
    *stream << pos_text(pos);
}

}  // namespace tessalune
