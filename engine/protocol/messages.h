// All that a client and a server say to each other. Messages arrive in order, and none is lost.
//
// A stay begins with Hello, Challenge and Proof, which the client's Connection sees to. Then come
// Definitions, Welcome and Placed, and after them whatever changes, once a step.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/forms/parser.h"
#include "engine/map/block.h"
#include "engine/scene/effects.h"
#include "engine/scene/hud.h"
#include "engine/scene/movement.h"
#include "engine/scene/sky.h"

namespace tessalune {

/// Grows with every change to a message, or to the media that both sides must have.
constexpr int protocol_version = 3;
constexpr std::uint16_t default_port = 28470;

using PublicKey = std::array<std::uint8_t, 32>;
using Nonce = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

namespace message {

// From the client: logging in.

/// Stays first, with `version` first in it, so that any two versions can tell each other apart.
struct Hello {
    int version = protocol_version;
    std::string name, language;
    PublicKey key{};
    Nonce nonce{};
};
struct Proof {
    Signature signature{};
};

// From the client: playing.

/// In nodes. The server may grant less.
struct SetViewRange {
    int range = 0;
};
/// Send one each step, one on landing, and one before any click whose keys or aim matter.
struct Move {
    Vec3 position, velocity;
    double yaw = 0, pitch = 0;
    Controls controls;
};
/// Answers Placed: the moves from here on start from the new place. Connection sends it.
struct Arrived {};
struct SelectSlot {
    int slot = 0;
};

/// A PointedThing, with the object by its id.
struct Aim {
    PointedThing::Type type = PointedThing::Type::nothing;
    Pos under, above;
    Vec3 point;
    ObjectId object = 0;
};
/// Uses the wielded item or punches. On a node it also starts the clock of a dig.
struct LeftClick {
    Aim aim;
};
struct RightClick {
    Aim aim;
};
/// Finishes the dig that the last LeftClick began.
struct Dig {
    Pos pos;
};

/// A count of 0 is the whole stack.
struct MoveItems {
    ListAddress from;
    int from_slot = 0;
    ListAddress to;
    /// If absent, wherever there is room.
    std::optional<int> to_slot;
    int count = 0;
};
struct DropItems {
    ListAddress from;
    int slot = 0;
    int count = 0;
};
/// The inventory form has the empty name.
struct SubmitForm {
    std::string name;
    Fields fields;
};
struct Respawn {};

/// In either direction. From a client, "/" starts a command.
struct Chat {
    std::string line;
};

// From the server: logging in and out.

/// Stays first, like Hello.
struct Goodbye {
    std::string reason;
};
struct Challenge {
    PublicKey key{};
    Nonce nonce{};
    /// Shows that the server holds its key.
    Signature signature{};
};
/// See `make_content`. Of a definition's callbacks only `on_use`, `on_place`, `on_secondary_use` and
/// `on_rightclick` travel, as functions that do nothing: a client asks whether they are there.
struct Definitions {
    std::vector<std::string> node_names;
    std::vector<std::variant<ItemDef, NodeDef>> items;
    std::map<std::string, std::string, std::less<>> aliases;
};
struct Welcome {
    /// The player's own object, which is described like any other. Its motion is sent only once.
    ObjectId player = 0;
    bool damage_enabled = true;
};

// From the server: the land.

/// A new block, or one that has changed. Rock that cannot be seen is not sent.
struct BlockData {
    Pos pos;
    Block block;
};
struct NodeNote {
    Pos pos;
    std::string infotext;
    /// A right click opens it, and places nothing.
    bool has_form = false;

    bool operator==(const NodeNote&) const = default;
};
/// Replaces all the notes of one block.
struct BlockNotes {
    Pos block;
    std::vector<NodeNote> notes;
};
/// Their notes go with them.
struct ForgetBlocks {
    std::vector<Pos> blocks;
};
/// Sent when it changes.
struct ViewStatus {
    /// The range that was granted, in nodes.
    int range = 0;
    /// Whether all that can be seen from `center`, a block, has been sent.
    bool complete = false;
    Pos center;

    bool operator==(const ViewStatus&) const = default;
};
struct TimeOfDay {
    double time = 0.5;
    /// Days a second.
    double speed = 0;
};

// From the server: objects.

/// Only what has changed is present; for an object that is new to the client, all of it.
struct ObjectUpdate {
    ObjectId id = 0;
    /// Empty for an entity.
    std::optional<std::string> player_name;
    std::optional<Vec3> position, velocity, rotation;
    /// Whether to jump to the position instead of gliding there.
    bool jumped = false;
    bool hurt = false;
    std::optional<ObjectProperties> properties;
    std::optional<Animation> animation;
    std::optional<std::map<std::string, BonePose, std::less<>>> bone_overrides;
    /// With the parent 0, none. A parent may come later in the same step.
    std::optional<Attachment> attachment;
};
struct RemoveObjects {
    std::vector<ObjectId> ids;
};

// From the server: the player. Hud, Sky and the other structs of the scene are messages as they stand.

struct Placed {
    Vec3 position;
};
struct Turned {
    double yaw = 0, pitch = 0;
};
/// To be added to the player's velocity.
struct Pushed {
    Vec3 velocity;
};
/// With no health the player is dead, until they send Respawn.
struct Vitals {
    int hp = 0, breath = 0;

    bool operator==(const Vitals&) const = default;
};
struct HeldPrivileges {
    std::set<std::string, std::less<>> names;
};
/// The client's first `count` messages have had their effect, and the true state of every block and list
/// that they touched follows. Predictions made for later messages are still open.
struct Handled {
    std::uint64_t count = 0;
};

/// One of the player's own lists, or one that a form shows, under the address that the form gives it.
/// Without stacks, the list is gone or out of sight.
struct ListContents {
    ListAddress address;
    std::vector<ItemStack> stacks;
};
struct InventoryForm {
    std::string text;
};
struct FormPrefix {
    std::string text;
};
/// Opens a form, or brings the open one of that name up to date.
struct ShowForm {
    std::string name, text;
};
/// Not about the inventory form.
struct CloseForm {};

// From the server: effects.

struct PlaySound {
    EffectId id = 0;
    SoundSpec sound;
    SoundParams params;
};
struct FadeSound {
    EffectId id = 0;
    double rate = 0, gain = 0;
};
struct StopSound {
    EffectId id = 0;
};
struct AddParticles {
    EffectId id = 0;
    Particles particles;
};
struct DeleteParticles {
    EffectId id = 0;
};

using FromClient = std::variant<Hello, Proof, SetViewRange, Move, Arrived, SelectSlot, LeftClick, RightClick,
                                Dig, MoveItems, DropItems, SubmitForm, Respawn, Chat>;

using FromServer =
    std::variant<Goodbye, Challenge, Definitions, Welcome, BlockData, BlockNotes, ForgetBlocks, ViewStatus,
                 TimeOfDay, ObjectUpdate, RemoveObjects, Placed, Turned, Pushed, Vitals, HeldPrivileges,
                 Handled, ListContents, InventoryForm, FormPrefix, ShowForm, CloseForm, Chat, PlaySound,
                 FadeSound, StopSound, AddParticles, DeleteParticles, Hud, Sky, Sun, Moon, Stars, Clouds,
                 Lighting, PhysicsOverride, EyeOffset, LocalAnimation>;

}  // namespace message

using ClientMessage = message::FromClient;
using ServerMessage = message::FromServer;

}  // namespace tessalune
