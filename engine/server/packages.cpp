/*
 * Records the installed packages in load order, builds each one under the guard, and carries its
 * storage between memory and the database. A package joins the loaded list only once its
 * constructor has returned, so a search by type sees just those loaded so far. `load` reads a
 * package's storage before building it; `save` writes back what has changed since.
 */
#include "engine/server/packages.h"

#include "engine/server/package.h"
#include "engine/storage/database.h"

namespace tessalune {
namespace {

constexpr int storage_version = 1;

}  // namespace

Packages::Packages(std::vector<PackageEntry> load_order, Database& database, Guard& guard)
    : database_(database), guard_(guard) {
    for (PackageEntry& entry : load_order) {
        // Made first, because the next line moves the entry and its name away.
        const Translator translator(entry.name);
        installed_.push_back({std::move(entry), translator});
    }
}

Packages::~Packages() {
    // Last loaded goes first, so a package's destructor may still use the packages it found while
    // loading.
    while (!loaded_.empty()) {
        loaded_.pop_back();
    }
}

bool Packages::is_installed(std::string_view name) const {
    return std::any_of(installed_.begin(), installed_.end(),
                       [&](const Installed& package) { return package.entry.name == name; });
}

std::vector<std::string> Packages::names() const {
    std::vector<std::string> names;
    for (const Installed& package : installed_) {
        names.push_back(package.entry.name);
    }
    return names;
}

std::string_view Packages::current() const {
    return guard_.package();
}

const Metadata* Packages::storage(std::string_view name) const {
    const auto found = std::find_if(installed_.begin(), installed_.end(),
                                    [&](const Installed& package) { return package.entry.name == name; });
    return found != installed_.end() ? &found->storage : nullptr;
}

void Packages::load(const std::function<Services(Metadata&, const Translator&)>& services_with) {
    for (Installed& package : installed_) {
        read_storage(package);
        const Services services = services_with(package.storage, package.translator);
        if (!guard_.run(package.entry.name, [&] { loaded_.push_back(package.entry.load(services)); })) {
            throw Error("A package failed to load: {}", guard_.take_faults().back());
        }
    }
}

void Packages::read_storage(Installed& package) {
    const std::optional<std::string> bytes = database_.get(Table::packages, package.entry.name);
    if (!bytes) {
        return;
    }
    // A wrong version byte takes the same path as damaged data: the row is set aside and loading
    // goes on.
    try {
        ByteReader reader(*bytes);
        if (reader.u8() != storage_version) {
            throw BadData("it is of a newer format");
        }
        read_metadata(reader, package.storage);
    } catch (const BadData& fault) {
        database_.set_aside(Table::packages, package.entry.name, fault.what());
    }
    package.saved_revision = package.storage.revision();
}

void Packages::save() {
    for (Installed& package : installed_) {
        // `exchange` stores the present revision and returns the old one: 7 against 9 writes, and
        // the next call finds 9 against 9 and skips.
        if (std::exchange(package.saved_revision, package.storage.revision()) != package.storage.revision()) {
            ByteWriter writer;
            writer.u8(storage_version);
            write_metadata(writer, package.storage);
            database_.put(Table::packages, package.entry.name, writer.take());
        }
    }
}

}  // namespace tessalune
