// What the two mouse buttons do in the world: digging, punching, using and placing. The outcome is shown
// at once, and the server corrects it if it decides otherwise.
#pragma once

#include <functional>
#include <optional>

#include "client/game/land.h"
#include "client/render/frame.h"
#include "client/window/input.h"

namespace tessalune::client {

class Hands {
public:
    /// What is heard and seen of the work.
    struct Feedback {
        std::function<void(const SoundSpec& sound, Pos pos)> sound;
        std::function<void(Pos pos, Voxel voxel, bool dug)> crumbs;
    };

    /// The player, in this frame.
    struct Situation {
        MouseButton left, right;
        message::Aim aim;
        ItemStack wielded, hand;
        /// The feet, and the body in the world's coordinates.
        Vec3 position;
        Box body;
        bool sneaks = false;
    };

    Hands(Land& land, Sender send, Feedback feedback)
        : land_(land),
          content_(land.map().content()),
          send_(std::move(send)),
          feedback_(std::move(feedback)) {}

    void act(const Situation& now, double seconds);

    std::optional<Crack> crack() const;
    bool is_swinging() const { return swinging_; }

private:
    struct Dig {
        Pos pos;
        ContentId node;
        std::string tool;
        /// Absent if the tool cannot dig the node.
        std::optional<DigParams> params;
        /// Seconds since the start, and the time of the next blow.
        double spent = 0, next_blow = 0;
    };

    void use_left(const Situation& now, double seconds);
    void dig(const Situation& now, double seconds);
    void use_right(const Situation& now);
    /// The node that a right click should place; null if the click does something else.
    const NodeDef* node_to_place(const Situation& now) const;
    bool is_in_the_way(const Box& body, Pos pos, Node node) const;

    Land& land_;
    const Content& content_;
    Sender send_;
    Feedback feedback_;
    std::optional<Dig> dig_;
    /// Seconds until a button that is held acts again.
    double left_pause_ = 0, right_pause_ = 0;
    bool keeps_placing_ = false;
    bool swinging_ = false;
};

}  // namespace tessalune::client
