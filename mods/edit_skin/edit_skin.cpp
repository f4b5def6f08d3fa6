/*
 * Keeps one skin for each player online and turns it into what others see: a single texture text
 * for the model and a matching hand node. The constructor first reads list.json into tables keyed
 * by texture name, then makes the hands from them, and last hooks up the events, the command and
 * whichever inventory and armour packages are present. On joining, a player's skin comes from
 * their metadata or from one of the two templates; the editor changes it in player_skins, and
 * update_player_skin carries each change to the model. Leaving drops the player's entries here,
 * while the metadata stays.
 */
#include "mods/edit_skin/edit_skin.h"

#include <algorithm>

#include "engine/core/files.h"
#include "mods/player_api/player_api.h"
#include "mods/tabrel/tabrel.h"

namespace tessalune::edit_skin {
namespace {

constexpr std::string_view blank = "blank.png";
/// The tints of the layers that take one.
constexpr Layer tinted_layers[] = {Layer::base, Layer::hair, Layer::top, Layer::bottom};
constexpr std::size_t list_size_limit = 1 << 20;

std::size_t index(Layer layer) {
    return static_cast<std::size_t>(layer);
}

// The key that stands beside the layer's own in a stored skin, such as "hair_color" beside "hair".
std::string color_key(Layer layer) {
    return fmt::format("{}_color", item_names[index(layer)]);
}

bool takes_color(Layer layer) {
    return std::find(std::begin(tinted_layers), std::end(tinted_layers), layer) != std::end(tinted_layers);
}

/// "#rrggbbaa", for the engine's texture language.
std::string color_code(SkinColor color) {
    // Each cast keeps the low eight bits of the shifted value, and the opacity moves from the
    // front to the end: 0x11223344 gives 22, 33, 44 and then 11.
    return color_text({static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                       static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 24)});
}

// There are two ways to wear nothing: the empty text of a layer never set, and the blank picture
// that an entry without a texture gets.
bool is_worn(const std::string& texture) {
    return !texture.empty() && texture != blank;
}

std::optional<SkinColor> as_color(std::optional<double> number) {
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. Written as a negation, the test also turns away NaN, for which both comparisons
    // are false.
    if (!number || !(*number >= 0 && *number <= 0xffffffff)) {
        return std::nullopt;
    }
    return static_cast<SkinColor>(*number);
}

// Missing keys fall back to defaults, so an incomplete entry is still read. Without a type,
// though, it gets an empty one, which register_item refuses.
SkinItem item_from_json(const Value& entry) {
    SkinItem item = {.type = entry["type"].text_or("")};
    item.texture = entry["texture"].text_or(std::string(blank));
    item.mask = entry["mask"].text_or("");
    item.orvik = entry["orvik"].flag_or(false);
    item.vessra = entry["vessra"].flag_or(false);
    item.restricted_to_admin = entry["restricted_to_admin"].flag_or(false);
    // Either one name or a list of names. Anything else leaves the item open to everyone.
    const Value& players = entry["for_player"];
    if (const std::optional<std::string> one = players.text()) {
        item.for_player = {*one};
    } else if (players.is_list()) {
        for (const Value& name : players.items()) {
            item.for_player.push_back(name.text_or(""));
        }
    }
    const Value& rotation = entry["preview_rotation"];
    if (rotation.is_map()) {
        item.preview_rotation = Vec2{rotation["x"].number_or(0), rotation["y"].number_or(0)};
    }
    return item;
}

}  // namespace

// The position in item_names is the value of the enumerator, so both must keep the same order:
// "eye" is found at 2, which is Layer::eye. The editor relies on getting nothing for "template",
// the one tab that is no layer.
std::optional<Layer> layer_named(std::string_view name) {
    const auto found = std::find(item_names.begin(), item_names.end(), name);
    if (found == item_names.end()) {
        return std::nullopt;
    }
    return static_cast<Layer>(found - item_names.begin());
}

// The parentheses confine the colorize to the mask. Without them it would also reach the textures
// joined in front of it.
std::string tinted(std::string_view mask, SkinColor color) {
    return fmt::format("({}^[colorize:{})", mask, color_code(color));
}

// Leaves out empty textures and absent colours; skin_from_value reads a missing key back as the
// same empty state. A double holds every 32-bit colour exactly.
Value skin_to_value(const Skin& skin) {
    Value value = Value::map();
    for (std::size_t layer = 0; layer < layer_count; ++layer) {
        if (!skin.textures[layer].empty()) {
            value.set(item_names[layer], skin.textures[layer]);
        }
        if (skin.colors[layer]) {
            value.set(color_key(static_cast<Layer>(layer)), static_cast<double>(*skin.colors[layer]));
        }
    }
    return value;
}

