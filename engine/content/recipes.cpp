/*
 * Keeps the recipes and finds the one that a grid of stacks makes. `make` resolves the names in
 * the grid, trims them to a `Shape`, tests candidates with `fits`, keeps the highest by
 * `precedence` and lets `use_up` work out what remains. Before `freeze`, each lookup goes through
 * all recipes, and their names stand as given. `freeze` resolves aliases and builds the index by
 * item name, and a recipe added after that is indexed at once. Crafting, cooking and burning share
 * this path, while tool repair is tried only when crafting has found no output.
 */
#include "engine/content/recipes.h"

#include <tuple>

#include "engine/content/name_map.h"
#include "engine/core/error.h"

namespace tessalune {
namespace {

using Method = Recipe::Method;

bool names_groups(std::string_view ingredient) {
    return ingredient.starts_with(Content::group_prefix);
}

/// Names row by row, without empty border rows and columns.
struct Shape {
    // `grid_width` must be at least 1, since it divides. In a grid 3 wide with items at 4 and 7,
    // the used cells run from (1, 1) to (1, 2), so the shape is 1 wide with 2 cells, wherever in
    // the grid it lay.
    Shape(const std::vector<std::string_view>& grid, int grid_width) {
        const int size = static_cast<int>(grid.size());
        // Starts inside out, so that the first filled cell sets every bound.
        Area used = {{size, size, 0}, {-1, -1, 0}};
        for (int index = 0; index < size; ++index) {
            if (!grid[index].empty()) {
                used.min = {std::min(used.min.x, index % grid_width),
                            std::min(used.min.y, index / grid_width)};
                // Rows come in rising order, so the latest one is the greatest without a
                // comparison.
                used.max = {std::max(used.max.x, index % grid_width), index / grid_width};
                filled.push_back(grid[index]);
            }
        }
        for (const Pos cell : used) {
            // The last row may be cut short: with 5 names in a grid 3 wide, the cell (2, 1) has
            // index 5 and counts as a gap.
            const int index = cell.y * grid_width + cell.x;
            cells.push_back(index < size ? grid[index] : "");
        }
        width = used.size().x;
    }

    // These are views: the texts behind the grid must outlive the shape.
    std::vector<std::string_view> cells;
    /// The cells that are no gaps.
    std::vector<std::string_view> filled;
    int width = 0;
};

/// Gives every ingredient an item of its own. One that finds its item taken asks the taker to move on.
class Pairing {
public:
    // Keeps references to the recipe's inputs and the shape's `filled`, so both must outlive the
    // pairing.
    Pairing(const Content& content, const Recipe& recipe, const Shape& shape)
        : content_(content), ingredients_(recipe.inputs), items_(shape.filled), takers_(items_.size()) {}

    bool succeeds() {
        return std::all_of(ingredients_.begin(), ingredients_.end(), [&](const std::string& ingredient) {
            // Each ingredient starts a new search, in which an item is asked for only once.
            // Without these marks, two ingredients could send each other back and forth for ever.
            asked_.assign(items_.size(), false);
            return seat(ingredient);
        });
    }

private:
    // Say that "group:wood" has taken the oak, and "oak" comes next with a pine still free. "oak"
    // asks the group to move on, the group takes the pine, and both are seated.
    bool seat(const std::string& ingredient) {
        for (std::size_t item = 0; item < items_.size(); ++item) {
            if (!asked_[item] && content_.matches(items_[item], ingredient)) {
                asked_[item] = true;
                // The taker is replaced only after it has found another item, so a search that
                // fails leaves the pairing as it was.
                if (!takers_[item] || seat(*takers_[item])) {
                    takers_[item] = &ingredient;
                    return true;
                }
            }
        }
        return false;
    }

