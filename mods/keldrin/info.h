// The names and textures that villagers draw from, each with its tags: a gender, an age, an occupation.
//
//     info.register_name("Mira", {"female"});
//     info.get_names({"female"}, SearchCriterion::all_match);   // every name tagged "female"
#pragma once

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "mods/keldrin/process_engine.h"

namespace tessalune::keldrin {

using Tags = std::vector<std::string>;

enum class SearchCriterion {
    /// Any searched tag.
    any_match,
    /// Every searched tag.
    all_match,
    /// Every searched tag, and no other.
    exact_match,
};

/// Whether an entry with these tags is found. Each searched tag counts once, however often either list
/// repeats it; an empty search finds nothing.
bool tags_match(const Tags& entry_tags, const Tags& search_tags, SearchCriterion criterion);

class InfoRegistry {
public:
    explicit InfoRegistry(const KeldrinLog& log) : log_(log) {}

    /// A name registered already keeps its tags, with a WARNING.
    void register_name(const std::string& name, const Tags& tags);
    std::vector<std::string> get_names(const Tags& search, SearchCriterion criterion) const;
    /// A texture registered already gains the tags that it lacks, with a WARNING.
    void register_texture(const std::string& file_name, const Tags& tags);
    std::vector<std::string> get_textures(const Tags& search, SearchCriterion criterion) const;
    bool has_textures() const { return !textures_.empty(); }

    /// One of the names of the gender with all the tags; "Anonymous" when there is none.
    std::string get_random_name(Random& random, std::string_view gender, const Tags& tags = {}) const;
    /// One of the textures of the gender and age; "default_" and the gender when there is none.
    std::string get_random_texture(Random& random, std::string_view gender, std::string_view age) const;

    /// The tags of a name or texture; none for one not registered.
    const Tags* name_tags(std::string_view name) const;
    const Tags* texture_tags(std::string_view file_name) const;

private:
    using Entries = std::vector<std::pair<std::string, Tags>>;
    static std::vector<std::string> search(const Entries& entries, const Tags& tags,
                                           SearchCriterion criterion);
    static const Tags* find(const Entries& entries, std::string_view key);

    const KeldrinLog& log_;
    /// In the order registered.
    Entries names_, textures_;
};

}  // namespace tessalune::keldrin
