// Draws what lies over the world while one plays: hotbar, health, breath, crosshair, names, the minimap and
// the packages' own elements.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/render/renderer.h"
#include "client/ui/gui.h"
#include "engine/scene/hud.h"

namespace tessalune::client {

struct NameTag {
    /// Pixels: the middle of its lower edge.
    Vec2 at;
    std::string text;
    Color color;
    std::optional<Color> background;
};

struct HudFrame {
    const Hud& hud;
    /// The list "main", and the wielded slot in it.
    const std::vector<ItemStack>& stacks;
    int wielded = 0;
    int hp = 0, hp_max = 0, breath = 0, breath_max = 0;
    /// From 1, just after being hurt, down to 0.
    double pain = 0;
    bool shows_crosshair = true;
    /// Off while a form is open: the form holds the inventory, and its buttons may hang over the bar.
    bool shows_hotbar = true;
    std::string pointed_text, debug_text;
    std::vector<NameTag> name_tags;
    std::optional<MinimapView> minimap;
    double yaw = 0;
};

class HudView {
public:
    HudView(Gui& gui, Renderer& renderer, const Content& content)
        : gui_(gui), renderer_(renderer), content_(content) {}

    /// Shows a few words above the hotbar for a moment.
    void announce(std::string text);
    void draw(const HudFrame& frame);

private:
    Rect hotbar_rect() const;
    void draw_hotbar(const HudFrame& frame);
    void draw_vital_signs(const HudFrame& frame);
    /// `halves` half icons, the first at `first` and the others following in that direction.
    void draw_icon_row(Rect first, std::string_view image, int halves, Vec2 direction);
    void draw_element(const HudElement& element);
    void draw_minimap(MinimapView view, double yaw);
    void draw_pointed_text(std::string_view text);
    void draw_texts(const HudFrame& frame);

    Gui& gui_;
    Renderer& renderer_;
    const Content& content_;
    std::string announcement_;
    double announced_at_ = 0;
    std::string wielded_name_;
};

}  // namespace tessalune::client
