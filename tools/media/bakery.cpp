/*
 * Bakes each kind's sources on a thread of its own, or takes the last products from the folder
 * when the fingerprint of the inputs still matches, then writes them beside the artists' finished
 * files. The constructor lists and sorts the files once, and the const methods only read that
 * list, so the threads share it without a lock. bake claims the name of each product in one map
 * before write_folder runs, so a clash leaves the folder as it was. sheet reads the sources afresh
 * and writes nothing to disk.
 */
#include "tools/media/bakery.h"

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <sstream>

#include <fmt/core.h>

#include "tools/media/disk.h"

namespace tessalune::media {
namespace {

namespace fs = std::filesystem;

// An artist's own files, which need no baking.
constexpr std::string_view finished_extensions[] = {".png", ".glb", ".ogg", ".wav", ".json", ".txt", ".data"};

void find_files(const fs::path& folder, std::vector<fs::path>& files) {
    // A package need not have a media folder, and the iterator would throw on a missing one.
    if (!fs::is_directory(folder)) {
        return;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with('.')) {
            files.push_back(entry.path());
        }
    }
}

// A record is a fingerprint of a kind's inputs, then the name and the place of each product, a line each.
fs::path record_path(const fs::path& folder, const Kind& kind) {
    // The record lies beside the folder, where write_folder does not clear it away: "build/media"
    // and ".models" give "build/media.models.record".
    return folder.parent_path() / fmt::format("{}{}.record", folder.filename().string(), kind.extension);
}

std::string make_record(const std::string& fingerprint, const std::vector<Product>& products) {
    std::string record = fingerprint + '\n';
    for (const auto& product : products) {
        record += fmt::format("{}\n{}\n", product.name, product.place);
    }
    return record;
}

// Gives nothing, and so a fresh bake, when the record is absent, its first line differs or a
// product has gone from the folder. An empty list is a different answer: the inputs are unchanged
// and make no products. The bytes come from the folder, as the record holds none.
std::optional<std::vector<Product>> recall(const fs::path& record, const std::string& fingerprint,
                                           const fs::path& folder) {
    std::istringstream lines(fs::exists(record) ? read_bytes(record) : "");
    std::string name;
    if (!std::getline(lines, name) || name != fingerprint) {
        return std::nullopt;
    }
    std::vector<Product> products;
    for (std::string place; std::getline(lines, name) && std::getline(lines, place);) {
        if (!fs::exists(folder / name)) {
            return std::nullopt;
        }
        products.push_back({name, place, read_bytes(folder / name)});
    }
    return products;
}

// The map keeps a pointer to the product, which must therefore stay in place until write_folder is
// done. The first to claim a name keeps it, and the error gives both places.
void claim_name(std::map<std::string, const Product*>& names, const Product& product) {
    if (product.name.empty() || product.name.front() == '.' || product.name.find('/') != std::string::npos) {
        throw SourceError(fmt::format("{}: '{}' is not a plain file name", product.place, product.name));
    }
    if (const auto [other, added] = names.emplace(product.name, &product); !added) {
        throw SourceError(
            fmt::format("{}: '{}' is also made by {}", product.place, product.name, other->second->place));
    }
}

void write_folder(const fs::path& folder, const std::map<std::string, const Product*>& products) {
    fs::create_directories(folder);
    for (const auto& [name, product] : products) {
        write_bytes(folder / name, product->bytes);
    }
    // Stale files go only after the new ones are written. Subfolders are neither searched nor
    // removed.
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Schematics have a baker of their own.
        const bool ours = entry.is_regular_file() && entry.path().extension() != ".vxm";
        if (ours && !products.contains(entry.path().filename().string())) {
            fs::remove(entry.path());
        }
    }
}

}  // namespace

// What one kind's thread hands back. The record's path and fingerprint travel along because bake
// writes the record only once the folder is complete.
struct Bakery::Batch {
    std::vector<Product> products;
    fs::path record;
    std::string fingerprint;
};

Bakery::Bakery(const fs::path& root, std::vector<Kind> kinds)
    : palette_(root / "tools/media/shared.palette"), kinds_(std::move(kinds)) {
    find_files(root / "client/media", files_);
    for (const auto& package : fs::directory_iterator(root / "mods")) {
        find_files(package.path() / "media", files_);
    }
    // Directory iterators give no fixed order. Sorting keeps the fingerprint the same from run to
    // run and the sources in the order that Inputs promises.
    std::ranges::sort(files_);
}

