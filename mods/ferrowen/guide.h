// The guide book: a paged book about the animals. Using it on an animal unlocks that animal's chapter, which
// the book item keeps in its metadata "chapters"; each chapter page shows a text of the package's media, the
// animal turning through its coats, the biomes where it lives, its health, what catches it, what it drops and
// what it eats.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/actor.h"
#include "engine/forms/form.h"

namespace tessalune {
class ItemStack;
class Metadata;
class Player;
}  // namespace tessalune

namespace tessalune::ferrowen {

class Ferrowen;

/// The unlocked chapters of a book, in the order they were unlocked.
std::vector<std::string> chapters_of(const Metadata& book);

class Guide {
public:
    explicit Guide(Ferrowen& package);
    ~Guide();

    /// Builds every page; once all animals and biome groups are there.
    void build_pages();
    /// "home_1" to "home_3", or an animal's entity name. Nothing for another key.
    std::optional<Form> render(const std::string& key, const Player& player, const Metadata& book) const;
    /// Shows the page and remembers it as the one the player reads.
    void show(Player& player, const std::string& key);
    /// The next coat and the next biome of every animal, and the open animal pages shown again.
    void refresh();
    /// Adds the entity's kind to the book's chapters if it has a page. Tells whether it did.
    bool unlock(ItemStack& book, const std::string& entity_name) const;
    bool receive_fields(Player& player, const std::string& form_name, const Fields& fields);

    /// Player name to the page that player reads.
    std::map<std::string, std::string, std::less<>> libri_players;

    struct Element;
    struct Live;

private:
    void build_animal_page(const std::string& name);
    std::string biome_picture(const std::string& biome) const;
    double scale_of(const Player& player) const;

    Ferrowen& package_;
    std::map<std::string, std::vector<Element>, std::less<>> pages_;
    /// By animal: the coat and biome now shown.
    std::map<std::string, std::shared_ptr<Live>, std::less<>> live_;
    std::map<std::string, std::string, std::less<>> biome_pictures_;
};

void register_guide(Ferrowen& package);

}  // namespace tessalune::ferrowen
