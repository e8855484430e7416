/*
 * Turns widgets and world texts into ImGui draw-list commands, rebuilt from their current state on
 * each call. DrawAll paints in three layers: world texts, then the canvases by sorting order with
 * their widgets parent first, then the option lists of open dropdowns on the foreground list.
 * DrawWidget picks the painting by widget type and passes sprites to Shape, which looks up the
 * style by name and leaves the geometry to simple primitives, ColouredShape or Glyph. Letters go
 * through TextAt, whose line positions come from the same Tops function that LineTops offers to
 * callers outside. Coordinates are screen units with y growing downwards.
 */
#include "platform/ui/UiDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/Registry.h"
#include "platform/ui/Widgets.h"

namespace engine::UiDraw {

namespace {

// The extra alpha multiplies the colour's own, so a faded colour stays faded.
ImU32 Col(const Color& c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
ImVec2 V(Vector2 v) { return {v.x, v.y}; }

using Lines = std::vector<std::pair<const char*, const char*>>;

// Where each line starts, the block centred in the box. ImGui letters take one font size per line; an
// empty line takes half of one, so a blank line between paragraphs reads as a gap, not a hole.
std::vector<float> Tops(const Lines& lines, float px, float boxHeight) {
    // For px 20 and a box 100 tall, the lines "A", "", "B" start at 0, 20 and 30 and end at 50;
    // the offset of 25 moves them to 25, 45 and 55. A block taller than the box gets a negative
    // offset and sticks out equally above and below.
    std::vector<float> tops;
    float y = 0;
    for (const auto& [b, e] : lines) {
        tops.push_back(y);
        y += b == e ? px * 0.5f : px;
    }
    const float offset = (boxHeight - y) * 0.5f;
    for (float& t : tops) t += offset;
    return tops;
}

void TextAt(ImDrawList* dl, const std::string& text, float px, const UiRect& r, TextAnchor align,
            const Color& c, bool outline, bool wrap = false) {
    // A size of zero or less would make no letters and would upset the wrapping arithmetic below.
    if (text.empty() || px <= 0) return;
    ImFont* font = ImGui::GetFont();
    // The lines to draw: each given line, broken between words when wrapping.
    Lines lines;
    // The test is <= so that text ending in a newline still yields its last, empty line. For "a\n"
    // the starts are 0 and 2, and the next start, 3, ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The lines are pointers into the string, not copies, so the text must stay unchanged
        // until the drawing below is done.
        const char* b = text.c_str() + start;
        const char* e = text.c_str() + end;
        // FLT_MAX switches off ImGui's own wrapping, so this measures the whole rest of the line
        // at its natural width.
        while (wrap && b < e && font->CalcTextSizeA(px, FLT_MAX, 0, b, e).x > r.size.x) {
            // The wrap function takes a scale relative to the font's built size, not a pixel
            // height, hence the division.
            const char* cut = font->CalcWordWrapPositionA(px / font->FontSize, b, e, r.size.x);
            // Without this step a cut at b would leave b where it was and the loop would not end.
            if (cut <= b) cut = b + 1;  // a word wider than the box still moves on
            // Spaces at a break are dropped on both sides: trailing ones would count in the width
            // and push a centred or right-aligned line off its place, leading ones would indent
            // the next line.
            const char* lineEnd = cut;
            while (lineEnd > b && lineEnd[-1] == ' ') --lineEnd;
            lines.emplace_back(b, lineEnd);
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        // What is left fits on one line. For a blank line b equals e, which Tops recognises as a
        // half-height gap.
        lines.emplace_back(b, e);
        start = end + 1;
    }
    // The outline's alpha follows the text's, so fading text does not leave a dark ghost behind.
    const ImU32 dark = Col(Color(0, 0, 0, 0.75f * c.a));
    // The outline grows with the letters: 2 at size 36, and not below 1 for small text.
    const float o = std::max(1.0f, px / 18);
    const std::vector<float> tops = Tops(lines, px, r.size.y);
    // Line by line, so each line of a centred or right-aligned block is aligned on its own.
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const auto [b, e] = lines[line];
        const float y = r.min.y + tops[line];
        // Measured per line for the alignment below. Left alignment keeps the box's edge; a
        // centred line wider than the box sticks out equally on both sides.
        const float w = font->CalcTextSizeA(px, FLT_MAX, 0, b, e).x;
        float x = r.min.x;
        if (align == TextAnchor::Center) x = r.min.x + (r.size.x - w) * 0.5f;
        if (align == TextAnchor::Right) x = r.max().x - w;
        // Four dark copies, shifted left, right, up and down, go down first so that the real
        // letters cover their middle.
        if (outline)
            for (const auto& d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
                dl->AddText(font, px, ImVec2(x + d.x, y + d.y), dark, b, e);
        dl->AddText(font, px, ImVec2(x, y), Col(c), b, e);
    }
}

// An icon glyph in the largest square of the rectangle, from a few filled strokes.
void Glyph(ImDrawList* dl, SpriteStyle::Shape shape, ImVec2 mid, float rr, ImU32 c) {
    using S = SpriteStyle::Shape;
    // Icons are designed in a square from -1 to 1 around the centre, with -1 at the top. With rr
    // 20, P(0, -0.95) lies 19 above the middle.
    auto P = [&](float x, float y) { return ImVec2(mid.x + x * rr, mid.y + y * rr); };
    // ImGui fills only convex outlines correctly here, so icons with notches are put together from
    // several convex pieces.
    auto poly = [&](std::initializer_list<ImVec2> pts) {
        dl->AddConvexPolyFilled(pts.begin(), static_cast<int>(pts.size()), c);
    };
    // Widths are fractions of rr as well, so strokes keep their proportions at any icon size.
    auto line = [&](ImVec2 a, ImVec2 b, float width) { dl->AddLine(a, b, c, width * rr); };
    switch (shape) {
        case S::Heart:
            dl->AddCircleFilled(P(-0.45f, -0.3f), 0.5f * rr, c, 24);
            dl->AddCircleFilled(P(0.45f, -0.3f), 0.5f * rr, c, 24);
            poly({P(-0.92f, -0.1f), P(0.92f, -0.1f), P(0, 0.88f)});
            break;
        case S::Bolt:
            poly({P(0.3f, -0.95f), P(-0.5f, 0.12f), P(0.08f, 0.12f)});
            poly({P(-0.08f, -0.12f), P(0.5f, -0.12f), P(-0.3f, 0.95f)});
            poly({P(-0.5f, 0.12f), P(-0.08f, -0.12f), P(0.5f, -0.12f), P(0.08f, 0.12f)});
            break;
        case S::Drop:
            dl->AddCircleFilled(P(0, 0.32f), 0.56f * rr, c, 28);
            poly({P(0, -0.95f), P(0.52f, 0.12f), P(-0.52f, 0.12f)});
            break;
        case S::Shield:
            poly({P(-0.78f, -0.82f), P(0, -0.95f), P(0.78f, -0.82f), P(0.74f, 0.05f), P(0, 0.95f),
                  P(-0.74f, 0.05f)});
            break;
        case S::Crosshair:
            // The hairs run from 0.98 in to 0.3, crossing the ring at 0.62 and leaving a gap
            // around the centre dot of radius 0.14.
            dl->AddCircle(mid, 0.62f * rr, c, 32, 0.16f * rr);
            line(P(0, -0.98f), P(0, -0.3f), 0.16f);
            line(P(0, 0.3f), P(0, 0.98f), 0.16f);
            line(P(-0.98f, 0), P(-0.3f, 0), 0.16f);
            line(P(0.3f, 0), P(0.98f, 0), 0.16f);
            dl->AddCircleFilled(mid, 0.14f * rr, c, 12);
            break;
        case S::Barrels:
            // Bars 0.32 wide, spaced 0.55 apart, leave gaps of 0.23 between them.
            for (float x : {-0.55f, 0.0f, 0.55f})
                dl->AddRectFilled(P(x - 0.16f, -0.9f), P(x + 0.16f, 0.45f), c, 0.1f * rr);
            dl->AddRectFilled(P(-0.85f, 0.5f), P(0.85f, 0.9f), c, 0.12f * rr);
            break;
        case S::Chevrons:
            for (float y : {-0.55f, 0.2f}) {
                // y is the tip and the arms end 0.62 lower, so the two marks span -0.55 to 0.07
                // and 0.2 to 0.82 before the stroke's width.
                const ImVec2 pts[] = {P(-0.72f, y + 0.62f), P(0, y), P(0.72f, y + 0.62f)};
                dl->AddPolyline(pts, 3, c, ImDrawFlags_None, 0.26f * rr);
            }
            break;
        case S::Burst: {
            // Sixteen points, 22.5 degrees apart and starting straight up, alternate between full
            // and half radius, which gives eight spikes.
            ImVec2 pts[16];
            for (int i = 0; i < 16; ++i) {
                const float ang = -1.5707963f + static_cast<float>(i) * 0.39269908f;
                const float rad = (i % 2 == 0) ? 1.0f : 0.5f;
                pts[i] = P(std::cos(ang) * rad, std::sin(ang) * rad);
            }
            // The outline is not convex, so it is filled as triangles from the centre; the modulo
            // joins the last point to the first.
            for (int i = 0; i < 16; ++i) dl->AddTriangleFilled(mid, pts[i], pts[(i + 1) % 16], c);
            break;
        }
        case S::Bubbles:
            dl->AddCircleFilled(P(-0.38f, 0.38f), 0.46f * rr, c, 24);
            dl->AddCircleFilled(P(0.45f, 0.2f), 0.34f * rr, c, 20);
            dl->AddCircleFilled(P(0.02f, -0.52f), 0.3f * rr, c, 20);
            break;
        case S::Fan:
            for (float x : {-0.78f, 0.0f, 0.78f}) {
                // The middle arrow reaches a little higher than the outer two. The exact
                // comparison with 0 works because x comes straight from the literals in the list.
                const ImVec2 from = P(0, 0.9f), to = P(x, x == 0 ? -0.62f : -0.45f);
                line(from, to, 0.18f);
                const float dx = to.x - from.x, dy = to.y - from.y, len = std::sqrt(dx * dx + dy * dy);
                // d points along the shaft and n across it. The head's tip lies 0.3 of rr beyond
                // the shaft's end, while its base is set back by 0.09 so that it overlaps the
                // shaft and no gap shows.
                const ImVec2 d(dx / len, dy / len), n(-d.y, d.x);
                const float head = 0.3f * rr;
                dl->AddTriangleFilled(ImVec2(to.x + d.x * head, to.y + d.y * head),
                                      ImVec2(to.x + n.x * head * 0.8f - d.x * head * 0.3f,
                                             to.y + n.y * head * 0.8f - d.y * head * 0.3f),
                                      ImVec2(to.x - n.x * head * 0.8f - d.x * head * 0.3f,
                                             to.y - n.y * head * 0.8f - d.y * head * 0.3f),
                                      c);
            }
            break;
        case S::Plus:
            dl->AddRectFilled(P(-0.85f, -0.26f), P(0.85f, 0.26f), c, 0.1f * rr);
            dl->AddRectFilled(P(-0.26f, -0.85f), P(0.26f, 0.85f), c, 0.1f * rr);
            break;
        case S::Gear:
            for (int i = 0; i < 8; ++i) {
                // Eight teeth, 45 degrees apart.
                const float ang = static_cast<float>(i) * 0.78539816f;
                const float ca = std::cos(ang), sa = std::sin(ang);
                // Rotates a point given along and across the tooth, so one tooth outline serves
                // all eight directions.
                auto R = [&](float along, float across) { return P(ca * along - sa * across, sa * along + ca * across); };
                poly({R(0.5f, -0.17f), R(0.95f, -0.13f), R(0.95f, 0.13f), R(0.5f, 0.17f)});
            }
            // A ring 0.3 thick at radius 0.5 covers 0.35 to 0.65, hiding the teeth's inner ends at
            // 0.5 and leaving the hole open.
            dl->AddCircle(mid, 0.5f * rr, c, 28, 0.3f * rr);
            break;
        default:
            break;
    }
}

// Shapes painted in two or three colours: bar junctions and flags, filling the whole rectangle.
void ColouredShape(ImDrawList* dl, const UiRect& r, const SpriteStyle& st, const Color& color, float radius) {
    using S = SpriteStyle::Shape;
    // Each tint is multiplied by the widget's colour: white shows the style's own colours, and a
    // lower alpha fades all the parts together.
    const ImU32 c1 = Col(Mul(color, st.tint)), c2 = Col(Mul(color, st.secondTint)), c3 = Col(Mul(color, st.thirdTint));
    const ImVec2 a = V(r.min), b = V(r.max());
    const float w = r.size.x, h = r.size.y;
    switch (st.shape) {
        case S::Junction: {
            // The seam leans like the bar's buttons: a quarter of the width at the top.
            const float top = a.x + w * 0.62f, bottom = a.x + w * 0.38f;
            // Both halves use the same two seam points, so they meet without a gap. At width 100
            // the seam runs from 62 at the top to 38 at the bottom.
            const ImVec2 left[] = {a, ImVec2(top, a.y), ImVec2(bottom, b.y), ImVec2(a.x, b.y)};
            const ImVec2 right[] = {ImVec2(top, a.y), ImVec2(b.x, a.y), b, ImVec2(bottom, b.y)};
            dl->AddConvexPolyFilled(left, 4, c1);
            dl->AddConvexPolyFilled(right, 4, c2);
            break;
        }
        case S::HorizontalBands:
            // Only the outer bands are rounded, and only at their outer corners; the seams between
            // the bands stay straight.
            dl->AddRectFilled(a, ImVec2(b.x, a.y + h / 3), c1, radius, ImDrawFlags_RoundCornersTop);
            dl->AddRectFilled(ImVec2(a.x, a.y + h / 3), ImVec2(b.x, a.y + h * 2 / 3), c2);
            dl->AddRectFilled(ImVec2(a.x, a.y + h * 2 / 3), b, c3, radius, ImDrawFlags_RoundCornersBottom);
            break;
        case S::VerticalBands:
            dl->AddRectFilled(a, ImVec2(a.x + w / 3, b.y), c1, radius, ImDrawFlags_RoundCornersLeft);
            dl->AddRectFilled(ImVec2(a.x + w / 3, a.y), ImVec2(a.x + w * 2 / 3, b.y), c2);
            dl->AddRectFilled(ImVec2(a.x + w * 2 / 3, a.y), b, c3, radius, ImDrawFlags_RoundCornersRight);
            break;
        case S::NordicCross: {
            // The field is painted whole and the cross over it. In a 150 by 100 rectangle the bars
            // are 22 thick, and the upright one is centred at x 54, left of the middle.
            dl->AddRectFilled(a, b, c1, radius);
            const float bar = h * 0.22f, x = a.x + w * 0.36f;
            dl->AddRectFilled(ImVec2(a.x, a.y + (h - bar) / 2), ImVec2(b.x, a.y + (h + bar) / 2), c2);
            dl->AddRectFilled(ImVec2(x - bar / 2, a.y), ImVec2(x + bar / 2, b.y), c2);
            break;
        }
        case S::Disc:
            dl->AddRectFilled(a, b, c1, radius);
            // The shorter side sets the radius, so the disc stays round and inside the field at
            // any proportion.
            dl->AddCircleFilled(V(r.center()), std::min(w, h) * 0.3f, c2, 28);
            break;
        default:
            break;
    }
}

// Must name the same shapes as the cases in ColouredShape. One handled there but absent here would
// go on to Glyph and draw nothing; one named only here would end in ColouredShape's empty default.
bool IsColouredShape(SpriteStyle::Shape shape) {
    using S = SpriteStyle::Shape;
    return shape == S::Junction || shape == S::HorizontalBands || shape == S::VerticalBands ||
           shape == S::NordicCross || shape == S::Disc;
}

void Shape(ImDrawList* dl, const UiRect& r, const std::string& sprite, const Color& color, float radius) {
    // A name without a registered style gets a default SpriteStyle, so an unknown sprite is not an
    // error here.
    const SpriteStyle st = Sprites::Get(sprite);
    if (IsColouredShape(st.shape)) {
        ColouredShape(dl, r, st, color, radius);
        return;
    }
    const ImU32 c = Col(Mul(color, st.tint));
    const ImVec2 a = V(r.min), b = V(r.max());
    const ImVec2 mid = V(r.center());
    // Half the shorter side: round shapes and icons keep their proportions in a long rectangle and
    // sit in its centre.
    const float rr = std::min(r.size.x, r.size.y) * 0.5f;
    switch (st.shape) {
        case SpriteStyle::Shape::RoundedRect: dl->AddRectFilled(a, b, c, radius); break;
        case SpriteStyle::Shape::Circle: dl->AddCircleFilled(mid, rr, c, 32); break;
        case SpriteStyle::Shape::Ring: dl->AddCircle(mid, rr * 0.9f, c, 32, rr * 0.15f); break;
        case SpriteStyle::Shape::ArrowLeft:
            dl->AddTriangleFilled(ImVec2(a.x, mid.y), ImVec2(b.x, a.y), ImVec2(b.x, b.y), c);
            break;
        case SpriteStyle::Shape::ArrowRight:
            dl->AddTriangleFilled(ImVec2(b.x, mid.y), ImVec2(a.x, b.y), ImVec2(a.x, a.y), c);
            break;
        case SpriteStyle::Shape::Star: {
            ImVec2 pts[10];
            // Ten points, 36 degrees apart from the top: five tips at the full radius and five
            // notches at 0.45 of it, filled from the centre like the burst.
            for (int i = 0; i < 10; ++i) {
                const float ang = -1.5707963f + static_cast<float>(i) * 0.6283185f;
                const float rad = (i % 2 == 0) ? rr : rr * 0.45f;
                pts[i] = ImVec2(mid.x + std::cos(ang) * rad, mid.y + std::sin(ang) * rad);
            }
            for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(mid, pts[i], pts[(i + 1) % 10], c);
            break;
        }
        default:
            Glyph(dl, st.shape, mid, rr, c);
            break;
    }
}

// A partly filled bar is drawn as a whole sprite in a smaller rectangle, not cut off, so its end
// keeps the rounded corners. An icon sprite therefore shrinks with the fill.
void DrawImage(ImDrawList* dl, const Image& img, const UiRect& r, float scale) {
    if (!img.filled) {
        Shape(dl, r, img.sprite, img.color, img.cornerRadius * scale);
        return;
    }
    const float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
    // Nothing is drawn at zero, where the shape would be an empty rectangle.
    if (f <= 0) return;
    switch (img.fillMethod) {
        case Image::FillMethod::Horizontal:
            Shape(dl, {r.min, {r.size.x * f, r.size.y}}, img.sprite, img.color, img.cornerRadius * scale);
            break;
        case Image::FillMethod::Vertical:
            // Fills from the bottom up. With y from 100 to 200 and an amount of 0.25, the painted
            // part runs from 175 to 200.
            Shape(dl, {{r.min.x, r.max().y - r.size.y * f}, {r.size.x, r.size.y * f}}, img.sprite, img.color, img.cornerRadius * scale);
            break;
        case Image::FillMethod::Radial360: {
            const ImVec2 c = V(r.center());
            const float rad = std::min(r.size.x, r.size.y) * 0.5f;
            dl->PathLineTo(c);
            // The sweep starts at the top and, as y grows downwards, runs clockwise: 0.25 covers
            // twelve to three o'clock. This mode takes only the image's colour and ignores its
            // sprite and tint.
            dl->PathArcTo(c, rad, -1.5707963f, -1.5707963f + 6.2831853f * f, 40);
            dl->PathFillConvex(Col(img.color));
            break;
        }
    }
}

// The first matching type wins, so a derived widget must be tested before its base:
// PagedScrollView comes before ScrollView, or it would get the plain panel instead of page dots.
void DrawWidget(ImDrawList* dl, Widget& w, const UiRect& r, std::vector<Dropdown*>& openLists) {
    const float s = w.scaleFactor();
    if (auto* img = dynamic_cast<Image*>(&w)) {
        DrawImage(dl, *img, r, s);
    } else if (auto* t = dynamic_cast<Text*>(&w)) {
        TextAt(dl, t->text, t->fontSize * s, r, t->alignment, t->color, t->outline, t->wordWrap);
    } else if (auto* b = dynamic_cast<Button*>(&w)) {
        // Disabled outranks pressed, so a button switched off while held looks disabled at once.
        const Color c = !b->interactable ? b->disabledColor : (b->pressed() ? b->pressedColor : b->normalColor);
        // A shadow of the button's own size, 4 units lower. The face sinks 3 units when pressed,
        // so 1 unit of shadow still shows below it.
        dl->AddRectFilled(ImVec2(r.min.x, r.min.y + 4 * s), V(r.max() + Vector2(0, 4 * s)), Col(Color(0, 0, 0, 0.35f)), 12 * s);
        const Vector2 sink(0, b->pressed() ? 3 * s : 0);
        UiRect face{r.min + sink, r.size};
        // A pressed button without a sprite of its own for that state keeps the normal one.
        Shape(dl, face, b->pressed() && !b->pressedSprite.empty() ? b->pressedSprite : b->sprite, c, 12 * s);
        TextAt(dl, b->label, b->fontSize * s, face, TextAnchor::Center, b->interactable ? b->labelColor : Color(0.85f, 0.85f, 0.85f), true);
    } else if (auto* tg = dynamic_cast<Toggle*>(&w)) {
        const float h = r.size.y;
        // The track is 1.8 times as long as it is high, 90 for a height of 50, but not longer than
        // the widget.
        const UiRect track{r.min, {std::min(r.size.x, h * 1.8f), h}};
        dl->AddRectFilled(V(track.min), V(track.max()), Col(tg->isOn() ? Color(0.2f, 0.7f, 0.35f) : Color(0.4f, 0.42f, 0.45f)), h * 0.5f);
        // The knob's centre stays half a height from the track's end; its radius of 0.4 leaves a
        // rim of a tenth of the height.
        const float knobX = tg->isOn() ? track.max().x - h * 0.5f : track.min.x + h * 0.5f;
        dl->AddCircleFilled(ImVec2(knobX, r.center().y), h * 0.4f, Col(Color::White()), 24);
        TextAt(dl, tg->label, 26 * s, {{track.max().x + 12 * s, r.min.y}, {r.size.x, h}}, TextAnchor::Left, Color::White(), true);
    } else if (auto* d = dynamic_cast<Dropdown*>(&w)) {
        dl->AddRectFilled(V(r.min), V(r.max()), Col(Color(0.95f, 0.95f, 0.97f)), 8 * s);
        // An empty list shows no text instead of reading option 0. Otherwise value() must be a
        // valid index, since it is not checked again here.
        const std::string current = d->options.empty() ? std::string() : d->options[static_cast<std::size_t>(d->value())];
        TextAt(dl, current, d->fontSize * s, {r.min + Vector2(14 * s, 0), r.size}, TextAnchor::Left, Color(0.1f, 0.1f, 0.12f), false);
        const float a = r.size.y * 0.2f;
        const ImVec2 c(r.max().x - r.size.y * 0.5f, r.center().y);
        dl->AddTriangleFilled(ImVec2(c.x - a, c.y - a * 0.5f), ImVec2(c.x + a, c.y - a * 0.5f), ImVec2(c.x, c.y + a * 0.6f), Col(Color(0.2f, 0.2f, 0.25f)));
        // Only noted for now: painted at this point, the list would be covered by widgets drawn
        // later and cut by the current clip rectangle.
        if (d->expanded()) openLists.push_back(d);
    } else if (auto* pv = dynamic_cast<PagedScrollView*>(&w)) {
        // Page dots under the view.
        const float dot = 8 * s;
        // Dots stand three dot sizes apart. At scale 1 with three pages the row is 72 wide, with
        // centres at -24, 0 and 24 from the middle.
        const float total = static_cast<float>(pv->pageCount) * dot * 3;
        for (int i = 0; i < pv->pageCount; ++i) {
            const ImVec2 p(r.center().x - total * 0.5f + (static_cast<float>(i) + 0.5f) * dot * 3, r.max().y - dot * 2);
            // The bright dot marks the page being moved to, so it changes before the movement
            // ends.
            dl->AddCircleFilled(p, dot * 0.5f, Col(Color(1, 1, 1, i == pv->pageMovingTo() ? 0.95f : 0.4f)), 12);
        }
    } else if (dynamic_cast<ScrollView*>(&w)) {
        dl->AddRectFilled(V(r.min), V(r.max()), Col(Color(0, 0, 0, 0.25f)), 8 * s);
    } else if (auto* j = dynamic_cast<FloatingJoystick*>(&w)) {
        // While held, the stick is drawn around the point that was first touched; otherwise a
        // fainter one waits near the lower left corner.
        const float base = j->baseRadius * s;
        if (j->held()) {
            dl->AddCircleFilled(V(j->baseCenter()), base, Col(Color(1, 1, 1, 0.18f)), 40);
            dl->AddCircle(V(j->baseCenter()), base, Col(Color(1, 1, 1, 0.55f)), 40, 3 * s);
            dl->AddCircleFilled(V(j->handlePosition()), base * 0.45f, Col(Color(1, 1, 1, 0.8f)), 32);
        } else {
            // Where the thumb usually rests, so players see the stick exists.
            const ImVec2 rest(r.min.x + base * 1.6f, r.max().y - base * 1.6f);
            dl->AddCircle(rest, base, Col(Color(1, 1, 1, 0.35f)), 40, 3 * s);
            dl->AddCircleFilled(rest, base * 0.45f, Col(Color(1, 1, 1, 0.35f)), 32);
        }
    }
}

}  // namespace

// Splits the way TextAt does without wrapping. The two loops must stay alike, or the positions
// returned here stop matching the letters drawn. Empty text still gives one entry.
std::vector<float> LineTops(std::string_view text, float px, float boxHeight) {
    Lines lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.data() + start, text.data() + end);
        start = end + 1;
    }
    return Tops(lines, px, boxHeight);
}

