#include "content/menu/CurrencyBar.h"

#include "content/menu/MetaLook.h"
#include "platform/ui/FitOnScreen.h"
#include "ui/menu/AnchorByShape.h"
#include "ui/menu/CurrencyBarController.h"
#include "ui/menu/EnergyMechanic.h"
#include "ui/menu/FillBar.h"
#include "ui/menu/TopStage.h"

namespace OrvaneRumblow::Content {

namespace {
using engine::GameObject;
using engine::Vector2;
using namespace Look;
using namespace MetaLook;

// A landscape canvas is at least 960 units wide, so the strip's five groups share that width in
// one row. A portrait one is 540 wide: the money and energy stand in a row of three, level and
// best stage in a row of two under it (the strip shrinks a little to fit).
constexpr float c_groupWidth = 188;
constexpr float c_stripWidth = 5 * c_groupWidth;
constexpr float c_tallStripWidth = 3 * c_groupWidth;
constexpr float c_tallRowOffset = 31;  // from the strip's middle to each row's

float GroupX(int i) {
    return (static_cast<float>(i) - 2.0f) * c_groupWidth;
}

/// Level (0) and best stage (4) go to the lower row, the rest to the upper one.
Vector2 TallGroupAt(int i) {
    if (i == 0 || i == 4) return {(i == 0 ? -0.5f : 0.5f) * c_groupWidth, c_tallRowOffset};
    return {static_cast<float>(i - 2) * c_groupWidth, -c_tallRowOffset};
}

// A sliding bar in a clipping frame: empty with the bar just left of the frame, full at x 0.
FillBar* AddFillBar(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                    engine::Color color) {
    auto* back = AddImage(parent, name, position, size, c_barBack, size.y * 0.5f);
    auto* frame = Add<FillBarFrame>(back->gameObject(), "Frame", {0, 0}, size);
    auto* bar = AddImage(frame->gameObject(), "Bar", {-size.x, 0}, size, color, size.y * 0.5f);
    auto* fill = back->gameObject().AddComponent<FillBar>();
    fill->_bar = bar;
    fill->_startX = -size.x;
    fill->_endX = 0;
    return fill;
}

engine::Widget* AddGroup(GameObject& strip, const std::string& name, int index) {
    engine::Widget* group =
        AddBox(strip, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {GroupX(index), 0}, {c_groupWidth - 8, 52});
    auto* shape = group->gameObject().AddComponent<AnchorByShape>();
    shape->_movesPosition = true;
    shape->_widePosition = group->position;
    shape->_tallPosition = TallGroupAt(index);
    return group;
}
}  // namespace

void AddCurrencyBar(GameObject& parent) {
    MetaLook::RegisterSprites();
    const auto* frame = parent.GetComponent<engine::Widget>();
    const float height = frame ? frame->size.y : c_currencyBarHeight;
    auto* strip = AddImage(parent, "CurrencyBar", {0, 0}, {c_stripWidth, height - 12}, {0, 0, 0, 0.45f}, 14);
    strip->anchor = {0.5f, 0.5f};
    strip->pivot = {0.5f, 0.5f};
    GameObject& s = strip->gameObject();
    auto* shape = s.AddComponent<AnchorByShape>();
    shape->_resizes = true;
    shape->_wideSize = strip->size;
    shape->_tallSize = {c_tallStripWidth, c_tallCurrencyBarHeight - 12};
    // Keeps the one row whole on a 960-unit canvas while the upright strip narrows to its screen.
    s.AddComponent<engine::FitOnScreen>()->margin = {8, 0};
    auto* controller = s.AddComponent<CurrencyBarController>();

    GameObject& level = AddGroup(s, "Level", 0)->gameObject();
    AddImage(level, "LevelIcon", {-66, 0}, {44, 44}, c_gold, 0, c_levelSprite);
    controller->_playerLevel = AddText(level, "PlayerLevel", "0", {-66, 2}, {44, 30}, 20, c_panel);
    controller->_playerLevel->outline = false;
    AddText(level, "XpLabel", "XP", {22, -12}, {120, 20}, 16, c_dimText);
    controller->_xpBar = AddFillBar(level, "XpBar", {22, 10}, {120, 12}, c_player);

    GameObject& coins = AddGroup(s, "Coins", 1)->gameObject();
    AddImage(coins, "CoinIcon", {-58, 0}, {36, 36}, c_gold, 0, c_coinSprite);
    controller->_coinAmount = AddText(coins, "CoinAmount", "0", {26, 0}, {120, 40}, 28, c_gold);
    controller->_coinAmount->alignment = engine::TextAnchor::Left;

    GameObject& gems = AddGroup(s, "Gems", 2)->gameObject();
    AddImage(gems, "GemIcon", {-58, 0}, {36, 36}, c_gemColor, 0, c_gemSprite);
    controller->_gemAmount = AddText(gems, "GemAmount", "0", {26, 0}, {120, 40}, 28, c_gemColor);
    controller->_gemAmount->alignment = engine::TextAnchor::Left;

    GameObject& energy = AddGroup(s, "Energy", 3)->gameObject();
    auto* meter = energy.AddComponent<EnergyMechanic>();
    AddImage(energy, "EnergyIcon", {-72, 0}, {34, 34}, c_energyColor, 0, c_energySprite);
    meter->_energyAmountText = AddText(energy, "EnergyAmount", "", {-14, -12}, {80, 26}, 22, c_text);
    meter->_energyTimerText = AddText(energy, "EnergyTimer", "", {50, -12}, {80, 22}, 18, c_dimText);
    meter->_energyBar = AddFillBar(energy, "EnergyBar", {16, 12}, {136, 10}, c_energyColor);
    controller->_energyMechanic = meter;

    GameObject& best = AddGroup(s, "TopStage", 4)->gameObject();
    AddImage(best, "StageIcon", {-72, 0}, {30, 30}, c_text, 0, c_stageSprite);
    auto* top = best.AddComponent<TopStage>();
    top->_topStageText = AddText(best, "TopStageText", "", {14, 0}, {150, 40}, 20, c_text);
}

}  // namespace OrvaneRumblow::Content