    const Content& content_;
    const std::vector<std::string>& ingredients_;
    const std::vector<std::string_view>& items_;
    std::vector<const std::string*> takers_;
    std::vector<bool> asked_;
};

bool fits(const Content& content, const Recipe& recipe, const Shape& shape) {
    if (recipe.method == Method::shapeless) {
        // `Pairing` seats each ingredient but does not notice an item left over, hence the
        // comparison of sizes.
        return recipe.inputs.size() == shape.filled.size() && Pairing(content, recipe, shape).succeeds();
    }
    const auto cell_fits = [&](std::string_view ingredient, std::string_view item) {
        // A gap fits only a gap.
        return ingredient.empty() || item.empty() ? ingredient == item : content.matches(item, ingredient);
    };
    // The widths must agree, or 2 by 2 cells would pass for 1 by 4. Cooking and fuel recipes have
    // width 0, which counts as 1 to suit their grid of one stack.
    return std::max(recipe.width, 1) == shape.width &&
           std::equal(recipe.inputs.begin(), recipe.inputs.end(), shape.cells.begin(), shape.cells.end(),
                      cell_fits);
}

/// Of several recipes that match, the highest wins. They lie in one array, in order of registration.
auto precedence(const Recipe& recipe) {
    // Compared from left to right: a recipe without groups beats one with a group, then shaped
    // beats shapeless, and then the later one wins by its higher address.
    const bool names_only_items = std::none_of(recipe.inputs.begin(), recipe.inputs.end(), names_groups);
    return std::tuple(names_only_items, recipe.method == Method::shaped, &recipe);
}

// Uses one item from each filled slot, whatever the recipe.
CraftResult use_up(const Content& content, const Recipe& recipe, std::vector<ItemStack> grid) {
    CraftResult result{.output = recipe.output, .time = recipe.time, .left = std::move(grid)};
    content.resolve_alias(result.output);
    // A copy from which entries are struck off, as each serves for one slot only. Two filled
    // buckets need two entries to give two empty ones back.
    std::vector<Replacement> unused = recipe.replacements;
    for (ItemStack& slot : result.left) {
        const ItemStack used = slot.take();
        const auto replacement = std::find_if(unused.begin(), unused.end(), [&](const Replacement& entry) {
            return !used.empty() && content.matches(used.name(), entry.ingredient);
        });
        if (replacement != unused.end()) {
            // The slot takes what is left behind only if its last item was used. With 3 filled
            // buckets in the slot, 2 stay there and the empty one goes to `result.replacements`.
            content.resolve_alias(replacement->leaves);
            (slot.empty() ? slot : result.replacements.emplace_back()) = replacement->leaves;
            unused.erase(replacement);
        }
    }
    return result;
}

/// The empty stack unless the grid holds just two tools that can be made one.
ItemStack repaired_tool(const Content& content, std::vector<ItemStack> tools, double additional_wear) {
    constexpr int whole_life = max_wear + 1;
    std::erase_if(tools, std::mem_fn(&ItemStack::empty));
    if (tools.size() != 2 || tools[0].name() != tools[1].name()) {
        return {};
    }
    const ItemDef& def = content.item(tools[0].name());
    if (def.type != ItemType::tool || def.group("disable_repair") != 0) {
        return {};
    }
    // The first tool's metadata is kept and the second's is lost.
    ItemStack tool = tools[0].with_count(1);
    // What is left of both lives is added up. Wears of 40000 and 50000 with 0.02 extra give 90000
    // - 65536 + 1311 = 25775. A sum below 0 becomes 0, and one beyond `max_wear` empties the
    // stack, so that nothing is repaired.
    tool.set_wear(tools[0].wear() + tools[1].wear() - whole_life +
                  round_to_int(additional_wear * whole_life));
    return tool;
}

}  // namespace

// The index holds positions rather than pointers, because a growing `recipes` may move its
// elements.
struct Recipes::Book {
    explicit Book(const Content& content) : content(content) {}

    void add(Recipe recipe) {
        if (recipe.inputs.empty()) {
            throw Error("a recipe for \"{}\" has no ingredients", recipe.output.name());
        }
        recipes.push_back(std::move(recipe));
        // Until then `freeze` will index everything. Afterwards a recipe that is not indexed here
        // would never be found.
        if (frozen) {
            index(recipes.size() - 1);
        }
    }

    void index(std::size_t number) {
        Recipe& recipe = recipes[number];
        content.resolve_alias(recipe.output);
        for (Replacement& replacement : recipe.replacements) {
            resolve(replacement.ingredient);
            content.resolve_alias(replacement.leaves);
        }
        std::string_view key;
        for (std::string& ingredient : recipe.inputs) {
            resolve(ingredient);
            // A grid that fits must hold every item that the recipe names, so filing it under one
            // is enough. "group:stick" with "coal" is filed under "coal". A gap leaves the key
            // empty, and the search goes on.
            if (key.empty() && !names_groups(ingredient)) {
                key = ingredient;
            }
        }
        by_first_item[std::string(key)].push_back(number);
    }

    /// An alias for the empty name must not turn an ingredient into a gap.
    void resolve(std::string& ingredient) const {
        if (!ingredient.empty() && !names_groups(ingredient) && content.item(ingredient).name != ingredient) {
            if (const std::string_view target = content.resolve(ingredient); !target.empty()) {
                ingredient = target;
            }
        }
    }

