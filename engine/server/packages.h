// The installed packages, and how they find each other.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/metadata.h"
#include "engine/core/translation.h"

namespace tessalune {

class Database;
class Guard;
class Package;
struct Services;

struct PackageEntry {
    std::string name;
    std::function<std::unique_ptr<Package>(const Services&)> load;
};

template <class T>
PackageEntry package_entry(std::string name) {
    return {std::move(name), [](const Services& services) { return std::make_unique<T>(services); }};
}

class Packages {
public:
    Packages(std::vector<PackageEntry> load_order, Database& database, Guard& guard);
    ~Packages();

    /// True for every installed package, loaded yet or not.
    bool is_installed(std::string_view name) const;
    std::vector<std::string> names() const;
    /// The package whose code is running.
    std::string_view current() const;
    /// What an installed package keeps in its storage; null for a package that is not installed.
    const Metadata* storage(std::string_view name) const;

    /// The package that has finished loading and is a `T`: a package's class, or the interface of an
    /// optional one. Null if there is none. Keep the answer; the search is not free.
    template <class T>
    T* find() const {
        for (const auto& package : loaded_) {
            if (auto* found = dynamic_cast<T*>(package.get())) {
                return found;
            }
        }
        return nullptr;
    }
    /// For a package that must be there. Throws Error if it is not.
    template <class T>
    T& get() const {
        T* found = find<T>();
        return found ? *found : throw Error("{} must be loaded before {}", typeid(T).name(), current());
    }

    // For the engine.

    /// Runs the load phase. Throws Error with the first fault.
    void load(const std::function<Services(Metadata& storage, const Translator&)>& services_with);
    /// Puts the storage that has changed into the database.
    void save();

private:
    struct Installed {
        PackageEntry entry;
        Translator translator;
        Metadata storage;
        std::uint32_t saved_revision = 0;
    };

    void read_storage(Installed& package);

    Database& database_;
    Guard& guard_;
    std::deque<Installed> installed_;
    std::vector<std::unique_ptr<Package>> loaded_;
};

}  // namespace tessalune
