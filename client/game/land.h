// The blocks that the server has sent, with the player's own digging and placing laid on top until it has
// answered them. Whoever draws the land is told of every change.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "client/game/sender.h"
#include "engine/map/map.h"

namespace tessalune::client {

class Land {
public:
    struct Watcher {
        std::function<void(Pos)> block_changed, node_changed, block_dropped;
    };

    Land(const Content& content, Watcher watcher) : map_(content), watcher_(std::move(watcher)) {}

    const Map& map() const { return map_; }
    /// Null for a node without text or form.
    const message::NodeNote* note(Pos pos) const;

    /// Shows the node at once, in a light guessed from its neighbours.
    void foresee(MessageNumber number, Pos pos, Node node);

    void receive(const message::BlockData& data);
    void receive(const message::BlockNotes& notes);
    void receive(const message::ForgetBlocks& forgotten);
    void receive(const message::Handled& handled);

private:
    struct OpenEdit {
        MessageNumber number;
        Pos pos;
        Voxel voxel;
    };

    std::uint8_t guess_light(Pos pos, const NodeDef& def) const;
    void report_changes(Pos pos, const Block& before, const Block& after) const;

    Map map_;
    Watcher watcher_;
    std::unordered_map<Pos, std::vector<message::NodeNote>> notes_;
    std::vector<OpenEdit> open_edits_;
};

}  // namespace tessalune::client