// Only a value that is no map counts as no skin. Within a map, a missing or unusable entry just
// leaves its layer bare or without a colour, and a colour stored for a layer that takes none is
// ignored.
std::optional<Skin> skin_from_value(const Value& value) {
    if (!value.is_map()) {
        return std::nullopt;
    }
    Skin skin;
    for (std::size_t layer = 0; layer < layer_count; ++layer) {
        skin.textures[layer] = value[item_names[layer]].text_or("");
        if (takes_color(static_cast<Layer>(layer))) {
            skin.colors[layer] = as_color(value[color_key(static_cast<Layer>(layer))].number());
        }
    }
    return skin;
}

EditSkin::EditSkin(const Services& services)
    : Package(services), player_api_(packages.get<player_api::PlayerApi>()) {
    tab_descriptions = {translate("Templates"), translate("Bases"),   translate("Headwears"),
                        translate("Hairs"),     translate("Eyes"),    translate("Mouths"),
                        translate("Tops"),      translate("Bottoms"), translate("Footwears")};
    // This has to come before register_hands, which goes through the bodies and masks read here.
    // It also sets the textures of the two templates; only their colours are given below.
    load_list();
    // Having a colour at all is what makes the editor offer a palette for a layer, so these four
    // decide where a wearer of the template can choose one. The body's colour has to be among
    // base_color, or there would be no hand for it.
    orvik.color(Layer::base) = 0xffeeb592;
    orvik.color(Layer::hair) = 0xff613915;
    orvik.color(Layer::top) = 0xff449acc;
    orvik.color(Layer::bottom) = 0xff124d87;
    vessra.color(Layer::base) = 0xffeeb592;
    vessra.color(Layer::hair) = 0xffd0672a;
    vessra.color(Layer::top) = 0xff178c32;
    vessra.color(Layer::bottom) = 0xff613915;
    register_hands();

    privileges.register_privilege(std::string(admin_privilege),
                                  {.description = translate("Allows access to restricted skin items.")});
    commands.register_command("skin", {
                                          .description = translate("Open skin configuration screen."),
                                          .run =
                                              [this](Actor& caller, const std::string&) {
                                                  // A caller who is no player has no screen to open,
                                                  // and gets the same empty answer.
                                                  if (Player* player = caller.as_player()) {
                                                      show_formspec(*player);
                                                  }
                                                  return std::string();
                                              },
                                      });
    players.on_join.add([this](Player& player) { on_join(player); });
    players.on_leave.add([this](Player& player) { on_leave(player); });
    players.on_receive_fields.add(std::bind_front(&EditSkin::receive_fields, this));
    // These two set the pointers to optional packages. A pointer stays null where its package is
    // absent, hence the checks wherever one is used.
    fit_into_inventories();
    adapt_to_armour();
}

// Every failure here, and an unknown type in register_item, throws out of the constructor, so
// there is no EditSkin with half a list.
void EditSkin::load_list() {
    const std::optional<std::string> text = read_file(media_folder() / "list.json", list_size_limit);
    if (!text) {
        throw Error("Can't open the file list.json");
    }
    const std::optional<Value> list = parse_json(*text);
    if (!list) {
        throw Error("Can't read data from list.json");
    }
    if (!list->is_list()) {
        throw Error("list.json must hold a list of skin items");
    }
    for (const Value& entry : list->items()) {
        register_item(item_from_json(entry));
    }
}

void EditSkin::register_item(const SkinItem& item) {
    // Looked up before anything is stored, so an item of unknown type leaves the tables as they
    // were.
    const std::optional<Layer> layer = layer_named(item.type);
    if (!layer) {
        throw Error("Skin item type {} does not exist.", item.type);
    }
    // If several items of one layer are marked for a template, the last one registered is worn.
    if (item.orvik) {
        orvik.texture(*layer) = item.texture;
    }
    if (item.vessra) {
        vessra.texture(*layer) = item.texture;
    }
    // The restrictions, masks and rotations go by texture name alone, not by layer. Two items that
    // share a texture share these as well, and a later mask or rotation replaces the earlier one.
    if (item.restricted_to_admin) {
        restricted_to_admin.insert(item.texture);
    }
    if (!item.for_player.empty()) {
        restricted_to_player[item.texture] = {item.for_player.begin(), item.for_player.end()};
    }
    items[index(*layer)].push_back(item.texture);
    if (!item.mask.empty()) {
        masks[item.texture] = item.mask;
    }
    if (item.preview_rotation) {
        preview_rotations[item.texture] = *item.preview_rotation;
    }
}

// Used both to register the hands and to look them up, so the two cannot drift apart. The ".png"
// and the "#" of the colour are dropped: "body.png" in 0x11223344 becomes
// "edit_skin:body22334411".
std::string EditSkin::hand_name(std::string_view base, SkinColor color) {
    std::string_view stem = base;
    if (stem.ends_with(".png")) {
        stem.remove_suffix(4);
    }
    return fmt::format("edit_skin:{}{}", stem, color_code(color).substr(1));
}

