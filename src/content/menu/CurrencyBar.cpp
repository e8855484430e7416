#include "content/menu/CurrencyBar.h"

#include "content/menu/MetaLook.h"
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

// Every screen is at least 960 canvas units wide (the canvas matches a wide screen's height and a
// narrow one's width), so the strip's five groups share that width.
constexpr float c_groupWidth = 188;
constexpr float c_stripWidth = 5 * c_groupWidth;

float GroupX(int i) {
    return (static_cast<float>(i) - 2.0f) * c_groupWidth;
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
    return AddBox(strip, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {GroupX(index), 0}, {c_groupWidth - 8, 52});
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
