/*
 * Turns the statements of all sources into models, skins and sprites, and these into files. gather
 * first collects ramps and definitions from every source and only then fills in the uses, so a
 * statement may rely on one that comes later or in another package. The Catalogue constructor then
 * builds in three passes, because a skin needs its model and a sprite needs both. bake_models
 * encodes the finished catalogue.
 */
#include "tools/media/models/catalogue.h"

#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "tools/media/models/glb.h"
#include "tools/media/models/model_reader.h"
#include "tools/media/models/portrait.h"

namespace tessalune::media {
namespace {

constexpr int deepest_use = 16;
constexpr int largest_sprite = 256;

using Definitions = std::map<std::string, const Statement*>;

// Replaces each use with the lines of the definitions it names, in the order of its words. Depth
// counts uses inside uses, not the nesting of children, which are expanded at the depth of their
// parent. The count starts at 0, so 17 uses may lie within each other; one further in is taken for
// a definition that uses itself, which would otherwise recurse without end.
std::vector<Statement> expanded(const std::vector<Statement>& lines, const Definitions& definitions,
                                int depth) {
    std::vector<Statement> result;
    for (const Statement& line : lines) {
        if (line.keyword != "use") {
            result.push_back(line);
            result.back().children = expanded(line.children, definitions, depth);
            continue;
        }
        for (const std::string& name : line.words) {
            const auto found = definitions.find(name);
            if (found == definitions.end() || depth > deepest_use) {
                line.fail(
                    fmt::format("'{}' {}", name, depth > deepest_use ? "uses itself" : "is not defined"));
            }
            std::ranges::move(expanded(found->second->children, definitions, depth + 1),
                              back_inserter(result));
        }
    }
    return result;
}

// Takes in the ramps and definitions, and returns the other statements with their uses filled in.
std::vector<Statement> gather(const Inputs& inputs, Palette& palette) {
    // The pointers lead into inputs.sources, which outlives this call.
    Definitions definitions;
    std::vector<Statement> things;
    for (const Source& source : inputs.sources) {
        for (const Statement& statement : source.statements) {
            const std::string& keyword = statement.keyword;
            if (keyword == "ramp") {
                palette.add(statement);
            } else if (keyword == "model" || keyword == "skin" || keyword == "sprite") {
                things.push_back(statement);
            } else if (keyword != "define") {
                statement.fail(
                    fmt::format("expected ramp, define, model, skin or sprite, not '{}'", keyword));
            } else if (!definitions.emplace(statement.word(0), &statement).second) {
                // Definitions share one set of names across all packages, so a second one fails
                // even in another file.
                statement.fail(fmt::format("'{}' is defined twice", statement.word(0)));
            }
        }
    }
    return expanded(things, definitions, 0);
}

// The caller passes the statement that asked for the name, so the error points to the faulty
// reference.
template <class Entries>
const auto& find_entry(const Entries& entries, std::string_view kind, std::string_view name,
                       const Statement& where) {
    const auto found =
        std::ranges::find(entries, name, [](const auto& entry) { return entry.statement.word(0); });
    if (found == entries.end()) {
        where.fail(fmt::format("there is no {} '{}'", kind, name));
    }
    return *found;
}

// NAME SKIN WIDTH HEIGHT DEGREES: the skin's model standing on the lower edge, one pixel to a pixel.
Image draw_sprite(const Statement& statement, const Catalogue& catalogue) {
    statement.expect_words(5, 5);
    const glm::ivec2 size(statement.integer(2), statement.integer(3));
    // A size equals its clamped self only when both sides are in range: 300 by 20 becomes 256 by
    // 20, differs and is refused.
    if (size != glm::clamp(size, 1, largest_sprite)) {
        statement.fail(fmt::format("a sprite's sides are 1 to {} long", largest_sprite));
    }
    const auto& skin = catalogue.skin(statement.word(1), statement);
    const Model& model = catalogue.model(skin.statement.word(1), statement);
    Image sprite(size.x, size.y);
    // The skin's one image serves for every material of the model. Centring on half the height, 16
    // for a sprite 32 high, puts height 0 on the lower edge.
    draw_portrait(sprite, model.polygons, std::vector(model.materials.size(), skin.thing.image),
                  {.around = statement.number(4), .centre = {0, size.y / 2.0, 0}});
    return sprite;
}

}  // namespace

// The palette is a copy, because gather adds the ramps to it while the inputs stay as they are.
Catalogue::Catalogue(const Inputs& inputs) : palette(inputs.palette) {
    const std::vector<Statement> statements = gather(inputs, palette);
    for (const Statement& statement : statements) {
        if (statement.keyword == "model") {
            models.push_back({statement, read_model(statement)});
        }
    }
    // The models are complete by now, so the references that model returns are not disturbed by a
    // growing vector. The same holds for the skins when the sprites are drawn.
    for (const Statement& statement : statements) {
        if (statement.keyword == "skin") {
            statement.expect_words(2, 2);
            skins.push_back({statement, paint_skin(statement, model(statement.word(1), statement), palette)});
        }
    }
    for (const Statement& statement : statements) {
        if (statement.keyword == "sprite") {
            sprites.push_back({statement, draw_sprite(statement, *this)});
        }
    }
}

const Model& Catalogue::model(std::string_view name, const Statement& where) const {
    return find_entry(models, "model", name, where).thing;
}

const Catalogue::Entry<Skin>& Catalogue::skin(std::string_view name, const Statement& where) const {
    return find_entry(skins, "skin", name, where);
}

std::vector<Product> bake_models(const Inputs& inputs) {
    const Catalogue catalogue(inputs);
    std::vector<Product> products;
    for (const auto& [statement, model] : catalogue.models) {
        products.push_back({model.name + ".glb", statement.place, encode_glb(model)});
    }
    for (const auto& [statement, skin] : catalogue.skins) {
        products.push_back({statement.word(0) + ".png", statement.place, skin.image.to_png()});
        // A skin with a mask makes two files. The second carries the place of the mask statement,
        // so a clash over its name is reported there.
        if (const Statement* mask = statement.child("mask")) {
            products.push_back({mask->word(0) + ".png", mask->place, skin.mask.to_png()});
        }
    }
    for (const auto& [statement, sprite] : catalogue.sprites) {
        products.push_back({statement.word(0) + ".png", statement.place, sprite.to_png()});
    }
    return products;
}

}  // namespace tessalune::media