// Makes a node for every pair of body and tint, so two bodies would give six.
void EditSkin::register_hands() {
    for (const std::string& base : items[index(Layer::base)]) {
        const auto mask = masks.find(base);
        for (const SkinColor tint : base_color) {
            // The tinted mask lies beneath and the body's own picture over it, as in compile_skin,
            // so that hand and model look alike. A body without a mask gets the same picture under
            // all three names, and the lookup by colour still finds one.
            const std::string texture =
                mask == masks.end() ? base : fmt::format("{}^{}", tinted(mask->second, tint), base);
            content.register_node(hand_name(base, tint), {.groups = {{"not_in_creative_inventory", 1}}},
                                  {
                                      .drawtype = DrawType::mesh,
                                      .mesh = "edit_skin_hand.obj",
                                      .tiles = {texture},
                                      .alpha = Alpha::clip,
                                      .holds_light = true,
                                      .walkable = false,
                                      .pointable = false,
                                      .drop = "",
                                  });
        }
    }
}

// Layers are joined in the order of the enum, each over the ones before it. A body with a mask and
// a colour, plus hair without a mask, gives "(mask^[colorize:...)^body^hair". Changing the order
// of Layer would change what covers what.
std::string EditSkin::compile_skin(const std::optional<Skin>& skin) const {
    if (!skin) {
        return std::string(blank);
    }
    std::vector<std::string> parts;
    for (std::size_t layer = 0; layer < layer_count; ++layer) {
        const std::string& texture = skin->textures[layer];
        if (!is_worn(texture)) {
            continue;
        }
        const auto mask = masks.find(texture);
        // It takes both a colour and a mask. With only one of them the item is drawn as its
        // picture is.
        if (skin->colors[layer] && mask != masks.end()) {
            parts.push_back(tinted(mask->second, *skin->colors[layer]));
        }
        parts.push_back(texture);
    }
    return join(parts, "^");
}

// Does nothing for a player without a skin here. The editor calls it when its form is closed, not
// at every change, so the metadata may lag behind player_skins while the form is open.
void EditSkin::save(Player& player) {
    if (const auto skin = player_skins.find(player.player_name()); skin != player_skins.end()) {
        player.meta.set_string(meta_key, serialize(skin_to_value(skin->second)));
    }
}

// Call this after every change to a player's entry in player_skins; nothing watches the map.
// Without an entry it does nothing.
void EditSkin::update_player_skin(Player& player) {
    const auto found = player_skins.find(player.player_name());
    if (found == player_skins.end()) {
        return;
    }
    const Skin& skin = found->second;
    const std::string texture = compile_skin(skin);
    player_api_.set_texture(player, 0, texture);
    // A skin from an older world may name a body or a colour that has no hand; the bare default serves.
    const std::string hand = hand_name(skin.texture(Layer::base), skin.color(Layer::base).value_or(0));
    player.inventory.set_stack("hand", 0, content.find_node(hand) ? ItemStack(hand) : ItemStack());
    // They run once the model and the hand are done, so they find the new look in place. None of
    // them may register another callback, as that could move the vector this loop is walking.
    for (const auto& run : registered_on_set_skins) {
        run(player);
    }
    // Where the armour package dresses the player, it needs the new skin as well, and must have it
    // before it redraws them.
    if (armour_ && armour_->dresses(player.player_name())) {
        armour_->set_skin(player.player_name(), texture);
        armour_->update_player_visuals(player);
    }
    if (tabbed_inventory_) {
        tabbed_inventory_->set_fs(player);
    }
}

void EditSkin::on_join(Player& player) {
    const std::string& name = player.player_name();
    std::optional<Skin> skin;
    // Metadata that is missing or cannot be read leaves the skin unset, and the player is then
    // treated as new.
    if (const std::optional<Value> stored = deserialize(player.meta.get_string(meta_key))) {
        skin = skin_from_value(*stored);
    }
    const bool is_new = !skin;
    player_skins[name] = skin.value_or(random.one_in(2) ? orvik : vessra);
    // Stored at once, so that the template drawn by chance stays the same at the next join.
    if (is_new) {
        save(player);
    }
    // A fresh state, so the editor starts on the templates at page 1 whenever a player joins.
    player_formspecs[name] = {.has_admin_priv = player.has_privilege(admin_privilege)};
    // The list needs its one slot before update_player_skin puts the hand into it.
    player.inventory.set_size("hand", 1);
    update_player_skin(player);
    // The package may be there without offering this function, so both are checked.
    if (inventory_plus_ && inventory_plus_->register_button) {
        inventory_plus_->register_button(player, "edit_skin", translate(" Skin "));
    }
    if (armour_) {
        // It dresses the player itself when they join.
        schedule.after(0.01, [this, name] {
            // The player is looked up again by a copy of the name, because they may have left in
            // the meantime.
            if (Player* player = players.find(name)) {
                update_player_skin(*player);
            }
        });
    }
}

