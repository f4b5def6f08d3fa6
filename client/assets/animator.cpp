/*
 * Moves an object's frame number along with time and keeps a fading share of the frame where the
 * last range stopped, which pose() blends in once advance() has updated both.
 */
#include "client/assets/animator.h"

namespace tessalune::client {

void Animator::advance(const Animation& animation, double seconds) {
    const auto [first, last] = std::minmax(animation.frames.first, animation.frames.last);
    if (!playing_ || playing_->frames != animation.frames || playing_->loop != animation.loop) {
        // Of two that were still blending, the one that showed more is faded from.
        previous_frame_ = previous_share_ > 0.5 ? previous_frame_ : frame_;
        previous_share_ = playing_ ? 1 : 0;
        frame_ = animation.speed < 0 ? last : first;
    }
    playing_ = animation;
    previous_share_ = animation.blend > 0 ? std::max(previous_share_ - seconds / animation.blend, 0.0) : 0;
    frame_ += animation.speed * seconds;
    if (animation.loop && last > first) {
        // Wraps in both directions: in a range of 10 to 20, frame 23 gives floor(1.3) = 1 and
        // becomes 13, and frame 8 gives -1 and becomes 18.
        frame_ -= std::floor((frame_ - first) / (last - first)) * (last - first);
    }
    frame_ = std::isfinite(frame_) ? std::clamp(frame_, first, last) : first;
}

Pose Animator::pose(const Model& model) const {
    Pose pose = pose_at(model, frame_);
    if (previous_share_ > 0) {
        blend_pose(pose, pose_at(model, previous_frame_), glm::smoothstep(0.f, 1.f, float(previous_share_)));
    }
    return pose;
}

}  // namespace tessalune::client
