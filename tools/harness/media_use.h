// Which images, models and sounds the game asks for, and whether they are there; and which bones and frames
// of its models.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/scene/appearance.h"

namespace tessalune {

class Object;
class Server;
class SimulatedPlayer;

class MediaUse {
public:
    /// Notes every image and model that is named in a texture with modifiers, or in a form.
    void add_text(std::string_view text);
    void add_sound(const std::string& name);
    void add(const ObjectProperties& properties);
    /// All that the registered items, nodes and entities refer to.
    void add_definitions(const Server& server);
    /// What the object is sent to players with: the frames its model plays, the bones it overrides, and the
    /// bone of its parent's model that it hangs on.
    void add_pose(const Object& object);
    /// The sounds and particle images that the player has been sent.
    void add_effects(const SimulatedPlayer& player);

    const std::set<std::string>& names() const { return names_; }
    /// The names for which the media folder has no file of the right kind, then each bone and frame range
    /// that its model lacks, as "MODEL: bone NAME" or "MODEL: frames FIRST-LAST".
    std::vector<std::string> missing() const;

    /// What has been asked of a model.
    struct ModelUse {
        std::set<std::string> bones;
        /// First and last, the lower first.
        std::set<std::pair<double, double>> frames;
    };
    /// By the model's file; "" gathers the bones asked of parents that are no mesh.
    const std::map<std::string, ModelUse>& models() const { return model_uses_; }

private:
    void add(const NodeDef& node);

    std::set<std::string> names_;
    std::map<std::string, ModelUse> model_uses_;
};

}  // namespace tessalune
