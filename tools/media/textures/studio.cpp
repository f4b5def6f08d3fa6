/*
 * Paints pictures by interpreting their statements. The constructor first gathers the ramps and
 * then registers all declarations by name, so a picture can use one that is declared later or in
 * another source. To paint, each frame gets a blank canvas, on which a Painter runs the texture as
 * if it had been called by an "apply" step. Steps go either to a brush or to a control, and
 * controls run their own child steps, often on a separate sheet that is then merged into the
 * canvas.
 */
#include "tools/media/textures/studio.h"

#include <algorithm>

#include <fmt/core.h>

#include "tools/media/textures/chance.h"
#include "tools/media/textures/families.h"

namespace tessalune::media {
namespace {

constexpr Point tile_size{16, 16};
constexpr int deepest_nesting = 40;
constexpr std::string_view picture_options = "size frames";

// Works on a copy of the shared palette, and goes through all sources before anything is declared,
// so the order of ramps and pictures does not matter.
Palette palette_with_own_ramps(const Inputs& inputs) {
    Palette palette = inputs.palette;
    for (const auto& source : inputs.sources) {
        for (const auto& statement : source.statements) {
            if (statement.keyword == "ramp") {
                palette.add(statement);
            }
        }
    }
    return palette;
}

const Brush& find_brush(const Statement& statement) {
    for (const auto brushes : {pattern_brushes(), mark_brushes(), edit_brushes()}) {
        const auto found = std::ranges::find(brushes, statement.keyword, &Brush::keyword);
        if (found != brushes.end()) {
            return *found;
        }
    }
    // Nothing is returned after this, so `fail` must not come back; it throws.
    statement.fail(fmt::format("there is no step '{}'", statement.keyword));
}

// Shades and frame carry over, so steps on the new sheet stay in time with the animation.
Canvas blank_like(const Canvas& canvas, Point size) {
    return {Image(size.x, size.y), canvas.shades, canvas.frame, canvas.frames};
}

}  // namespace

// Runs steps: the brushes, and those that run further steps.
struct Studio::Painter {
    const Studio& studio;
    int depth = 0;

    void run(const std::vector<Statement>& steps, Canvas& canvas) const {
        for (const auto& statement : steps) {
            // Steps of one list share a depth, so it measures nesting and not the number of steps.
            Painter{studio, depth + 1}.run(statement, canvas);
        }
    }

    void run(const Statement& statement, Canvas& canvas) const {
        struct Control {
            std::string_view keyword;
            std::string_view options;
            void (Painter::*apply)(const Step&, Canvas&) const;
        };
        constexpr Control controls[] = {
            {"draw", "at", &Painter::draw},        {"apply", "", &Painter::apply},
            {"layer", "at size", &Painter::layer}, {"mask", "", &Painter::mask},
            {"for", "", &Painter::repeat},         {"from", "", &Painter::from},
            {"cycle", "", &Painter::cycle},        {"scatter", "count shades seed", &Painter::scatter},
        };
        // A picture that draws itself gets deeper with each round until it stops here, at depth
        // 41, instead of exhausting the stack. Honest nesting counts towards the same limit.
        if (depth > deepest_nesting) {
            statement.fail("this drawing draws itself");
        }
        const auto control = std::ranges::find(controls, statement.keyword, &Control::keyword);
        if (control != std::end(controls)) {
            (this->*control->apply)(Step(statement, control->options, studio.palette_), canvas);
            return;
        }
        const auto& brush = find_brush(statement);
        if (!statement.children.empty()) {
            statement.children.front().fail(fmt::format("'{}' has no steps below it", statement.keyword));
        }
        brush.apply(Step(statement, brush.options, studio.palette_), canvas);
    }

    // The declaration of the picture that `call` names.
    Step callee(const Step& call) const {
        const auto found = studio.pictures_.find(call.word(0));
        if (found == studio.pictures_.end()) {
            call.statement().fail(fmt::format("there is no texture or drawing '{}'", call.word(0)));
        }
        return {found->second, picture_options, studio.palette_};
    }

    void apply(const Step& call, Canvas& canvas) const {
        const auto picture = callee(call);
        // Both counts include the name, so `drawing d ramp` needs a call with two words, the name
        // and one value.
        if (picture.words().size() != call.words().size()) {
            call.statement().fail(
                fmt::format("'{}' takes {} value(s)", call.word(0), picture.words().size() - 1));
        }
        // This has to be a copy: the substitutions below rewrite the steps, and the declaration
        // must keep its variables for the next call.
        auto steps = picture.statement().children;
        for (std::size_t index = 1; index < call.words().size(); ++index) {
            substitute(steps, picture.word(index), call.word(index));
        }
        // Parameters are replaced first, so one that is itself called "frame" takes the caller's
        // value.
        substitute(steps, "frame", std::to_string(canvas.frame));
        run(steps, canvas);
        // The call's own steps come last and change what the picture has painted.
        run(call.statement().children, canvas);
    }

    void draw(const Step& call, Canvas& canvas) const {
        // The separate sheet confines the call's child steps to the drawing. A `flip x` below
        // `draw` turns the drawing before it is placed and leaves the canvas alone.
        auto sheet = blank_like(canvas, callee(call).extent("size", tile_size));
        apply(call, sheet);
        const auto at = call.point("at", {});
        canvas.image.draw(sheet.image, at.x, at.y);
    }

