/*
 * Keeps names and texture file names in two lists of key and tags, and answers tag searches over
 * them. Registration fills the lists; the public searches go through search(), which puts one
 * entry after another to tags_match. The random draws build on those searches and supply a
 * fallback when nothing fits. Results come in registration order, so registering in another order
 * can change what a draw returns.
 */
#include "mods/keldrin/info.h"

#include <algorithm>

#include <fmt/format.h>

namespace tessalune::keldrin {

// Counts the distinct searched tags and how many of them the entry has, then compares the counts.
// Entry {"female", "adult"} searched for {"female", "baker"} gives searched 2 and matches 1:
// any_match holds, all_match does not.
bool tags_match(const Tags& entry_tags, const Tags& search_tags, SearchCriterion criterion) {
    std::size_t searched = 0;
    std::size_t matches = 0;
    for (auto tag = search_tags.begin(); tag != search_tags.end(); ++tag) {
        // A tag searched twice is one tag: {"female", "female"} is no exact match for "female", "adult".
        if (std::find(search_tags.begin(), tag, *tag) != tag)
            continue;
        ++searched;
        matches += std::find(entry_tags.begin(), entry_tags.end(), *tag) != entry_tags.end() ? 1 : 0;
    }
    // Must come before the switch: an empty search has 0 matches of 0 searched, which all_match
    // would otherwise accept for every entry.
    if (matches == 0)
        return false;
    switch (criterion) {
    case SearchCriterion::any_match: return true;
    case SearchCriterion::all_match: return matches == searched;
    // The size test rejects entries with further tags: searching {"female"} in {"female", "adult"}
    // gives 1 of 1, but the entry has 2.
    case SearchCriterion::exact_match: return matches == searched && matches == entry_tags.size();
    }
    return false;
}

std::vector<std::string> InfoRegistry::search(const Entries& entries, const Tags& tags,
                                              SearchCriterion criterion) {
    std::vector<std::string> found;
    for (const auto& [key, entry_tags] : entries)
        if (tags_match(entry_tags, tags, criterion))
            found.push_back(key);
    return found;
}

// The pointer leads into the vector itself. A later registration can reallocate the list and leave
// it dangling, so use it at once and don't store it.
const Tags* InfoRegistry::find(const Entries& entries, std::string_view key) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == key; });
    return found == entries.end() ? nullptr : &found->second;
}

void InfoRegistry::register_name(const std::string& name, const Tags& tags) {
    if (find(names_, name)) {
        log_.write(KeldrinLog::WARNING, "Attempt to register an existing name: {}", dump(Value(name)));
        return;
    }
    names_.emplace_back(name, tags);
}

std::vector<std::string> InfoRegistry::get_names(const Tags& search_tags, SearchCriterion criterion) const {
    return search(names_, search_tags, criterion);
}

void InfoRegistry::register_texture(const std::string& file_name, const Tags& tags) {
    // Searches here instead of through find(), whose result is const, because the merge below
    // writes to the stored tags.
    const auto found = std::find_if(textures_.begin(), textures_.end(),
                                    [&](const auto& entry) { return entry.first == file_name; });
    if (found == textures_.end()) {
        textures_.emplace_back(file_name, tags);
        return;
    }
    Tags& stored = found->second;
    // The check also sees tags added earlier in this loop: {"female"} merged with {"adult",
    // "adult"} becomes {"female", "adult"}.
    for (const std::string& tag : tags)
        if (std::find(stored.begin(), stored.end(), tag) == stored.end())
            stored.push_back(tag);
    log_.write(KeldrinLog::WARNING, "Attempt to register an existing texture with filename: {}",
               dump(Value(file_name)));
}

std::vector<std::string> InfoRegistry::get_textures(const Tags& search_tags,
                                                    SearchCriterion criterion) const {
    return search(textures_, search_tags, criterion);
}

std::string InfoRegistry::get_random_name(Random& random, std::string_view gender, const Tags& tags) const {
    // The gender is one more required tag, so with no other tags the search still runs and returns
    // the names of that gender.
    Tags search = {std::string(gender)};
    search.insert(search.end(), tags.begin(), tags.end());
    const auto found = get_names(search, SearchCriterion::all_match);
    return found.empty() ? "Anonymous" : random.pick(found);
}

std::string InfoRegistry::get_random_texture(Random& random, std::string_view gender,
                                             std::string_view age) const {
    const auto found = get_textures({std::string(gender), std::string(age)}, SearchCriterion::all_match);
    // Gender "female" without a fitting texture gives "default_female.png"; pick() is not called
    // on an empty list.
    return found.empty() ? fmt::format("default_{}.png", gender) : random.pick(found);
}

const Tags* InfoRegistry::name_tags(std::string_view name) const {
    return find(names_, name);
}

const Tags* InfoRegistry::texture_tags(std::string_view file_name) const {
    return find(textures_, file_name);
}

}  // namespace tessalune::keldrin
