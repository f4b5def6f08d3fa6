/*
 * Gathers the media that definitions, posed objects and players' effects name, and tells which of
 * it the media folder cannot supply. The `add` methods fill two stores: plain names of images,
 * models and sounds, and, for each baked model, the bones and frame ranges asked of it. `missing`
 * then compares both with the files on disk. Gathering reads no media file, so the calls may come
 * in any order as long as they precede `missing`.
 */
#include "tools/harness/media_use.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstring>

#include "engine/core/files.h"
#include "engine/core/text.h"
#include "engine/core/value.h"
#include "engine/server/server.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {
namespace {

bool is_model(std::string_view name) {
    return name.ends_with(".b3d") || name.ends_with(".obj") || name.ends_with(".x") || name.ends_with(".glb");
}

// Compares the first bytes, so a file of another kind under the right name counts as missing, as
// does one that cannot be read.
bool is_file_of_kind(const std::string& name, std::string_view signature) {
    const std::optional<std::string> bytes = read_file(media_folder() / name);
    return bytes && bytes->starts_with(signature);
}

// The ending decides the kind, and a name without a known one is taken for a sound. Models are
// looked for in baked form, so "chest.b3d" needs "chest.glb". A sound "door" is found as
// "door.wav" or "door.1.wav", or either with ".ogg"; the first of a numbered set is enough.
bool exists(const std::string& name) {
    if (name.ends_with(".png")) {
        return is_file_of_kind(name, "\x89PNG");
    }
    if (is_model(name)) {
        return is_file_of_kind(name.substr(0, name.rfind('.')) + ".glb", "glTF");
    }
    return is_file_of_kind(name + ".wav", "RIFF") || is_file_of_kind(name + ".1.wav", "RIFF") ||
           is_file_of_kind(name + ".ogg", "OggS") || is_file_of_kind(name + ".1.ogg", "OggS");
}

std::string model_file(std::string_view name) {
    return std::string(name.substr(0, name.rfind('.'))) + ".glb";
}

/// The bones and clips of a baked model, whose JSON chunk comes first.
struct ModelParts {
    std::set<std::string, std::less<>> bones;
    std::vector<std::pair<double, double>> clips;
};

// A binary glTF file has a 12-byte header, then the first chunk's length at byte 12, its type at
// 16 and its data at 20. The size is tested before the type is read, as `substr` throws when it
// starts past the end. A length beyond the end of the file is cut to what is there, and the parser
// judges the rest.
std::optional<ModelParts> read_model_parts(const std::string& file) {
    const std::optional<std::string> bytes = read_file(media_folder() / file);
    constexpr std::size_t json_start = 20;
    if (!bytes || bytes->size() < json_start || !bytes->starts_with("glTF") ||
        bytes->substr(16, 4) != "JSON") {
        return {};
    }
    std::uint32_t json_length = 0;
    std::memcpy(&json_length, bytes->data() + 12, sizeof json_length);
    const std::optional<Value> json = parse_json(std::string_view(*bytes).substr(json_start, json_length));
    if (!json) {
        return {};
    }
    ModelParts parts;
    // Every named node counts as a bone, whether or not a skin uses it. A nameless one adds the
    // empty name.
    for (const Value& node : (*json)["nodes"].items()) {
        parts.bones.insert(node["name"].text_or(""));
    }
    for (const auto& [name, range] : (*json)["extras"]["clips"].entries()) {
        // A clip is taken only if it has exactly two ends; others are passed over.
        if (const Value::List& ends = range.items(); ends.size() == 2) {
            parts.clips.emplace_back(ends[0].number_or(0), ends[1].number_or(0));
        }
    }
    return parts;
}

// The whole range must fit in a single clip: with clips 0-20 and 20-40, frames 10-30 lie in
// neither. The slack absorbs rounding in the stored ends. A model without clips accepts no range.
bool lies_in_a_clip(std::pair<double, double> frames, const ModelParts& model) {
    constexpr double slack = 1e-6;
    return std::ranges::any_of(model.clips, [&](std::pair<double, double> clip) {
        return clip.first - slack <= frames.first && frames.second <= clip.second + slack;
    });
}

std::string frames_text(std::pair<double, double> frames) {
    return fmt::format("{}-{}", frames.first, frames.second);
}

}  // namespace