    void layer(const Step& step, Canvas& canvas) const {
        auto sheet = blank_like(canvas, step.extent("size", canvas.size()));
        run(step.statement().children, sheet);
        const auto at = step.point("at", {});
        canvas.image.draw(sheet.image, at.x, at.y);
    }

    void mask(const Step& step, Canvas& canvas) const {
        auto shape = blank_like(canvas, canvas.size());
        run(step.statement().children, shape);
        canvas.each_pixel([&](int x, int y) {
            // Just the transparency of the shape counts; its colours are dropped with it.
            if (shape.wrapped(x, y).a == 0) {
                canvas.image.at(x, y) = {};
            }
        });
    }

    void repeat(const Step& step, Canvas& canvas) const { run(unroll(step.statement()), canvas); }

    void from(const Step& step, Canvas& canvas) const {
        // `from 1 {x}` skips its steps while x is 0 and runs them once x is 1 or more.
        if (step.integer(1) >= step.integer(0)) {
            run(step.statement().children, canvas);
        }
    }

    static const Statement& alternative(const Step& step, int turn) {
        const auto& children = step.statement().children;
        if (children.empty()) {
            step.statement().fail(fmt::format("'{}' needs steps below it", step.statement().keyword));
        }
        return children[turn % children.size()];
    }

    void cycle(const Step& step, Canvas& canvas) const { run({alternative(step, canvas.frame)}, canvas); }

    // The canvas is rolled under each stamp, so that stamps wrap and may emboss what is there.
    void scatter(const Step& step, Canvas& canvas) const {
        const auto shades = step.list("shades", {0});
        const auto points = spread_points(step.integer("seed", 0), step.count("count", 8), canvas.size());
        for (std::size_t index = 0; index < points.size(); ++index) {
            const auto at = points[index];
            auto rolled = blank_like(canvas, canvas.size());
            // Puts the stamp's point at the origin: for a point at column 14 of 16, column 3 here
            // shows canvas column 1. The stamp's steps can then paint from 0,0 without knowing
            // where they are.
            rolled.each_pixel(
                [&](int x, int y) { rolled.image.at(x, y) = canvas.wrapped(x + at.x, y + at.y); });
            run({alternative(step, static_cast<int>(index))}, rolled);
            // With eight points and two shades, the first four stamps take the first shade.
            const int steps = shades[index * shades.size() / points.size()];
            canvas.each_pixel([&](int x, int y) {
                // Comparing with the rolled copy finds the pixels the stamp has changed. The
                // others must be left out, or the shift would recolour the whole canvas with each
                // stamp.
                if (auto& pixel = canvas.wrapped(x + at.x, y + at.y); pixel != rolled.wrapped(x, y)) {
                    pixel = canvas.shades.shifted(rolled.wrapped(x, y), steps);
                }
            });
        }
    }
};

// `palette_` is declared before `shades_` in the class and so is complete when `shades_` is built
// from it.
Studio::Studio(const Inputs& inputs) : palette_(palette_with_own_ramps(inputs)), shades_(palette_) {
    for (const auto& source : inputs.sources) {
        for (const auto& statement : source.statements) {
            if (statement.keyword != "ramp") {
                declare(statement);
            }
        }
    }
}

void Studio::declare(const Statement& statement) {
    if (statement.keyword == "for") {
        for (const auto& member : unroll(statement)) {
            declare(member);
        }
        return;
    }
    if (statement.keyword != "texture" && statement.keyword != "drawing") {
        statement.fail(fmt::format("expected texture, drawing, for or ramp, not '{}'", statement.keyword));
    }
    if (!statement.rows.empty()) {
        statement.fail("rows belong below a 'grid' step");
    }
    // A brace left after unrolling means that no variable of that name was replaced.
    if (statement.word(0).find_first_of("{}=") != std::string::npos) {
        statement.fail(fmt::format("'{}' is no name; is a variable misspelt?", statement.word(0)));
    }
    // Textures and drawings share one set of names. On a duplicate the map keeps the first entry,
    // whose place goes into the message.
    const auto [entry, added] = pictures_.emplace(statement.word(0), statement);
    if (!added) {
        statement.fail(fmt::format("'{}' is also drawn at {}", entry->first, entry->second.place));
    }
    if (statement.keyword == "texture") {
        // Entries of a std::map do not move when others are added, so the pointer holds as long as
        // the Studio does.
        textures_.push_back(&entry->second);
    }
}

std::vector<Image> Studio::paint_frames(const Statement& texture) const {
    const Step header(texture, picture_options, palette_);
    const auto size = header.extent("size", tile_size);
    const int count = header.count("frames", 1);
    // The call gives a name and no values, so a texture that declares parameters fails in `apply`.
    // It carries the texture's place for such messages.
    const Statement call{.keyword = "apply", .words = {texture.word(0)}, .place = texture.place};
    std::vector<Image> frames;
    for (int frame = 0; frame < count; ++frame) {
        Canvas canvas{Image(size.x, size.y), shades_, frame, count};
        Painter{*this}.run(call, canvas);
        frames.push_back(std::move(canvas.image));
    }
    return frames;
}

}  // namespace tessalune::media
