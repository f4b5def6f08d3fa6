/*
 * Paints one frame of the HUD in a fixed order, so that later parts cover earlier ones: name tags,
 * the red wash of pain, the packages' elements, crosshair, hotbar, vital signs, minimap and texts.
 * Sizes derive from the unit of the Gui, and the rectangle of the hotbar also places the hearts,
 * the bubbles and the announcement, even while the bar itself is hidden. Announcing only stores a
 * text and the time; the text pass at the end shows it until it has faded. As the hotbar is drawn
 * before the texts, the name of a newly wielded item appears in the same frame.
 */
#include "client/ui/hud_view.h"

#include "client/ui/look.h"
#include "client/ui/rich_text.h"
#include "engine/core/translation.h"

namespace tessalune::client {

namespace {

constexpr double announcement_seconds = 2.5;
/// The packages measure their elements for a screen on which a slot has this many pixels.
constexpr double reference_unit = 53;
constexpr int icons_in_a_row = 10;
// Bounds the loop in `draw_icon_row`, since `draw_element` hands over the number of a package's
// element as it is. 400 halves make 200 icons.
constexpr int most_half_icons = 400;
// Indexed by the lower two bits of an element's direction: right, left, down, up, as y grows
// downwards.
constexpr Vec2 statbar_directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Rounds up, so that the last bit of health still shows: 1 of 100 gives ceil(0.01 * 20) = 1 half,
// while 0 gives none. Values beyond `most` stop at 20 halves, and a `most` of 0 divides by 1
// instead.
int half_icons(int value, int most) {
    return int(std::ceil(std::clamp(double(value) / std::max(most, 1), 0.0, 1.0) * 2 * icons_in_a_row));
}

}  // namespace

// Replaces a text that still shows and starts its time anew.
void HudView::announce(std::string text) {
    announcement_ = std::move(text);
    announced_at_ = gui_.time();
}

void HudView::draw(const HudFrame& frame) {
    Canvas canvas = gui_.canvas();
    const Rect screen = gui_.screen();
    for (const NameTag& tag : frame.name_tags) {
        TextStyle style = Gui::text_style(gui_.unit());
        style.color = tag.color;
        draw_caption(canvas, tag.at, tag.text, style, {0.5, 1}, tag.background.value_or(palette::shade));
    }
    canvas.fill(screen, faded(Color::rgb(0xb40000, 0x60), frame.pain));

    std::vector<const HudElement*> elements;
    for (const auto& [id, element] : frame.hud.elements) {
        elements.push_back(&element);
    }
    // Stable, so that elements with the same z_index keep the order in which the loop above met
    // them; a plain sort could leave their overlap either way.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto* a, const auto* b) { return a->z_index < b->z_index; });
    for (const HudElement* element : elements) {
        draw_element(*element);
    }

    if (frame.hud.flags.crosshair && frame.shows_crosshair) {
        const Picture cross = renderer_.image("crosshair.png");
        // A whole multiple of the picture's width, at least one, so that its pixels stay even.
        // With a unit of 53 and a picture 9 wide, 23.85 / 9 = 2.65 rounds to 3, and the side is
        // 27.
        const double side = cross.width * std::max(1.0, std::round(gui_.unit() * 0.45 / cross.width));
        canvas.picture({(screen.width - side) / 2, (screen.height - side) / 2, side, side}, cross);
    }
    if (frame.hud.flags.hotbar && frame.shows_hotbar) {
        draw_hotbar(frame);
    }
    draw_vital_signs(frame);
    if (frame.minimap) {
        draw_minimap(*frame.minimap, frame.yaw);
    }
    draw_texts(frame);
}

// One cell high, so callers take `bar.height` for the side of a slot. A unit of 53 gives cells of
// 56 pixels; the bar starts 1.12 cells above the lower edge, which leaves a gap of 0.12 cells
// below it.
Rect HudView::hotbar_rect() const {
    const double cell = std::round(gui_.unit() * 1.06);
    const Rect screen = gui_.screen();
    return {(screen.width - cell * hotbar_size) / 2, screen.height - cell * 1.12, cell * hotbar_size, cell};
}

void HudView::draw_hotbar(const HudFrame& frame) {
    Canvas canvas = gui_.canvas();
    const Rect bar = hotbar_rect();
    const double rim = std::round(bar.height * 0.04);
    canvas.picture(inset(bar, -rim), renderer_.image(frame.hud.hotbar_image));
    const auto cell = [&](int slot) {
        return Rect{bar.x + slot * bar.height, bar.y, bar.height, bar.height};
    };
    // The condition tests the image too: wells appear only where the package has set no hotbar
    // picture of its own.
    for (int slot = 0; slot < hotbar_size && frame.hud.hotbar_image.empty(); ++slot) {
        draw_well(canvas, inset(cell(slot), 1), palette::shade);
    }
    if (frame.hud.hotbar_selected_image.empty()) {
        canvas.outline(cell(frame.wielded), palette::accent, 3, 3);
    }
    canvas.picture(inset(cell(frame.wielded), -rim), renderer_.image(frame.hud.hotbar_selected_image));
    // The list may be shorter than the bar, so the loop stops at whichever ends first.
    for (int slot = 0; slot < hotbar_size && slot < std::ssize(frame.stacks); ++slot) {
        const ItemStack& stack = frame.stacks[slot];
        draw_stack(canvas, renderer_, inset(cell(slot), bar.height * 0.09), stack);
        // The exchange stores the new name and yields the old one, so an item is announced once,
        // when the name in the wielded slot changes, and not in every frame. Changing to an empty
        // slot announces an empty text, which takes away the name of the item before.
        if (slot == frame.wielded && std::exchange(wielded_name_, stack.name()) != stack.name()) {
            const std::string description = stack.empty() ? "" : plain_text(content_.description(stack));
            // Only the first line of the description. Without a line break, `find` gives npos and
            // the whole text is kept.
            announce(description.substr(0, description.find('\n')));
        }
    }
}

void HudView::draw_vital_signs(const HudFrame& frame) {
    const Rect bar = hotbar_rect();
    // Ten icons take at most 49 % of the bar, so hearts from the left and bubbles from the right
    // never meet. A bar of 448 pixels gives floor(21.95) = 21 pixels for each.
    const double side = std::floor(bar.width * 0.49 / icons_in_a_row);
    const Rect left = {bar.x, bar.y - side * 1.25, side, side};
    if (frame.hud.flags.healthbar && frame.hp_max > 0) {
        // The full row of empty hearts comes first; the filled ones then cover as many of them as
        // there is health.
        draw_icon_row(left, "heart_gone.png", 2 * icons_in_a_row, {1, 0});
        draw_icon_row(left, "heart.png", half_icons(frame.hp, frame.hp_max), {1, 0});
    }
    // Bubbles show only while some breath is missing. The row starts at the right end of the bar
    // and grows to the left.
    if (frame.hud.flags.breathbar && frame.breath < frame.breath_max) {
        draw_icon_row({bar.x + bar.width - side, left.y, side, side}, "bubble.png",
                      half_icons(frame.breath, frame.breath_max), {-1, 0});
    }
}

void HudView::draw_icon_row(Rect first, std::string_view image, int halves, Vec2 direction) {
    Canvas canvas = gui_.canvas();
    const Picture picture = renderer_.image(image);
    Rect icon = first;
    // Each round uses up two halves. With 7, `left` runs 7, 5, 3, 1: three whole icons and then a
    // half one.
    for (int left = std::min(halves, most_half_icons); left > 0; left -= 2) {
        // The half that touches the icon before it: the left half in a row running right, the
        // right half in one running left, and likewise for up and down. The same shares cut both
        // the picture and its place on the screen.
        const Rect half = {direction.x < 0 ? 0.5 : 0, direction.y < 0 ? 0.5 : 0, direction.x != 0 ? 0.5 : 1,
                           direction.y != 0 ? 0.5 : 1};
        const Rect part = left == 1 ? half : Rect{0, 0, 1, 1};
        const Vec2 corner = point_in(icon, {part.x, part.y});
        canvas.picture({corner.x, corner.y, icon.width * part.width, icon.height * part.height}, picture,
                       part);
        icon.x += direction.x * icon.width;
        icon.y += direction.y * icon.height;
    }
}

// The position is a share of the screen, while the offset counts pixels at the reference unit: at
// a unit of 106, an offset of 10 moves the element by 20 pixels.
void HudView::draw_element(const HudElement& element) {
    const Rect screen = gui_.screen();
    const double zoom = gui_.unit() / reference_unit;
    const Vec2 place = point_in(screen, element.position);
    const Vec2 at = {place.x + element.offset.x * zoom, place.y + element.offset.y * zoom};
    // Turns an alignment from -1 to 1 into the share of the element that lies before `at`: 1 gives
    // 0, so it extends right or down from there; 0 centres it; -1 gives 1, so it ends there.
    const Vec2 anchor = {(1 - element.alignment.x) / 2, (1 - element.alignment.y) / 2};
    if (element.type == HudElement::Type::text) {
        TextStyle style = Gui::text_style(gui_.unit());
        style.color = element.color;
        gui_.canvas().text(at, element.text, style, anchor);
        return;
    }
    const Picture picture = renderer_.image(element.text);
    if (element.type == HudElement::Type::statbar) {
        const Vec2 size =
            element.size != Vec2{} ? element.size : Vec2{1.0 * picture.width, 1.0 * picture.height};
        // A statbar ignores the alignment: the upper left corner of its first icon lies at `at`.
        // The mask keeps any direction within the table of four.
        draw_icon_row({at.x, at.y, size.x * zoom, size.y * zoom}, element.text, element.number,
                      statbar_directions[element.direction & 3]);
        return;
    }
    // A negative scale is a percentage of the screen, whatever the picture measures: -50 on a
    // width of 1920 gives 960. Otherwise it multiplies the picture's own pixels and follows the
    // zoom.
    const auto length = [&](double scale, int pixels, double whole) {
        return scale < 0 ? -scale / 100 * whole : scale * pixels * zoom;
    };
    const double width = length(element.scale.x, picture.width, screen.width);
    const double height = length(element.scale.y, picture.height, screen.height);
    gui_.canvas().picture({at.x - width * anchor.x, at.y - height * anchor.y, width, height}, picture);
}

void HudView::draw_minimap(MinimapView view, double yaw) {
    Canvas canvas = gui_.canvas();
    const double unit = gui_.unit();
    const Rect map = {gui_.screen().width - unit * 3.9, unit * 0.3, unit * 3.6, unit * 3.6};
    draw_raised(canvas, inset(map, -4), palette::panel, Touch::none);
    canvas.picture(map, renderer_.minimap(view));
    // A corner of the player's arrow, with `size` as a share of the map. Ahead at yaw 0 is up; z
    // is subtracted because y grows downwards on the screen.
    const auto corner = [&](double right, double ahead, double size) {
        const Vec3 turned = rotate_by_yaw({right, 0, ahead}, yaw) * size;
        return point_in(map, {0.5 + turned.x, 0.5 - turned.z});
    };
    // The larger dark triangle goes first, so that it remains as a rim around the smaller one.
    for (const auto& [size, color] : {std::pair{0.055, palette::edge}, {0.038, Color{}}}) {
        canvas.triangle(corner(0, 1, size), corner(0.65, -0.7, size), corner(-0.65, -0.7, size), color);
    }
    canvas.text(point_in(map, {0.5, 0.01}), "N", Gui::text_style(unit * 0.8), {0.5, 0});
}

void HudView::draw_pointed_text(std::string_view text) {
    Canvas canvas = gui_.canvas();
    const double unit = gui_.unit();
    const TextBlock block(spans_of_text(text, Gui::text_style(unit)), unit * 9, canvas);
    // Text without a single word has a width of 0, and then the shade is left out as well.
    if (const Vec2 size = block.size(); size.x > 0) {
        const Vec2 at = {(gui_.screen().width - size.x) / 2, gui_.screen().height / 2 + unit};
        canvas.fill(inset({at.x, at.y, size.x, size.y}, -unit * 0.06), palette::shade, 3);
        block.draw(canvas, {at.x, at.y + 1});
    }
}

void HudView::draw_texts(const HudFrame& frame) {
    Canvas canvas = gui_.canvas();
    const double unit = gui_.unit();
    const Rect screen = gui_.screen();
    TextStyle style = Gui::text_style(unit);
    draw_pointed_text(frame.pointed_text);
    draw_caption(canvas, {unit * 0.2, unit * 0.2}, frame.debug_text, Gui::text_style(unit * 0.85), {});
    // The factor stays above 1 until half a second before the end, then falls to 0: 2.25 seconds
    // after the announcement it is 2 * 0.25 = 0.5.
    style.color = faded(style.color, 2 * (announced_at_ + announcement_seconds - gui_.time()));
    if (style.color.a > 0) {
        draw_caption(canvas, {screen.width / 2, hotbar_rect().y - unit * 1.2}, announcement_, style,
                     {0.5, 1});
    }
}

}  // namespace tessalune::client
