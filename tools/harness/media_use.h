// Which images, models and sounds the game asks for, and whether they are there.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/scene/appearance.h"

namespace tessalune {

class Server;

class MediaUse {
public:
    /// Notes every image and model that is named in a texture with modifiers, or in a form.
    void add_text(std::string_view text);
    void add_sound(const std::string& name);
    void add(const ObjectProperties& properties);
    /// All that the registered items, nodes and entities refer to.
    void add_definitions(const Server& server);

    const std::set<std::string>& names() const { return names_; }
    /// The names for which the media folder has no file of the right kind.
    std::vector<std::string> missing() const;

private:
    void add(const NodeDef& node);

    std::set<std::string> names_;
};

}  // namespace tessalune