    template <class Visit>
    void for_each_candidate(const Shape& shape, Visit visit) const {
        if (!frozen) {
            std::for_each(recipes.begin(), recipes.end(), visit);
            return;
        }
        std::vector<std::string_view> keys = shape.filled;
        // The empty key brings in the recipes that name only groups.
        keys.emplace_back();
        // Sorting lets `unique` drop repeats, so nine equal items search one list once. Candidates
        // therefore do not come in order of registration, and `precedence` has to settle that.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const std::string_view key : keys) {
            if (const auto found = by_first_item.find(key); found != by_first_item.end()) {
                for (const std::size_t number : found->second) {
                    visit(recipes[number]);
                }
            }
        }
    }

    /// Asking for shaped recipes finds shapeless ones as well.
    CraftResult make(Method method, const std::vector<ItemStack>& grid, int width) const {
        std::vector<std::string_view> names;
        names.reserve(grid.size());
        for (const ItemStack& stack : grid) {
            names.push_back(content.resolve(stack.name()));
        }
        const Shape shape(names, std::max(width, 1));
        const Recipe* best = nullptr;
        for_each_candidate(shape, [&](const Recipe& recipe) {
            const Method kind = recipe.method == Method::shapeless ? Method::shaped : recipe.method;
            if (kind == method && fits(content, recipe, shape) &&
                (!best || precedence(recipe) > precedence(*best))) {
                best = &recipe;
            }
        });
        // Without a match the output is empty and the grid comes back whole.
        return best ? use_up(content, *best, grid) : CraftResult{.left = grid};
    }

    const Content& content;
    std::vector<Recipe> recipes;
    /// Each recipe under the first item that it names, or under "" if it names only groups.
    NameMap<std::vector<std::size_t>> by_first_item;
    // The share of a whole life that repair adds as wear. If absent, tools are not repaired.
    std::optional<double> repair_wear;
    bool frozen = false;
};

Recipes::Recipes(const Content& content) : book_(std::make_unique<Book>(content)) {}

Recipes::~Recipes() = default;

void Recipes::shaped(ItemStack output, const std::vector<RecipeRow>& rows,
                     std::vector<Replacement> replacements) {
    // At least 1 even if all rows are empty, since `Shape` divides by it.
    std::size_t width = 1;
    for (const RecipeRow& row : rows) {
        width = std::max(width, row.cells.size());
    }
    // Shorter rows are filled up with gaps on the right.
    std::vector<std::string_view> grid(width * rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::copy(rows[row].cells.begin(), rows[row].cells.end(), &grid[row * width]);
    }
    const Shape shape(grid, static_cast<int>(width));
    book_->add({.method = Method::shaped,
                .output = std::move(output),
                .inputs = std::vector<std::string>(shape.cells.begin(), shape.cells.end()),
                .width = shape.width,
                .replacements = std::move(replacements)});
}

void Recipes::shapeless(ItemStack output, RecipeRow inputs, std::vector<Replacement> replacements) {
    // Gaps would count as ingredients when `fits` compares the sizes.
    std::erase(inputs.cells, "");
    book_->add(
        {Method::shapeless, std::move(output), std::move(inputs.cells), 0, 0, std::move(replacements)});
}

void Recipes::cooking(ItemStack output, std::string input, double seconds,
                      std::vector<Replacement> replacements) {
    book_->add({Method::cooking, std::move(output), {std::move(input)}, 0, seconds, std::move(replacements)});
}

void Recipes::fuel(std::string input, double seconds, std::vector<Replacement> replacements) {
    book_->add({Method::fuel, {}, {std::move(input)}, 0, seconds, std::move(replacements)});
}

void Recipes::tool_repair(double additional_wear) {
    book_->repair_wear = additional_wear;
}

void Recipes::freeze() {
    // Lets a second call build the index anew instead of listing each recipe twice.
    book_->by_first_item.clear();
    for (std::size_t number = 0; number < book_->recipes.size(); ++number) {
        book_->index(number);
    }
    book_->frozen = true;
}

CraftResult Recipes::craft(const std::vector<ItemStack>& grid, int width) const {
    CraftResult result = book_->make(Method::shaped, grid, width);
    if (result.output.empty() && book_->repair_wear) {
        if (ItemStack tool = repaired_tool(book_->content, grid, *book_->repair_wear); !tool.empty()) {
            // This recipe has only an output: `use_up` needs no inputs to take one item from each
            // of the two tools' slots.
            return use_up(book_->content, {.output = std::move(tool)}, grid);
        }
    }
    return result;
}

CraftResult Recipes::cook(const ItemStack& input) const {
    return book_->make(Method::cooking, {input}, 1);
}

CraftResult Recipes::burn(const ItemStack& input) const {
    return book_->make(Method::fuel, {input}, 1);
}

// In order of registration. Adding a recipe may move the elements, so references to them should
// not be kept across that.
const std::vector<Recipe>& Recipes::all() const {
    return book_->recipes;
}

}  // namespace tessalune
