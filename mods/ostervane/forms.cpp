// The owner's forms: a dragon's or a wyvern's status, with its stats and the buttons that cycle its stance,
// its order and its leave to fly; its rename; and, for an admin, the recolouring of a dragon.
#include <cmath>

#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

constexpr std::string_view dragon_form = "ostervane:dragon_forms";
constexpr std::string_view wyvern_form = "ostervane:wyvern_forms";
constexpr std::string_view name_form = "ostervane:set_name";
constexpr std::string_view customize_form = "ostervane:customize";
constexpr std::string_view admin = "ostervane_admin";
// This counts bytes, not characters: on_form passes it to cut_utf8, so a name in a script of
// three-byte characters holds at most 21 of them.
constexpr std::size_t longest_name = 64;
// The flight stamina that fills the indicator. A stamina of 450 shows as 50 percent for a dragon
// and as 28.125 percent for a wyvern.
constexpr double dragon_stamina = 900, wyvern_stamina = 1600;

// The label is what the dropdown shows and what comes back in the fields; the value is what the
// dragon keeps. Labels must differ within one table, because value_of takes the first match.
struct Choice {
    std::string_view label, value;
};
// The wing values are pasted into a texture modifier in on_form, so they must stay colours that
// the modifier can read.
constexpr std::array<Choice, 4> fire_wings = {
    {{"Orange", "#d92e00"}, {"Purple", "#a724ff"}, {"Red", "#d20000"}, {"Yellow", "#edad00"}}};
constexpr std::array<Choice, 2> ice_wings = {{{"Dark Blue", "#07084f"}, {"Purple", "#a724ff"}}};
constexpr std::array<Choice, 3> fire_eyes = {{{"Orange", "orange"}, {"Red", "red"}, {"Green", "green"}}};
constexpr std::array<Choice, 2> ice_eyes = {{{"Blue", "blue"}, {"Purple", "purple"}}};
// The body values must be whole decimal numbers, because on_form hands them to std::stoi, which
// throws on anything else.
constexpr std::array<Choice, 5> fire_bodies = {
    {{"Black", "1"}, {"Bronze", "2"}, {"Green", "3"}, {"Red", "4"}, {"Gold", "5"}}};
constexpr std::array<Choice, 5> ice_bodies = {
    {{"Light Blue", "1"}, {"Sapphire", "2"}, {"Slate", "3"}, {"White", "4"}, {"Silver", "5"}}};

/// Upper case at the start and after each character that is neither letter nor digit, then blanks.
std::string title_case(std::string_view text) {
    // What stands before the first colon is dropped, so "x:ice_dragon" comes out as "Ice Dragon".
    // A text without a colon, such as a stance, is used whole.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        text = text.substr(colon + 1);
    }
    std::string words(text);
    bool starts_word = true;
    for (char& letter : words) {
        // The character functions take a value in the range of unsigned char. A plain char may be
        // negative for bytes above 127, and passing that on would be undefined behaviour.
        const auto byte = static_cast<unsigned char>(letter);
        if (starts_word && std::islower(byte)) {
            letter = static_cast<char>(std::toupper(byte));
        }
        starts_word = !std::isalnum(byte);
    }
    std::ranges::replace(words, '_', ' ');
    return words;
}

/// The first bytes of a text, at most `bytes`, without cutting a character in two.
std::string cut_utf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return std::string(text);
    }
    // text[end] is the first byte left out, and it exists because the text is longer than the
    // limit. With a limit of 64 and a two-byte character at bytes 63 and 64, text[64] is a
    // continuation byte, so end steps back to 63 and the whole character is dropped.
    std::size_t end = bytes;
    // Back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end));
}

// Keeps the order of the table, so position 1 in the dropdown is the table's first entry.
template <std::size_t N>
std::vector<std::string> labels(const std::array<Choice, N>& choices) {
    std::vector<std::string> shown;
    shown.reserve(N);
    for (const Choice& choice : choices) {
        shown.emplace_back(choice.label);
    }
    return shown;
}

