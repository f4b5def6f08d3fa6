// tessalune-media bakes the game's media and draws contact sheets of it. See docs/media.md.

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "tools/media/bakery.h"
#include "tools/media/disk.h"

namespace {

namespace fs = std::filesystem;
using namespace tessalune::media;

constexpr std::string_view usage = R"(usage: tessalune-media bake FOLDER
         Makes FOLDER hold every package's media and, schematics apart, nothing else.
       tessalune-media sheet OUT.png PATTERN...
         Draws what has a PATTERN in its name or its source's path. Further pages are OUT-2.png and so on.
       tessalune-media clips OUT.png PATTERN...
         Draws each clip of those models frame by frame from three sides.
)";

void bake(const Bakery& bakery, const fs::path& folder) {
    if (folder.filename() != "media") {
        throw std::runtime_error("baking removes other files from its folder, which must be called 'media'");
    }
    // The time at which the running program was last written stands in for a version, so a rebuilt
    // tool bakes every kind again even when no source has changed.
    const auto built = fs::last_write_time("/proc/self/exe").time_since_epoch().count();
    bakery.bake(folder, std::to_string(built));
}

void write_pages(const Sheet& sheet, const fs::path& first) {
    if (sheet.empty()) {
        throw std::runtime_error("nothing matches");
    }
    auto path = first;
    int number = 1;
    for (const auto& page : sheet.pages()) {
        write_bytes(path, page.to_png());
        fmt::print("{}\n", path.string());
        // The stem comes from the first path and not the current one, so the pages are "OUT.png",
        // "OUT-2.png" and "OUT-3.png", not "OUT-2-3.png".
        path.replace_filename(fmt::format("{}-{}.png", first.stem().string(), ++number));
    }
}

}  // namespace

int main(int count, char** values) try {
    const std::vector<std::string> arguments(values + 1, values + count);
    const bool baking = arguments.size() == 2 && arguments[0] == "bake";
    const bool motion = !arguments.empty() && arguments[0] == "clips";
    // The size is tested before the first argument is read, since the list may be empty. A bake
    // with extra arguments also ends here, because its first word is neither "sheet" nor "clips".
    if (!baking && (arguments.size() < 3 || (arguments[0] != "sheet" && !motion))) {
        fmt::print(stderr, "{}", usage);
        return 2;
    }
    // This must come before the working directory changes, or a relative target would land in the
    // checkout. Links are resolved too, so the check for "media" sees the name of the real folder.
    const auto target = fs::weakly_canonical(fs::absolute(arguments[1]));
    // From here on places read "mods/...", wherever the checkout is.
    fs::current_path(TESSALUNE_ROOT);
    const Bakery bakery("", all_kinds());
    if (baking) {
        bake(bakery, target);
    } else {
        write_pages(bakery.sheet({arguments.begin() + 2, arguments.end()}, motion), target);
    }
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
