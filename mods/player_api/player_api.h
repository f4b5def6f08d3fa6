// Gives every player a body: models, their named animations, and the choice of animation at each step.
// It also seats players, for beds, benches, boats, carts and mounts alike.
#pragma once

#include <map>
#include <optional>

#include "engine/server/package.h"

namespace tessalune::player_api {

struct ModelAnimation {
    FrameRange frames;
    /// If absent, the model's.
    std::optional<double> eye_height;
    std::optional<Box> collisionbox;
    /// Whether the player's own client stops choosing animations while this one runs.
    bool override_local = false;
};

using ModelAnimations = std::map<std::string, ModelAnimation, std::less<>>;

/// The animations of the plain character model, which the models built on it keep at the same frames.
ModelAnimations character_animations();

struct PlayerModel {
    double animation_speed = 30;
    std::vector<std::string> textures;
    ModelAnimations animations;
    Vec3 visual_size = {1, 1, 1};
    Box collisionbox = {-0.3, 0, -0.3, 0.3, 1.7, 0.3};
    double stepheight = 0.6;
    double eye_height = 1.47;
};

/// What has last been set for a player.
struct Appearance {
    std::string model;
    /// If absent, the model's.
    std::optional<std::vector<std::string>> textures;
    std::string animation;
    double animation_speed = 0;
};

struct Seat {
    /// What carries the player. Without one they are pinned where they are.
    ObjectRef vehicle;
    std::string bone;
    BonePose pose;
    EyeOffset eye_offset;
    std::string animation = "sit";
    std::optional<double> animation_speed;
    /// The rider's visual size while seated; if absent, it stays as it is.
    std::optional<Vec3> visual_size;
    /// Whether others can point at the rider, and so punch them, while seated.
    bool pointable = true;
    /// Called once the player is free again, however that came about.
    std::function<void(Player&)> on_release;
};

class PlayerApi : public Package {
public:
    explicit PlayerApi(const Services& services);

    /// Throws Error for a model without animations.
    void register_model(std::string name, PlayerModel model);
    const std::map<std::string, PlayerModel, std::less<>>& registered_models() const { return models_; }

    // For a player who has left, these four log a warning and do nothing.
    const Appearance* get_animation(const Player& player);
    /// A name that is not registered gives a flat sprite.
    void set_model(Player& player, const std::string& model_name);
    /// Nothing means the model's own.
    void set_textures(Player& player, std::optional<std::vector<std::string>> textures);
    /// Cheap to call at every step. A name that the model lacks is ignored.
    void set_animation(Player& player, std::string_view name, std::optional<double> speed = {});

    std::vector<std::string> get_textures(const Player& player) const;
    /// `index` counts from 0.
    void set_texture(Player& player, std::size_t index, std::string texture);

    /// Frees the player from any other seat first. They come free by themselves when they die or leave, when
    /// their vehicle goes, or, without one, when something moves them away from where they are held, as a
    /// teleport does.
    void seat(Player& player, const Seat& seat);
    /// Stands the player up where they are. Does nothing if they are not seated.
    void release(Player& player);
    bool is_attached(std::string_view player_name) const;
    /// Where a player who gets up from the node at `pos` can stand and walk away: a free cell beside it with
    /// ground under it, the nearest to the player first, then one without ground, then the node's top.
    /// Nothing if every one of them is taken.
    std::optional<Vec3> room_to_stand(const Player& player, Pos pos) const;
    /// Whether the player's body fits with its feet at `feet`: in loaded nodes, clear of every obstacle and
    /// of what hurts, like fire and lava.
    bool has_room(const Player& player, Vec3 feet) const;

    /// By name. An attached player's animation is left alone, and they get no knockback. Seating sets it.
    std::map<std::string, bool, std::less<>> player_attached;
    /// Chooses every free player's animation. Packages may replace it.
    std::function<void(double dtime)> globalstep;

private:
    struct Seated {
        Seat seat;
        PhysicsOverride physics_before;
        Vec3 visual_size_before;
        bool pointable_before = true;
        /// Where a player without a vehicle was held at the first step after seating.
        std::optional<Vec3> pinned_at;
    };

    Appearance* appearance_or_warn(const Player& player, std::string_view operation);
    const PlayerModel* model_of(const Appearance& appearance) const;
    void choose_animation(Player& player);
    void release_the_stranded();

    std::map<std::string, PlayerModel, std::less<>> models_;
    std::map<std::string, Appearance, std::less<>> appearances_;
    std::map<std::string, Seated, std::less<>> seated_;
};

}  // namespace tessalune::player_api