// Turns a label from a form's answer back into its value. A missing field and a label outside the
// table both give nothing, and on_form then leaves that part of the dragon as it was.
template <std::size_t N>
std::optional<std::string_view> value_of(const std::array<Choice, N>& choices,
                                         const std::optional<std::string>& label) {
    if (!label) {
        return std::nullopt;
    }
    for (const Choice& choice : choices) {
        if (choice.label == *label) {
            return choice.value;
        }
    }
    return std::nullopt;
}

// The model holds the "stand" clip at a fixed angle. A creature without that clip is shown at
// frame 0 instead of failing.
Form::ModelView standing(const Draconic& self) {
    const auto stand = self.def.animations.find("stand");
    const Vec2 frames = stand == self.def.animations.end()
                            ? Vec2{0, 0}
                            : Vec2{stand->second.frames.first, stand->second.frames.last};
    return {.rotation = {-10, -130}, .spins = false, .mouse_control = false, .frames = frames, .speed = 15};
}

// The model needs just the leading texture. The empty list is tested first because front() on an
// empty vector is undefined.
std::vector<std::string> first_texture(const Draconic& self) {
    const std::vector<std::string>& textures = self.properties->textures;
    return textures.empty() ? std::vector<std::string>{} : std::vector<std::string>{textures.front()};
}

// Enter counts as closing as well as quitting; on_form uses this to decide when to forget which
// creature the player was looking at.
bool closes(const Fields& fields) {
    return fields.quit() || fields.has("key_enter");
}

}  // namespace

// Draws the status form and notes in form_objref which creature it is about, since the answer
// brings back just a form name and fields. The cast decides the variant: a null dragon means the
// wyvern's form, without gender, age, breath or the customise button. on_form calls this again
// after each change of stance, order or flight so that the buttons show the new state.
void Ostervane::show_formspec(Draconic& self, Player& player) {
    const auto* dragon = dynamic_cast<const Dragon*>(&self);
    const double s = self.scale();
    Form form({10.5, 8}, 4);
    form.background({0, 0, 10.5, 8}, "ostervane_forms_bg_b.png");
    form.label({0.6, 0.7},
               dragon ? fmt::format("{} ({})", title_case(self.entity_name()), title_case(dragon->gender))
                      : title_case(self.entity_name()));
    if (dragon) {
        form.label({0.6, 1.2}, fmt::format("{} Days Old", dragon->age));
    }
    form.button({0.6, 1.6, 4.6, 0.8}, "btn_dragon_name", self.nametag.empty() ? "Set Name" : self.nametag);
    form.model({0.4, 2.6, 5.2, 5}, "mob_mesh", self.def.mesh, first_texture(self), standing(self));

    struct Indicator {
        std::string_view stat, label;
        double percentage;
    };
    // The health and hunger limits grow with the creature's scale and are rounded up, while the
    // stamina limit does not scale. With a maximum health of 1000 and a scale of 0.5, the limit is
    // 500, so 250 points show as 50 percent.
    std::vector<Indicator> indicators = {
        {"health", "Health", self.hp / std::ceil(self.max_health * s) * 100},
        {"hunger", "Hunger", self.hunger / std::ceil(self.kind.max_hunger * s) * 100},
        {"stamina", "Stamina", self.flight_stamina / (dragon ? dragon_stamina : wyvern_stamina) * 100},
    };
    if (dragon) {
        // Attack stamina is measured against a full value of 100, so the number serves directly as
        // the percentage.
        indicators.push_back({"breath", "Breath", dragon->attack_stamina / 100 * 100});
    }
    // The indicators stack downwards in steps of 1.25: a dragon's four stand at 0.5, 1.75, 3 and
    // 4.25, and a wyvern's stop at 3.
    double y = 0.5;
    for (const Indicator& indicator : indicators) {
        const Rect area{6, y, 1, 1};
        form.image(area, stat_texture(indicator.stat, indicator.percentage));
        form.tooltip(area, indicator.label);
        y += 1.25;
    }
    const auto image_button = [&form](double at, std::string_view image, std::string_view name,
                                      std::string_view tip) {
        const Rect area{8.4, at, 1.4, 1.4};
        form.image_button(area, image, name);
        form.tooltip(area, tip);
    };
    // The stance is part of the picture's name, so a new stance needs a picture named after it.
    // The same holds for the order below.
    image_button(0.5, fmt::format("ostervane_forms_dragon_{}.png", self.stance), "btn_dragon_stance",
                 title_case(self.stance));
    image_button(2.2, fmt::format("ostervane_forms_dragon_{}.png", self.order), "btn_dragon_order",
                 title_case(self.order));
    image_button(
        3.9,
        self.fly_allowed ? "ostervane_forms_flight_allowed.png" : "ostervane_forms_flight_disallowed.png",
        "btn_dragon_fly", self.fly_allowed ? "Flight Allowed" : "Flight Not Allowed");
    if (dragon && !self.owner.empty() && privileges.has(self.owner, admin)) {
        form.button({6, 6.6, 3.8, 0.8}, "btn_customize", "Customize");
    }
    // Each player name has one entry, so opening another creature's form replaces the earlier one.
    // The rename and customise forms do not write it: they rely on the entry left here.
    form_objref[player.player_name()] = self.ref();
    player.show_form(std::string(dragon ? dragon_form : wyvern_form), form);
}

