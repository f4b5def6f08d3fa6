// What can be made from what. An ingredient is an item name, "group:name" or "group:a,b"; "" is a gap.
//
//     recipes.shaped("default:ladder_wood 5", {{stick, "", stick},
//                                              {stick, stick, stick},
//                                              {stick, "", stick}});
//     recipes.shapeless({dye, 4}, {flower});
//
// A shape matches anywhere in the grid but never mirrored. Where several recipes match, one that names only
// items beats one with groups, a shaped one beats a shapeless one, and then the last registered wins.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"

namespace tessalune {

/// An ingredient that leaves something behind, such as its bucket. Each entry serves once.
struct Replacement {
    std::string ingredient;
    ItemStack leaves;
};

struct Recipe {
    enum class Method { shaped, shapeless, cooking, fuel };

    Method method = Method::shaped;
    ItemStack output;
    /// Of a shaped recipe row by row, without empty border rows and columns.
    std::vector<std::string> inputs;
    /// 0 unless shaped.
    int width = 0;
    /// Seconds of cooking or of burning.
    double time = 0;
    std::vector<Replacement> replacements;
};

/// One row of a shape. Not a vector, which would take two names for a pair of iterators.
struct RecipeRow {
    RecipeRow(std::initializer_list<std::string> cells) : cells(cells) {}
    RecipeRow(std::vector<std::string> cells) : cells(std::move(cells)) {}

    std::vector<std::string> cells;
};

/// The answer to a query. If nothing matched, `output` is empty, `time` is 0 and `left` is the input.
struct CraftResult {
    ItemStack output;
    double time = 0;
    /// The input once one round is used up. A replacement takes the slot that its ingredient emptied.
    std::vector<ItemStack> left;
    /// The replacements whose slot was not emptied.
    std::vector<ItemStack> replacements;
};

class Recipes {
public:
    static constexpr double default_cook_seconds = 3;

    explicit Recipes(const Content& content);
    ~Recipes();

    void shaped(ItemStack output, const std::vector<RecipeRow>& rows,
                std::vector<Replacement> replacements = {});
    void shapeless(ItemStack output, RecipeRow inputs, std::vector<Replacement> replacements = {});
    void cooking(ItemStack output, std::string input, double seconds = default_cook_seconds,
                 std::vector<Replacement> replacements = {});
    void fuel(std::string input, double seconds, std::vector<Replacement> replacements = {});
    /// Lets two tools of a kind, unless in the group `disable_repair`, be crafted into one with the uses
    /// left in both, less `additional_wear` (a share of a whole tool's life; negative is a bonus).
    void tool_repair(double additional_wear);

    /// Builds the index, once Content is frozen. Queries work before that too, only more slowly.
    void freeze();

    CraftResult craft(const std::vector<ItemStack>& grid, int width) const;
    CraftResult cook(const ItemStack& input) const;
    CraftResult burn(const ItemStack& input) const;

    /// In order of registration. Once frozen, aliases in them are resolved.
    const std::vector<Recipe>& all() const;

private:
    struct Book;
    std::unique_ptr<Book> book_;
};

}  // namespace tessalune
