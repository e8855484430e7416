/*
 * Registers by name the sprites that the menu's widgets later ask for. Each one is a shape with up
 * to three tints, not an image file. Junction and Flag fill in the tints, and the icons are
 * registered directly. RegisterMenuSprites has to run before the widgets that use these names are
 * built.
 */
#include "content/menu/MenuLook.h"

#include "content/scenes/ScreenLook.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Color;
using engine::SpriteStyle;
using Shape = SpriteStyle::Shape;

// The three colours of the bottom bar; the junctions below are made from pairs of them.
const Color c_blue{0.16f, 0.45f, 0.9f, 1};
const Color c_yellow{1.0f, 0.78f, 0.18f, 1};
const Color c_gray{0.38f, 0.38f, 0.4f, 1};

// The first tint is the left half and the second the right, in the same order as the sprite's
// name.
void Junction(const char* name, Color left, Color right) {
    SpriteStyle s{Shape::Junction, left};
    s.secondTint = right;
    engine::Sprites::Register(name, s);
}

// Band flags take their colours in order, top to bottom or left to right. For Disc and
// NordicCross, `a` is the ground and `b` the figure, so Japan is white, then red. `c` can be left
// out where two colours are enough.
void Flag(const char* code, Shape shape, Color a, Color b, Color c = Color::White()) {
    SpriteStyle s{shape, a};
    s.secondTint = b;
    s.thirdTint = c;
    engine::Sprites::Register(code, s);
}

}  // namespace

void RegisterMenuSprites() {
    Look::RegisterSprites();
    // Eight of the nine ordered pairs are made; there is no sprite for blue beside blue.
    Junction(c_barBlueYellow, c_blue, c_yellow);
    Junction(c_barBlueGray, c_blue, c_gray);
    Junction(c_barYellowBlue, c_yellow, c_blue);
    Junction(c_barYellowGray, c_yellow, c_gray);
    Junction(c_barGrayBlue, c_gray, c_blue);
    Junction(c_barGrayYellow, c_gray, c_yellow);
    Junction(c_barYellowYellow, c_yellow, c_yellow);
    Junction(c_barGrayGray, c_gray, c_gray);

    // These names are repeated as plain strings in the MenuPages table, so a rename has to be made
    // in both places.
    engine::Sprites::Register("menu_icon_home", {Shape::Crosshair, Color::White()});
    engine::Sprites::Register("menu_icon_settings", {Shape::Gear, Color::White()});
    engine::Sprites::Register("menu_icon_upgrades", {Shape::Chevrons, Color::White()});
    engine::Sprites::Register("menu_icon_garage", {Shape::Shield, Color::White()});
    engine::Sprites::Register("menu_icon_shop", {Shape::Star, Color::White()});
    engine::Sprites::Register("menu_star", {Shape::Star, Color::White()});

    // Flags: a few stripes and shapes in the right colours; the tag prints the code beside them.
    const Color white{0.96f, 0.96f, 0.96f, 1}, red{0.83f, 0.13f, 0.16f, 1}, blue{0.0f, 0.25f, 0.62f, 1},
        navy{0.1f, 0.14f, 0.38f, 1}, green{0.0f, 0.55f, 0.27f, 1}, gold{1.0f, 0.8f, 0.0f, 1},
        black{0.08f, 0.08f, 0.08f, 1}, sky{0.0f, 0.42f, 0.75f, 1};
    Flag("RU", Shape::HorizontalBands, white, blue, red);
    Flag("US", Shape::HorizontalBands, navy, white, red);
    Flag("CN", Shape::Disc, red, gold);
    Flag("JP", Shape::Disc, white, red);
    Flag("DE", Shape::HorizontalBands, black, red, gold);
    Flag("CA", Shape::VerticalBands, red, white, red);
    Flag("KR", Shape::Disc, white, navy);
    Flag("SE", Shape::NordicCross, sky, gold);
    Flag("GB", Shape::NordicCross, navy, red);
    Flag("IT", Shape::VerticalBands, green, white, red);
    Flag("BR", Shape::Disc, green, gold);
    Flag("FR", Shape::VerticalBands, blue, white, red);
    Flag("FI", Shape::NordicCross, white, blue);
    Flag("ES", Shape::HorizontalBands, red, gold, red);
    Flag("NL", Shape::HorizontalBands, red, white, blue);
    Flag("IE", Shape::VerticalBands, green, white, {1.0f, 0.5f, 0.1f, 1});
    Flag("NO", Shape::NordicCross, red, navy);
    Flag("DK", Shape::NordicCross, red, white);
}

}  // namespace OrvaneRumblow::Content
