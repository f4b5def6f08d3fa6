/*
 * Turns shapes, pictures and coloured text into ImGui draw list calls. Rectangles and text origins
 * are rounded to whole pixels, while lines, triangles and texture coordinates keep their
 * fractions. Marked text takes one path, walk_text(): measure() runs it with a visitor that does
 * nothing and text() with one that draws, so a measured size matches what is drawn. Later calls
 * cover earlier ones.
 */
#include "client/ui/canvas.h"

#include <imgui.h>

#include "client/ui/fonts.h"
#include "engine/core/text.h"
#include "engine/core/translation.h"

namespace tessalune::client {

namespace {

constexpr float italic_slant = 0.2f;

ImU32 packed(Color color) {
    return IM_COL32(color.r, color.g, color.b, color.a);
}

ImVec2 exact(Vec2 point) {
    return {float(point.x), float(point.y)};
}

ImVec2 snapped(Vec2 point) {
    return exact({std::round(point.x), std::round(point.y)});
}

ImVec2 first_corner(Rect rect) {
    return snapped({rect.x, rect.y});
}

// The far corner is rounded by itself, not the size, so rectangles that share an edge meet without
// a gap: one from 0.4, 10.3 wide, ends at 10.7, drawn as 11, where its neighbour also starts.
ImVec2 last_corner(Rect rect) {
    return snapped(point_in(rect, {1, 1}));
}

bool is_light(Color color) {
    return color.r + color.g + color.b > 250;
}

/// Calls `visit(offset, piece, style)` for each stretch of one colour on one line; returns the whole size.
template <class Visit>
Vec2 walk_text(Canvas& canvas, std::string_view marked, const TextStyle& style, Visit&& visit) {
    Vec2 pen;
    double width = 0;
    for (const TextRun& run : text_runs(marked)) {
        TextStyle colored = style;
        // A run's own colour replaces that of the style but takes on its opacity, so half-faded
        // text stays half faded in every colour.
        colored.color = run.color ? faded(*run.color, style.color.a / 255.0) : style.color;
        bool starts_line = false;
        for (const std::string& piece : split(run.text, '\n')) {
            // Only a piece after a line break moves the pen down; the first piece of a run goes on
            // where the last run stopped, so a colour can change within a line.
            if (std::exchange(starts_line, true)) {
                pen = {0, pen.y + std::round(style.height * 1.1)};
            }
            visit(pen, piece, colored);
            pen.x += canvas.line_width(piece, style);
            width = std::max(width, pen.x);
        }
    }
    return {width, pen.y + style.height};
}

}  // namespace

void Canvas::fill(Rect rect, Color color, double rounding) {
    list_.AddRectFilled(first_corner(rect), last_corner(rect), packed(color), float(rounding));
}

void Canvas::gradient(Rect rect, Color top, Color bottom) {
    list_.AddRectFilledMultiColor(first_corner(rect), last_corner(rect), packed(top), packed(top),
                                  packed(bottom), packed(bottom));
}

void Canvas::outline(Rect rect, Color color, double thickness, double rounding) {
    // ImGui centres the stroke on a path just inside the corners, so a thick one is moved in: 3
    // pixels give an inset of 1, and 1 pixel none.
    const Rect middle = inset(rect, std::floor(thickness / 2));
    list_.AddRect(first_corner(middle), last_corner(middle), packed(color), float(rounding), 0,
                  float(thickness));
}

void Canvas::line(Vec2 from, Vec2 to, Color color, double thickness) {
    list_.AddLine(exact(from), exact(to), packed(color), float(thickness));
}

void Canvas::triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    list_.AddTriangleFilled(exact(a), exact(b), exact(c), packed(color));
}

void Canvas::picture(Rect rect, Picture picture, Rect part, Color tint) {
    if (picture.texture != 0) {
        list_.AddImage(reinterpret_cast<ImTextureID>(std::uintptr_t{picture.texture}), first_corner(rect),
                       last_corner(rect), exact({part.x, part.y}), exact(point_in(part, {1, 1})),
                       packed(tint));
    }
}

void Canvas::nine_slice(Rect rect, Picture image, int border, double zoom) {
    // With no border, or one that leaves no middle between the two edges, the image is stretched
    // whole.
    if (border <= 0 || 2 * border >= std::min(image.width, image.height)) {
        picture(rect, image);
        return;
    }
    // Each edge takes at most half of the rectangle, so opposite corners do not overlap: border 8
    // at zoom 2 is 16 pixels, but 10 in a rectangle 20 wide.
    const double edge = std::min({border * zoom, rect.width / 2, rect.height / 2});
    const Vec2 share = {double(border) / image.width, double(border) / image.height};
    const double xs[] = {0, edge, rect.width - edge, rect.width};
    const double ys[] = {0, edge, rect.height - edge, rect.height};
    const double us[] = {0, share.x, 1 - share.x, 1};
    const double vs[] = {0, share.y, 1 - share.y, 1};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            picture({rect.x + xs[x], rect.y + ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]}, image,
                    {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]});
        }
    }
}

Vec2 Canvas::measure(std::string_view marked, const TextStyle& style) {
    return walk_text(*this, marked, style, [](Vec2, std::string_view, const TextStyle&) {});
}

void Canvas::text(Vec2 at, std::string_view marked, const TextStyle& style, Vec2 anchor) {
    if (anchor != Vec2{}) {
        const Vec2 size = measure(marked, style);
        at = {at.x - size.x * anchor.x, at.y - size.y * anchor.y};
    }
    walk_text(*this, marked, style, [&](Vec2 offset, std::string_view piece, const TextStyle& colored) {
        text_line({at.x + offset.x, at.y + offset.y}, piece, colored);
    });
}

double Canvas::line_width(std::string_view line, const TextStyle& style) {
    const ImFont& font = fonts_.get(style.height, style.bold);
    return line.empty() ? 0 : font.CalcTextSizeA(font.FontSize, FLT_MAX, 0, line.begin(), line.end()).x;
}

void Canvas::text_line(Vec2 at, std::string_view line, const TextStyle& style) {
    if (line.empty()) {
        return;
    }
    const ImFont& font = fonts_.get(style.height, style.bold);
    // Marks where this line's vertices begin, so that the slant below moves its shadow and glyphs
    // and nothing drawn before.
    const int first_vertex = list_.VtxBuffer.Size;
    // Each font size has an atlas of its own, and ImGui's AddText() needs that atlas's texture to
    // be current.
    list_.PushTextureID(font.ContainerAtlas->TexID);
    if (style.shadow && is_light(style.color)) {
        const double drop = std::max(1.0, style.height / 18);
        const Color shade = faded(Color::rgb(0, style.color.a), 0.7);
        list_.AddText(&font, font.FontSize, snapped({at.x + drop, at.y + drop}), packed(shade), line.begin(),
                      line.end());
    }
    list_.AddText(&font, font.FontSize, snapped(at), packed(style.color), line.begin(), line.end());
    list_.PopTextureID();
    // Shears the glyphs about the baseline, which stays put: a corner 10 pixels above it goes 2 to
    // the right, one 5 below it goes 1 to the left.
    for (int index = first_vertex; style.italic && index < list_.VtxBuffer.Size; ++index) {
        ImVec2& corner = list_.VtxBuffer[index].pos;
        corner.x += (float(at.y) + font.Ascent - corner.y) * italic_slant;
    }
}

void Canvas::push_clip(Rect rect) {
    list_.PushClipRect(first_corner(rect), last_corner(rect), true);
}

void Canvas::pop_clip() {
    list_.PopClipRect();
}

}  // namespace tessalune::client