namespace {

// Starts from the present name, so that confirming without typing keeps it.
void show_name_form(Player& player, const Draconic& self) {
    Form form({7, 3}, 4);
    form.field({0.5, 0.9, 6, 0.8}, "name", "Enter name:", self.nametag);
    form.exit_button({2, 2, 3, 0.7}, "mob_rename", "Rename");
    player.show_form(std::string(name_form), form);
}

// The fire test picks the tables that fill the dropdowns, and on_form must use the same test to
// read the labels back. Each dropdown starts at its first entry, whatever the dragon's present
// colours are.
void show_customize_form(Player& player, const Dragon& dragon) {
    const bool fire = dragon.entity_name() == fire_dragon;
    Form form({10.5, 7}, 4);
    form.background({0, 0, 10.5, 7}, "ostervane_forms_bg_b.png");
    form.label({0.6, 0.7}, "Wing Color");
    form.dropdown({0.6, 1.1, 4, 0.8}, "drp_wing", fire ? labels(fire_wings) : labels(ice_wings), 1);
    form.label({0.6, 2.4}, "Eye Color");
    form.dropdown({0.6, 2.8, 4, 0.8}, "drp_eyes", fire ? labels(fire_eyes) : labels(ice_eyes), 1);
    form.label({0.6, 4.1}, "Body Color");
    form.dropdown({0.6, 4.5, 4, 0.8}, "drp_body", fire ? labels(fire_bodies) : labels(ice_bodies), 1);
    form.model({5, 0.5, 5.2, 6}, "mob_mesh", dragon.def.mesh, first_texture(dragon), standing(dragon));
    player.show_form(std::string(customize_form), form);
}

}  // namespace