std::vector<fs::path> Bakery::sources_of(const Kind& kind) const {
    auto paths = files_;
    std::erase_if(paths, [&](const fs::path& path) { return path.extension() != kind.extension; });
    return paths;
}

Inputs Bakery::read_inputs(const Kind& kind) const {
    Inputs inputs{Palette(read_source(palette_))};
    for (const auto& path : sources_of(kind)) {
        inputs.sources.push_back(read_source(path));
    }
    return inputs;
}

Bakery::Batch Bakery::bake_kind(const Kind& kind, const fs::path& folder, std::string_view version) const {
    // Paths count as well as contents, so renaming or moving a source also bakes its kind again.
    auto everything = std::string(version) + read_bytes(palette_);
    for (const auto& path : sources_of(kind)) {
        everything += path.string() + read_bytes(path);
    }
    Batch batch{.record = record_path(folder, kind),
                .fingerprint = std::to_string(std::hash<std::string>{}(everything))};
    auto recalled = recall(batch.record, batch.fingerprint, folder);
    batch.products = recalled ? std::move(*recalled) : kind.bake(read_inputs(kind));
    return batch;
}

std::vector<Product> Bakery::finished_files() const {
    std::vector<Product> products;
    for (const auto& path : files_) {
        const auto extension = path.extension().string();
        if (std::ranges::count(finished_extensions, extension) > 0) {
            products.push_back({path.filename().string(), path.string(), read_bytes(path)});
        } else if (std::ranges::count(kinds_, extension, &Kind::extension) == 0) {
            // Extensions must match exactly, so "tree.PNG" stops the bake instead of being left
            // out unnoticed.
            throw SourceError(fmt::format("{}: '{}' is no kind of media", path.string(), extension));
        }
    }
    return products;
}

void Bakery::bake(const fs::path& folder, std::string_view tool_version) const {
    std::vector<std::future<Batch>> baking;
    for (const auto& kind : kinds_) {
        // The lambda may hold references because the futures of std::async wait for their threads
        // when destroyed, even if something below throws first.
        baking.push_back(
            std::async(std::launch::async, [&] { return bake_kind(kind, folder, tool_version); }));
    }
    std::map<std::string, const Product*> names;
    const auto finished = finished_files();
    // Finished files claim first, so a clash with a baked product is reported at the product's
    // statement.
    for (const auto& product : finished) {
        claim_name(names, product);
    }
    std::vector<Batch> batches;
    batches.reserve(baking.size());
    // get rethrows what a thread threw. Collecting every batch before the first record is removed
    // means that a bad source changes nothing on disk.
    for (auto& batch : baking) {
        batches.push_back(batch.get());
    }
    // Records go before the files change and return after, so that an interrupted bake is never trusted.
    for (const auto& batch : batches) {
        for (const auto& product : batch.products) {
            claim_name(names, product);
        }
        fs::remove(batch.record);
    }
    write_folder(folder, names);
    for (const auto& batch : batches) {
        write_bytes(batch.record, make_record(batch.fingerprint, batch.products));
    }
}

Sheet Bakery::sheet(const std::vector<std::string>& patterns, bool motion) const {
    const Selection selected = [&](std::string_view name, const Statement& statement) {
        return std::ranges::any_of(patterns, [&](const std::string& pattern) {
            return name.find(pattern) != name.npos || statement.place.find(pattern) != std::string::npos;
        });
    };
    // Read once, when a sheet first asks.
    std::map<const Kind*, Inputs> painters;
    // Asks the kinds in their order and takes the first picture found. The cached inputs keep
    // their default finder, so a paint function cannot come back here through them.
    const PictureFinder picture = [&](std::string_view name) -> std::optional<Image> {
        for (const auto& kind : kinds_) {
            if (!kind.paint) {
                continue;
            }
            auto inputs = painters.find(&kind);
            if (inputs == painters.end()) {
                inputs = painters.emplace(&kind, read_inputs(kind)).first;
            }
            if (auto found = kind.paint(inputs->second, name)) {
                return found;
            }
        }
        return std::nullopt;
    };
    Sheet sheet;
    for (const auto& kind : kinds_) {
        Inputs inputs = read_inputs(kind);
        inputs.picture = picture;
        if (!motion) {
            kind.draw_sheet(inputs, selected, sheet);
        } else if (kind.draw_motion) {
            kind.draw_motion(inputs, selected, sheet);
        }
        sheet.new_row();
    }
    return sheet;
}

}  // namespace tessalune::media
