// Everything that the *.models sources of all packages describe: models, their skins, and flat pictures of
// them.
#pragma once

#include <string_view>
#include <vector>

#include "tools/media/kind.h"
#include "tools/media/models/model.h"
#include "tools/media/models/skin.h"

namespace tessalune::media {

struct Catalogue {
    // Each keeps its statement, with every `use` replaced by the lines that it stands for.
    template <class Thing>
    struct Entry {
        Statement statement;
        Thing thing;
    };

    explicit Catalogue(const Inputs& inputs);

    // These fail at `where` when there is none of that name.
    const Model& model(std::string_view name, const Statement& where) const;
    const Entry<Skin>& skin(std::string_view name, const Statement& where) const;

    Palette palette;
    std::vector<Entry<Model>> models;
    std::vector<Entry<Skin>> skins;
    std::vector<Entry<Image>> sprites;
};

std::vector<Product> bake_models(const Inputs& inputs);

}  // namespace tessalune::media