// Takes the answers of the four forms above. It returns true for each of them, even when it does
// nothing with the answer, and false for other names so that another handler can have them. The
// creature comes from form_objref, not from the fields.
bool Ostervane::on_form(Player& player, const std::string& form, const Fields& fields) {
    if (form != dragon_form && form != wyvern_form && form != name_form && form != customize_form) {
        return false;
    }
    const std::string& name = player.player_name();
    const auto found = form_objref.find(name);
    // The creature may have gone while the form was open, so the reference is resolved anew for
    // each answer, and an answer about a missing creature is swallowed.
    auto* self = found == form_objref.end() ? nullptr : found->second.as<Draconic>();
    if (!self || self->is_removed()) {
        return true;
    }
    if (form == dragon_form || form == wyvern_form) {
        if (fields.has("btn_dragon_stance")) {
            const std::string& stance = self->stance;
            // The cycle is neutral, aggressive, passive and back to neutral; an unknown stance
            // stays as it is. The name is a reference to the field being assigned, but the
            // right-hand side is worked out in full before the assignment.
            self->stance = stance == "neutral"      ? "aggressive"
                           : stance == "aggressive" ? "passive"
                           : stance == "passive"    ? "neutral"
                                                    : stance;
            self->memorize("stance", self->stance);
            show_formspec(*self, player);
        } else if (fields.has("btn_dragon_order")) {
            const std::string& order = self->order;
            // The cycle is wander, follow, stay and back to wander. Unlike the stance, an unknown
            // order falls to "stay".
            self->order = order == "wander"   ? "follow"
                          : order == "follow" ? "stay"
                          : order == "stay"   ? "wander"
                                              : "stay";
            self->memorize("order", self->order);
            show_formspec(*self, player);
        } else if (fields.has("btn_dragon_fly")) {
            self->fly_allowed = !self->fly_allowed;
            self->memorize("fly_allowed", self->fly_allowed);
            show_formspec(*self, player);
        } else if (fields.has("btn_dragon_name")) {
            // The entry in form_objref is kept, because the rename form's answer needs it to find
            // the creature.
            show_name_form(player, *self);
        } else if (fields.has("btn_customize") && form == dragon_form) {
            if (auto* dragon = dynamic_cast<Dragon*>(self)) {
                show_customize_form(player, *dragon);
            }
        } else if (closes(fields)) {
            // Reached when none of the buttons above was in the answer, so a button press that
            // redraws or opens a form keeps the entry that the next answer needs.
            form_objref.erase(found);
        }
        return true;
    }
    if (form == name_form) {
        if (const std::optional<std::string> typed = fields.find("name")) {
            // An empty name is accepted; the status form then offers "Set Name" again.
            self->nametag = cut_utf8(*typed, longest_name);
            self->memorize("nametag", self->nametag);
            ObjectProperties& look = self->properties.edit();
            look.nametag = self->nametag;
            look.nametag_color = Color{0xFF, 0xFF, 0xFF};
            // The entry goes once the rename is confirmed or the form closed. An answer that does
            // neither still sets the name and leaves the entry for the next one.
            if (closes(fields) || fields.has("mob_rename")) {
                form_objref.erase(found);
            }
        }
        return true;
    }
    // The customise form.
    auto* dragon = dynamic_cast<Dragon*>(self);
    // The privilege is asked of the player who answers, at the time of the answer, so one revoked
    // while the form was open no longer counts.
    if (!player.has_privilege(admin) || !dragon) {
        return true;
    }
    // A label is looked up in the table of the dragon's own kind: "Orange" is a wing colour for
    // fire but gives nothing for ice.
    const bool fire = dragon->entity_name() == fire_dragon;
    const std::optional<std::string_view> wing =
        fire ? value_of(fire_wings, fields.find("drp_wing")) : value_of(ice_wings, fields.find("drp_wing"));
    const std::optional<std::string_view> eyes =
        fire ? value_of(fire_eyes, fields.find("drp_eyes")) : value_of(ice_eyes, fields.find("drp_eyes"));
    const std::optional<std::string_view> body =
        fire ? value_of(fire_bodies, fields.find("drp_body")) : value_of(ice_bodies, fields.find("drp_body"));
    if (wing) {
        // Choosing "Red" gives "(ostervane_wing_fade.png^[multiply:#d20000)". The brackets keep
        // the tint on the fade picture alone when the overlay is joined to other textures.
        dragon->wing_overlay = fmt::format("(ostervane_wing_fade.png^[multiply:{})", *wing);
        dragon->memorize("wing_overlay", dragon->wing_overlay);
        dragon->generate_texture(true);
    }
    if (eyes) {
        dragon->eye_color = std::string(*eyes);
        dragon->memorize("eye_color", dragon->eye_color);
    }
    if (body) {
        // std::stoi cannot fail here, since the digits come from the body tables and not from the
        // player's text.
        dragon->texture_no = std::stoi(std::string(*body));
        dragon->set_color_string();
        dragon->generate_texture(true);
    }
    dragon->update_emission(true);
    if (closes(fields)) {
        form_objref.erase(found);
    } else {
        // Shown again while the player goes on choosing, so the model is built from the dragon's
        // present texture.
        show_customize_form(player, *dragon);
    }
    return true;
}

// The callbacks hold a bare pointer to this object, so it must stay at its address for as long as
// they can be called.
void Ostervane::register_forms() {
    hooks.show_formspec = [this](Draconic& self, Player& player) { show_formspec(self, player); };
    players.on_receive_fields.add([this](Player& player, const std::string& form, const Fields& fields) {
        return on_form(player, form, fields);
    });
    // Without this, a player who leaves with a form open would keep an entry under that name.
    players.on_leave.add([this](Player& player) { form_objref.erase(player.player_name()); });
}

}  // namespace tessalune::ostervane