void ApplyStyle() {
    ImGuiStyle& st = ImGui::GetStyle();
    // Sizes are assigned rather than scaled, so calling this again leaves the same look.
    st.WindowRounding = 10;
    st.FrameRounding = 8;
    st.FramePadding = ImVec2(12, 8);
    st.ItemSpacing = ImVec2(12, 10);
    st.WindowPadding = ImVec2(14, 12);
    st.ScrollbarSize = 22;
    // Enlarges the area that reacts to a touch without making the controls look bigger.
    st.TouchExtraPadding = ImVec2(4, 4);
    st.Colors[ImGuiCol_WindowBg] = ImVec4(0.05f, 0.06f, 0.08f, 0.78f);
}

void DrawAll() {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // World text first: it belongs to the scene, below the interface.
    for (TextMesh* t : Registry<TextMesh>::All()) {
        const Vector3 p = t->ScreenPosition();
        const float px = t->ScreenHeight();
        // Skips text behind the camera or without one, and letters under 4 units, too small to
        // read.
        if (p.z <= 0 || px < 4 || t->text.empty()) continue;
        // Text close to the camera would otherwise grow without limit.
        const float clamped = std::min(px, 200.0f);
        // The box is centred on the projected point: 1000 to each side, and one letter height
        // above and below. One line of size 40 at y 300 thus covers 280 to 320.
        TextAt(dl, t->text, clamped, {{p.x - 1000, p.y - clamped}, {2000, clamped * 2}}, TextAnchor::Center, t->color, true);
    }
    std::vector<Canvas*> canvases = Registry<Canvas>::All();
    // Sorts a copy, leaving the registry's order alone. The stable sort keeps canvases of equal
    // order in registry order, so overlapping ones do not swap places.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Dropdown*> openLists;
    for (Canvas* c : canvases)
        for (auto& [w, clip] : c->CollectWidgets()) {
            // The false makes this rectangle replace the current one instead of being intersected
            // with it; CollectWidgets has already narrowed it by the clipping parents.
            dl->PushClipRect(V(clip.min), V(clip.max()), false);
            DrawWidget(dl, *w, w->ScreenRect(), openLists);
            dl->PopClipRect();
        }
    // The foreground list lies above the canvases and ImGui's windows, so an open list is neither
    // covered nor clipped by a scroll view.
    ImDrawList* top = ImGui::GetForegroundDrawList();
    for (Dropdown* d : openLists) {
        const float s = d->scaleFactor();
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
            // The same rectangles that Dropdown tests on release, so what is seen is what is hit.
            const UiRect r = d->OptionRect(i);
            const bool selected = i == d->value();
            top->AddRectFilled(V(r.min), V(r.max()), Col(selected ? Color(0.8f, 0.87f, 1.0f) : Color(0.97f, 0.97f, 0.99f)));
            top->AddLine(V(r.min), ImVec2(r.max().x, r.min.y), Col(Color(0.7f, 0.7f, 0.75f)));
            TextAt(top, d->options[static_cast<std::size_t>(i)], d->fontSize * s, {r.min + Vector2(14 * s, 0), r.size},
                   TextAnchor::Left, Color(0.1f, 0.1f, 0.12f), false);
        }
    }
}

}  // namespace engine::UiDraw
