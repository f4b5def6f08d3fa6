/*
 * Keeps each joined player's model, textures and animation, and sends the player a change only
 * where something differs. Joining creates the appearance entry that the other methods look up,
 * and leaving erases it. On each step the stranded are released first, then globalstep picks an
 * animation for every player from their keys, and set_animation works out what has to be updated.
 * Models are registered by name, and a player whose model is unknown is shown as a flat sprite.
 */
#include "mods/player_api/player_api.h"

namespace tessalune::player_api {

// Only sit and lay bring an eye height, a box and override_local of their own; the others take the
// first two from the model when it is registered.
ModelAnimations character_animations() {
    return {
        {"stand", {{0, 79}}},
        {"sit", {{81, 160}, 0.8, Box{-0.3, 0, -0.3, 0.3, 1.0, 0.3}, true}},
        {"lay", {{162, 166}, 0.3, Box{-0.6, 0, -0.6, 0.6, 0.3, 0.6}, true}},
        {"walk", {{168, 187}}},
        {"mine", {{189, 198}}},
        {"walk_mine", {{200, 219}}},
    };
}

namespace {

constexpr const char* default_model = "character.b3d";

PlayerModel character() {
    return {.textures = {"character.png"}, .animations = character_animations()};
}

// The order is stand, walk, mine, walk_mine, and a model without one of them gets an empty frame
// range in its place.
LocalAnimation local_animation_of(const PlayerModel& model) {
    const auto frames = [&](std::string_view name) {
        const auto found = model.animations.find(name);
        return found == model.animations.end() ? FrameRange{} : found->second.frames;
    };
    return {frames("stand"), frames("walk"), frames("mine"), frames("walk_mine"), model.animation_speed};
}

void show_as_sprite(Player& player) {
    ObjectProperties& body = player.properties.edit();
    body.visual = Visual::upright_sprite;
    body.textures = {"player.png", "player_back.png"};
    body.visual_size = {1, 2, 1};
    body.collision_box = {-0.3, 0, -0.3, 0.3, 1.75, 0.3};
    body.step_height = 0.6;
    body.eye_height = 1.625;
}

}  // namespace

PlayerApi::PlayerApi(const Services& services) : Package(services) {
    // The default model is registered before the join handler is added, so set_model finds it for
    // the first player. The handlers capture this, so the object must outlive them and stay at its
    // address.
    register_model(default_model, character());

    players.on_join.add([this](Player& player) {
        // The entry has to exist before set_model runs, which would otherwise only warn and
        // return.
        appearances_[player.player_name()] = {};
        player_attached[player.player_name()] = false;
        set_model(player, default_model);
    });
    players.on_die.add([this](Player& player, const HpReason&) { release(player); });
    players.on_leave.add([this](Player& player) {
        release(player);
        appearances_.erase(player.player_name());
        player_attached.erase(player.player_name());
    });
    // The former function is copied into the capture before the member is overwritten; reading it
    // through players at call time would make the lambda call itself without end.
    players.calculate_knockback = [this, ordinary = players.calculate_knockback](Player& player,
                                                                                 const Punch& punch) {
        return is_attached(player.player_name()) ? 0 : ordinary(player, punch);
    };

    globalstep = [this](double) {
        for (Player* player : players.all()) {
            choose_animation(*player);
        }
    };
    schedule.on_step.add([this](double dtime) {
        // This runs first, so choose_animation sees the attachments as they stand after it. The
        // step goes through the globalstep member, so a function assigned there later takes over
        // from the next step.
        release_the_stranded();
        globalstep(dtime);
    });
}

void PlayerApi::register_model(std::string name, PlayerModel model) {
    if (model.animations.empty()) {
        throw Error("the player model {} has no animations", name);
    }
    // Filling the gaps here means every animation of a registered model has an eye height and a
    // box, which set_animation dereferences without a check.
    for (auto& [animation_name, animation] : model.animations) {
        animation.eye_height = animation.eye_height.value_or(model.eye_height);
        animation.collisionbox = animation.collisionbox.value_or(model.collisionbox);
    }
    models_[std::move(name)] = std::move(model);
}

Appearance* PlayerApi::appearance_or_warn(const Player& player, std::string_view operation) {
    const auto found = appearances_.find(player.player_name());
    if (found == appearances_.end()) {
        log.warning("{} called on offline player", operation);
        return nullptr;
    }
    return &found->second;
}

const PlayerModel* PlayerApi::model_of(const Appearance& appearance) const {
    const auto found = models_.find(appearance.model);
    return found == models_.end() ? nullptr : &found->second;
}

const Appearance* PlayerApi::get_animation(const Player& player) {
    return appearance_or_warn(player, "get_animation");
}

void PlayerApi::set_model(Player& player, const std::string& model_name) {
    Appearance* appearance = appearance_or_warn(player, "set_model");
    // Setting the same model again changes nothing, not even the running animation.
    if (!appearance || appearance->model == model_name) {
        return;
    }
    *appearance = {.model = model_name, .textures = appearance->textures};
    // The entry now holds only the model and the player's textures. The forgotten animation makes
    // the set_animation call below apply in full, box and eye height included, even if the old
    // model was standing too.
    const PlayerModel* model = model_of(*appearance);
    if (!model) {
        show_as_sprite(player);
        return;
    }
    ObjectProperties& body = player.properties.edit();
    body.visual = Visual::mesh;
    body.mesh = model_name;
    body.textures = appearance->textures.value_or(model->textures);
    body.visual_size = model->visual_size;
    body.step_height = model->stepheight;
    set_animation(player, "stand");
}

// There is no warning here: at() throws for a player without an entry, and for an unregistered
// model if the player has no textures of their own.
std::vector<std::string> PlayerApi::get_textures(const Player& player) const {
    const Appearance& appearance = appearances_.at(player.player_name());
    return appearance.textures ? *appearance.textures : models_.at(appearance.model).textures;
}

void PlayerApi::set_textures(Player& player, std::optional<std::vector<std::string>> textures) {
    if (Appearance* appearance = appearance_or_warn(player, "set_textures")) {
        // Without textures the model's list is copied into the entry, and an unregistered model
        // makes at() throw.
        appearance->textures = textures ? std::move(*textures) : models_.at(appearance->model).textures;
        player.properties.edit().textures = *appearance->textures;
    }
}

void PlayerApi::set_texture(Player& player, std::size_t index, std::string texture) {
    std::vector<std::string> textures = get_textures(player);
    // The list grows but never shrinks: index 2 on a list of one gives three textures, with an
    // empty string at index 1.
    textures.resize(std::max(textures.size(), index + 1));
    textures[index] = std::move(texture);
    set_textures(player, std::move(textures));
}

void PlayerApi::set_animation(Player& player, std::string_view name, std::optional<double> speed) {
    Appearance* appearance = appearance_or_warn(player, "set_animation");
    const PlayerModel* model = appearance ? model_of(*appearance) : nullptr;
    if (!model || !model->animations.contains(name)) {
        return;
    }
    speed = speed.value_or(model->animation_speed);
    // choose_animation asks on every step, so an unchanged name and speed must end here without
    // sending anything.
    if (appearance->animation == name && appearance->animation_speed == speed) {
        return;
    }
    const ModelAnimation& next = model->animations.find(name)->second;
    // std::exchange stores the new name and hands back the old one, whose animation is needed for
    // the comparisons below. Just after set_model the old name is empty, so there is usually no
    // previous animation and everything is sent.
    const auto found = model->animations.find(std::exchange(appearance->animation, name));
    const ModelAnimation* previous = found == model->animations.end() ? nullptr : &found->second;
    appearance->animation_speed = *speed;

    // Going from walk at speed 30 to walk at 15 compares an animation with itself, so only
    // player.animation is set.
    if (!previous || previous->override_local != next.override_local) {
        player.local_animation.set(next.override_local ? LocalAnimation{.speed = 1}
                                                       : local_animation_of(*model));
    }
    player.animation.set({next.frames, *speed});
    if (!previous || previous->collisionbox != next.collisionbox || previous->eye_height != next.eye_height) {
        ObjectProperties& body = player.properties.edit();
        body.collision_box = *next.collisionbox;
        body.eye_height = *next.eye_height;
    }
}

void PlayerApi::choose_animation(Player& player) {
    // The entry is looked up directly, because appearance_or_warn would log on every step for a
    // player without one.
    const auto appearance = appearances_.find(player.player_name());
    const PlayerModel* model = appearance == appearances_.end() ? nullptr : model_of(appearance->second);
    if (!model || is_attached(player.player_name())) {
        return;
    }
    const Controls keys = player.controls();
    // Sneaking halves the speed, 30 to 15, for walking, mining and standing alike; the dead lie at
    // the model's full speed, as no speed is passed for them.
    const double speed = model->animation_speed / (keys.sneak ? 2 : 1);
    const bool works = keys.dig || keys.place;
    // Death is tested before the keys, so a dead player who holds one down still lies.
    if (player.is_dead()) {
        set_animation(player, "lay");
    } else if (keys.up || keys.down || keys.left || keys.right) {
        set_animation(player, works ? "walk_mine" : "walk", speed);
    } else {
        set_animation(player, works ? "mine" : "stand", speed);
    }
}

}  // namespace tessalune::player_api
