#include "tools/harness/media_use.h"

#include "engine/core/files.h"
#include "engine/server/server.h"

namespace tessalune {
namespace {

bool is_model(std::string_view name) {
    return name.ends_with(".b3d") || name.ends_with(".obj") || name.ends_with(".x") || name.ends_with(".glb");
}

bool is_file_of_kind(const std::string& name, std::string_view signature) {
    const std::optional<std::string> bytes = read_file(media_folder() / name);
    return bytes && bytes->starts_with(signature);
}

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

}  // namespace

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
    }
    for (const NodeDef* node : server.content.nodes()) {
        add(*node);
    }
    for (const std::string& name : server.objects.entity_names()) {
        add(*server.objects.make(name)->properties);
    }
}

std::vector<std::string> MediaUse::missing() const {
    std::vector<std::string> absent;
    std::copy_if(names_.begin(), names_.end(), std::back_inserter(absent),
                 [](const std::string& name) { return !exists(name); });
    return absent;
}

}  // namespace tessalune
