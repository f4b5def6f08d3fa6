// Skins that players put together from layers: a body, eyes, a mouth, hair, a top, a bottom, footwear and
// headwear, some of them in a colour of the player's choice, or one of two ready-made templates. The layers
// are listed in media/list.json. The editor opens with the command "skin" and from the inventory's tabs.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>

#include "engine/server/package.h"
#include "mods/common/armour.h"
#include "mods/edit_skin/inventories.h"

namespace tessalune::player_api {
class PlayerApi;
}

namespace tessalune::edit_skin {

/// In the order in which they are laid over each other.
enum class Layer { base, footwear, eye, mouth, bottom, top, hair, headwear };
constexpr std::size_t layer_count = 8;
constexpr std::array<std::string_view, layer_count> item_names = {"base",   "footwear", "eye",  "mouth",
                                                                  "bottom", "top",      "hair", "headwear"};
/// A colour with its opacity, 0xaarrggbb.
using SkinColor = std::uint32_t;

/// One entry of list.json.
struct SkinItem {
    std::string type;
    std::string texture = "blank.png";
    /// What the layer's colour tints. Every body has one.
    std::string mask;
    bool orvik = false, vessra = false;
    bool restricted_to_admin = false;
    /// If not empty, only they see it.
    std::vector<std::string> for_player;
    /// Degrees about x and y.
    std::optional<Vec2> preview_rotation;
};

/// A player's skin.
struct Skin {
    /// By layer; empty or "blank.png" wears nothing there.
    std::array<std::string, layer_count> textures;
    /// Only the body, hair, top and bottom take a colour.
    std::array<std::optional<SkinColor>, layer_count> colors;

    const std::string& texture(Layer layer) const { return textures[static_cast<std::size_t>(layer)]; }
    std::string& texture(Layer layer) { return textures[static_cast<std::size_t>(layer)]; }
    const std::optional<SkinColor>& color(Layer layer) const {
        return colors[static_cast<std::size_t>(layer)];
    }
    std::optional<SkinColor>& color(Layer layer) { return colors[static_cast<std::size_t>(layer)]; }
    bool operator==(const Skin&) const = default;
};

std::optional<Layer> layer_named(std::string_view name);
/// The mask in the colour, as a group in the texture language.
std::string tinted(std::string_view mask, SkinColor color);

/// How the player metadata keeps a skin.
Value skin_to_value(const Skin& skin);
/// Nothing if the text is no skin.
std::optional<Skin> skin_from_value(const Value& value);

/// Where one online player is in the editor.
struct EditorState {
    std::string active_tab = "template";
    /// Counts from 1.
    int page_num = 1;
    bool has_admin_priv = false;
    /// The items of each layer that the player may choose, made when first needed.
    std::map<Layer, std::vector<std::string>> filtered;
    std::optional<Schedule::Job> form_send_job;
};

class EditSkin : public Package {
public:
    static constexpr std::string_view form_name = "edit_skin:edit_skin";
    static constexpr std::string_view meta_key = "edit_skin:skin";
    static constexpr std::string_view admin_privilege = "edit_skin_admin";
    static constexpr int items_per_page = 16;

    explicit EditSkin(const Services& services);

    /// Throws Error for an unknown type.
    void register_item(const SkinItem& item);
    /// Writes the player's skin to their metadata.
    void save(Player& player);
    /// The texture of the skin on the player's model; "blank.png" for none.
    std::string compile_skin(const std::optional<Skin>& skin) const;
    /// Dresses the player in their skin, and gives them the hand that goes with it.
    void update_player_skin(Player& player);
    void show_formspec(Player& player);
    /// The items of the active tab that the player may see.
    /// Keeps them for the editor, which asks again only when the player's privileges change.
    std::vector<std::string> filter_active_tab(Player& player);
    void register_on_set_skin(std::function<void(Player&)> run) {
        registered_on_set_skins.push_back(std::move(run));
    }

    /// The name of the hand node for a body in a colour.
    static std::string hand_name(std::string_view base, SkinColor color);

    /// The tabs in the editor, and their captions.
    const std::vector<std::string> tab_names = {"template", "base", "headwear", "hair",    "eye",
                                                "mouth",    "top",  "bottom",   "footwear"};
    std::vector<std::string> tab_descriptions;

    /// By layer, in the order of list.json.
    std::array<std::vector<std::string>, layer_count> items;
    std::map<std::string, std::string, std::less<>> masks;
    std::map<std::string, Vec2, std::less<>> preview_rotations;
    std::set<std::string, std::less<>> restricted_to_admin;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> restricted_to_player;
    Skin orvik, vessra;
    /// So few, that one hand node for each body in each of them is made at load.
    static constexpr std::array<SkinColor, 3> base_color = {0xffeeb592, 0xffb47a57, 0xff8d471d};
    static constexpr std::array<SkinColor, 15> color = {
        0xff613915, 0xff97491b, 0xffb17050, 0xffe2bc7b, 0xff706662, 0xff151515, 0xffc21c1c, 0xff178c32,
        0xffae2ad3, 0xffebe8e4, 0xffe3dd26, 0xff449acc, 0xff124d87, 0xfffc0eb3, 0xffd0672a,
    };

    /// Of the players online.
    std::map<std::string, Skin, std::less<>> player_skins;
    std::map<std::string, EditorState, std::less<>> player_formspecs;
    std::vector<std::function<void(Player&)>> registered_on_set_skins;

private:
    void load_list();
    void register_hands();
    void fit_into_inventories();
    void adapt_to_armour();
    void on_join(Player& player);
    void on_leave(Player& player);
    bool receive_fields(Player& player, const std::string& form, const Fields& fields);
    void change_color(Player& player, Layer layer, SkinColor color);

    Form template_tab(Player& player) const;
    Form layer_tab(Player& player, Layer layer);
    const std::vector<std::string>& visible_items(Player& player, Layer layer);
    Form palette(const Skin& skin, Layer layer) const;
    std::string preview_texture(const Skin& skin, Layer layer, const std::string& item) const;

    player_api::PlayerApi& player_api_;
    Armour* armour_ = nullptr;
    TabbedInventory* tabbed_inventory_ = nullptr;
    InventoryPlus* inventory_plus_ = nullptr;
};

}  // namespace tessalune::edit_skin