// Finds file names inside texture modifiers by turning each character that cannot belong to one
// into a space: "a.png^[colorize:#ff0000" leaves "a.png", "colorize" and "ff0000", of which the
// first is kept. Words without an image or model ending are dropped, which is why sounds go
// through `add_sound`.
void MediaUse::add_text(std::string_view text) {
    std::string words(text);
    std::replace_if(
        words.begin(), words.end(),
        [](unsigned char letter) {
            return !std::isalnum(letter) && letter != '_' && letter != '-' && letter != '.';
        },
        ' ');
    for (std::string& word : split_words(words)) {
        if (word.ends_with(".png") || is_model(word)) {
            names_.insert(std::move(word));
        }
    }
}

void MediaUse::add_sound(const std::string& name) {
    if (!name.empty()) {
        names_.insert(name);
    }
}

void MediaUse::add(const ObjectProperties& properties) {
    add_text(properties.mesh);
    add_text(join(properties.textures, " "));
    add_text(properties.texture_modifier);
}

void MediaUse::add(const NodeDef& node) {
    add_text(node.mesh);
    for (const auto* tiles : {&node.tiles, &node.special_tiles}) {
        for (const Tile& tile : *tiles) {
            add_text(tile.image);
        }
    }
    for (const auto& sound : {node.sounds.footstep, node.sounds.dig, node.sounds.dug, node.sounds.place}) {
        add_sound(sound.value_or(SoundSpec{}).name);
    }
}

void MediaUse::add_definitions(const Server& server) {
    for (const ItemDef* item : server.content.items()) {
        add_text(join({item->inventory_image, item->inventory_overlay, item->wield_image, item->wield_overlay,
                       item->palette},
                      " "));
        add_sound(item->break_sound.name);
        add_sound(item->use_sound.name);
    }
    for (const NodeDef* node : server.content.nodes()) {
        add(*node);
    }
    for (const std::string& name : server.objects.entity_names()) {
        // An entity's properties are read from an object made for the purpose, which lasts until
        // the end of this statement.
        add(*server.objects.make(name)->properties);
    }
}

void MediaUse::add_pose(const Object& object) {
    const ObjectProperties& properties = *object.properties;
    const bool is_mesh = properties.visual == Visual::mesh && !properties.mesh.empty();
    if (is_mesh) {
        // Makes the entry even if no bone or frame follows, so `missing` still reports a mesh
        // whose model cannot be read.
        ModelUse& use = model_uses_[model_file(properties.mesh)];
        const FrameRange& frames = object.animation->frames;
        // A range equal to the default one counts as no animation and is not checked.
        if (!(frames == FrameRange{})) {
            // Puts the lower frame first, as `lies_in_a_clip` expects: a clip played from 40 to 20
            // is kept as 20-40.
            use.frames.insert(std::minmax(frames.first, frames.last));
        }
        for (const auto& [bone, pose] : *object.bone_overrides) {
            use.bones.insert(bone);
        }
    }
    const Object* parent = object.parent().get();
    const std::string& bone = object.attachment().bone;
    if (parent && !bone.empty()) {
        const ObjectProperties& carrier = *parent->properties;
        // The bone belongs to the model of the carrier, not of the attached object. A carrier that
        // is no mesh goes under the empty name, which `missing` reports as having no bones.
        model_uses_[carrier.visual == Visual::mesh ? model_file(carrier.mesh) : std::string()].bones.insert(
            bone);
    }
}

void MediaUse::add_effects(const SimulatedPlayer& player) {
    for (const std::string& sound : player.sounds) {
        add_sound(sound);
    }
    for (const Particles& particles : player.particles) {
        add_text(particles.texture);
        for (const ParticleTexture& texture : particles.texture_pool) {
            add_text(texture.image);
        }
    }
}

std::vector<std::string> MediaUse::missing() const {
    std::vector<std::string> absent;
    std::copy_if(names_.begin(), names_.end(), std::back_inserter(absent),
                 [](const std::string& name) { return !exists(name); });
    for (const auto& [file, use] : model_uses_) {
        const std::optional<ModelParts> model = file.empty() ? std::nullopt : read_model_parts(file);
        const std::string shown = file.empty() ? "an object that is no mesh" : file;
        if (!model) {
            // One line stands for the whole model; without its parts, each bone and range would be
            // reported too.
            absent.push_back(fmt::format("{}: no model with bones", shown));
            continue;
        }
        for (const std::string& bone : use.bones) {
            if (!model->bones.contains(bone)) {
                absent.push_back(fmt::format("{}: bone {}", shown, bone));
            }
        }
        for (const auto& frames : use.frames) {
            if (!lies_in_a_clip(frames, *model)) {
                absent.push_back(fmt::format("{}: frames {}", shown, frames_text(frames)));
            }
        }
    }
    return absent;
}

}  // namespace tessalune