void EditSkin::on_leave(Player& player) {
    const std::string& name = player.player_name();
    player.inventory.set_size("hand", 0);
    if (const auto state = player_formspecs.find(name); state != player_formspecs.end()) {
        // A colour change still waiting has to be cancelled while its handle is at hand. Left to
        // run, it could repaint a player who left and came straight back.
        if (state->second.form_send_job) {
            schedule.cancel(*state->second.form_send_job);
        }
        player_formspecs.erase(state);
    }
    player_skins.erase(name);
}

// Fills the cached list in the editor's state and returns a copy of it. The template tab has no
// items and gives an empty list.
std::vector<std::string> EditSkin::filter_active_tab(Player& player) {
    EditorState& state = player_formspecs[player.player_name()];
    const std::optional<Layer> layer = layer_named(state.active_tab);
    if (!layer) {
        return {};
    }
    std::vector<std::string>& filtered = state.filtered[*layer];
    // Refilled from scratch, so calling this twice does not double the items.
    filtered.clear();
    for (const std::string& texture : items[index(*layer)]) {
        // The two restrictions add up: an item with both needs the privilege and a listed name, so
        // an admin who is not on the list does not see it.
        if (restricted_to_admin.contains(texture) && !state.has_admin_priv) {
            continue;
        }
        if (const auto allowed = restricted_to_player.find(texture);
            allowed != restricted_to_player.end() && !allowed->second.contains(player.player_name())) {
            continue;
        }
        filtered.push_back(texture);
    }
    return filtered;
}

void EditSkin::fit_into_inventories() {
    const auto show = [this](Player& player) { show_formspec(player); };
    const std::string title = translate(" SKIN ");
    tabbed_inventory_ = packages.find<TabbedInventory>();
    // Its pointer is kept in a member because update_player_skin calls it again later. The
    // packages that only need a button registered are held in local pointers.
    if (tabbed_inventory_) {
        tabbed_inventory_->new_tab("edit_skin",
                                   {.description = title, .fields = [this](Player& player, const Fields&) {
                                        // Puts the inventory back on its main tab first, so that
                                        // closing the editor does not leave the player on a tab
                                        // with no content of its own.
                                        tabbed_inventory_->set_tab(player, "inventory");
                                        show_formspec(player);
                                    }});
    }
    if (auto* buttons = packages.find<PageButtons>()) {
        buttons->register_button("edit_skin", {
                                                  .title = title,
                                                  .tooltip = translate("Open skin configuration screen."),
                                                  .image = "edit_skin_button.png",
                                                  .action = show,
                                              });
    } else if (auto* tabrel = packages.find<tabrel::Tabrel>()) {
        // Registered only if there are no page buttons. The page itself is empty, since entering
        // it leads elsewhere.
        tabrel->register_page(
            "edit_skin",
            {
                .title = title,
                .get = [](const tabrel::Page&, Player&, tabrel::Context&) { return Form(); },
                // The inventory stays on its home page, and the editor opens over it.
                .on_enter =
                    [this, tabrel](const tabrel::Page&, Player& player, tabrel::Context& context) {
                        context.page = tabrel->get_homepage_name(player);
                        show_formspec(player);
                    },
            });
    }
    if (auto* unified = packages.find<UnifiedInventory>()) {
        unified->register_button("edit_skin",
                                 {.image = "edit_skin_button.png", .tooltip = title, .action = show});
    }
    inventory_plus_ = packages.find<InventoryPlus>();
    if (inventory_plus_) {
        // Reacts only to its own button in the form with the empty name; for anything else it
        // returns false.
        players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
            if (!form.empty() || !fields.has("edit_skin")) {
                return false;
            }
            show_formspec(player);
            return true;
        });
    }
    if (auto* smart = packages.find<SmartInventory>()) {
        smart->register_page({
            .name = "skin_edit",
            .icon = "edit_skin_button.png",
            .tooltip = title,
            .sequence = 100,
            .on_button = show,
        });
    }
}

void EditSkin::adapt_to_armour() {
    armour_ = packages.find<Armour>();
    if (armour_ && armour_->get_player_skin) {
        // Replaces the armour package's own source of skins, so that armour is laid over the
        // layered one. A name without an entry here, such as that of a player who is offline, gets
        // the blank picture.
        armour_->get_player_skin = [this](const std::string& name) {
            const auto skin = player_skins.find(name);
            return compile_skin(skin == player_skins.end() ? std::nullopt : std::optional(skin->second));
        };
    }
}

}  // namespace tessalune::edit_skin
