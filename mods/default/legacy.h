// The older names of things that have moved, for packages that were written against them.
// New code uses what each one forwards to.
#pragma once

#include "mods/default/default.h"
#include "mods/player_api/player_api.h"

namespace tessalune::default_ {

class Legacy : Services {
public:
    /// Throws Error unless `player_api` has loaded.
    explicit Legacy(Default& base);

    /// Sets the group `falling_node`. Only during start-up.
    void register_falling_node(std::string_view nodename);
    /// Sets the node and lets it fall.
    void spawn_falling_node(Pos pos, std::string_view nodename);
    std::optional<Pos> intersects_protection(const Area& area, const std::string& player_name,
                                             int interval) const;

    const int WATER_VISC, LAVA_VISC;
    const Form gui_suvival_form = gui_survival_form();
    /// The form prefix has taken over their work, and they are empty.
    const Form gui_bg, gui_bg_img, gui_slots;

    const std::map<std::string, player_api::PlayerModel, std::less<>>& registered_player_models;
    std::map<std::string, bool, std::less<>>& player_attached;
    const std::function<void(std::string, player_api::PlayerModel)> player_register_model;
    const std::function<const player_api::Appearance*(const Player&)> player_get_animation;
    const std::function<void(Player&, const std::string&)> player_set_model;
    const std::function<void(Player&, std::optional<std::vector<std::string>>)> player_set_textures;
    const std::function<void(Player&, std::string_view, std::optional<double>)> player_set_animation;
    const std::function<void(const std::string&, const ChestKind&)> register_chest;

private:
    Legacy(Default& base, player_api::PlayerApi& bodies);
};

}  // namespace tessalune::default_
