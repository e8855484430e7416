/*
 * Builds a full-screen test ad from ordinary widgets and keeps it in step with the ad service.
 * Open assembles the canvas once and attaches the player to its root; after that Update polls the
 * service for the time left and whether closing is allowed, and copies both into the widgets. No
 * clock or outcome is kept here: a press is passed to the service's Close, and the overlay goes
 * once Update finds the service no longer showing. The service must therefore be showing before
 * Open runs.
 */
#include "platform/ads/TestAdPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ads/TestAdService.h"
#include "platform/analytics/KilnAnalytics.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace engine::ads {

namespace {

constexpr float c_lineWidth = 900;  ///< canvas units, on a landscape canvas
constexpr float c_lineMargin = 20;  ///< canvas units kept from the sides of a narrower one

template <class W>
W* AddWidget(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* w = GameObject::Create(name, &parent.transform())->AddComponent<W>();
    w->anchor = anchor;
    // With pivot equal to anchor, a centred widget stays centred when its width changes later, as
    // the text lines' does in Update.
    w->pivot = anchor;
    w->position = position;
    w->size = size;
    return w;
}

Text* AddLabel(GameObject& parent, const std::string& name, const std::string& text, Vector2 position, float fontSize,
               Color color) {
    auto* label = AddWidget<Text>(parent, name, {0.5f, 0.5f}, position, {c_lineWidth, fontSize * 1.6f});
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->wordWrap = true;
    return label;
}

}  // namespace

TestAdPlayer& TestAdPlayer::Open(TestAdService& service, const std::string& placementId, bool rewarded) {
    GameObject* root = GameObject::Create("TestAd");
    // Moved to the persistent scene, so unloading a game scene does not take the ad with it.
    DontDestroyOnLoad(*root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = c_canvasOrder;
    auto* player = root->AddComponent<TestAdPlayer>();
    // Assigned only after AddComponent returns, so Awake cannot use it. It must be set before
    // Update runs, which takes a null service as a reason to destroy the object.
    player->_service = &service;
    player->_rewarded = rewarded;

    // Larger than any screen, and it takes the presses meant for what lies under it.
    auto* cover = AddWidget<Image>(*root, "Cover", {0.5f, 0.5f}, {0, 0}, {6000, 6000});
    cover->color = {0.05f, 0.07f, 0.16f, 1};
    cover->cornerRadius = 0;
    cover->raycastTarget = true;
    auto* band = AddWidget<Image>(*root, "Band", {0.5f, 0.5f}, {0, -10}, {6000, 190});
    band->color = {0.16f, 0.3f, 0.62f, 1};
    band->cornerRadius = 0;
    player->lines.emplace_back(AddLabel(*root, "Title", "TEST AD", {0, -40}, 72, {1, 0.85f, 0.25f, 1}));
    player->lines.emplace_back(AddLabel(*root, "Kind",
             rewarded ? "Rewarded video: watch it to the end to earn the reward" : "Video ad", {0, 30}, 26,
             Color::White()));
    // The consent the analytics start-up hands the ad service decides what may be shown.
    const bool personalised = analytics::kiln::KilnAdsMetaData::Get("gdpr", "consent") == "true";
    player->lines.emplace_back(AddLabel(
        *root, "Placement",
        fmt::format("placement \"{}\", {}", placementId, personalised ? "personalised" : "not personalised"),
        {0, 150}, 20, {0.7f, 0.74f, 0.85f, 1}));
    player->countdown = AddLabel(*root, "Countdown", "", {0, 100}, 30, Color::White());
    player->lines.emplace_back(player->countdown);

    auto* close = AddWidget<Button>(*root, "Close", {1, 0}, {-16, 16}, {200, 64});
    close->fontSize = 26;
    close->normalColor = {0.12f, 0.12f, 0.14f, 0.9f};
    close->pressedColor = {0.3f, 0.3f, 0.34f, 1};
    close->gameObject().SetActive(false);
    player->closeButton = close;
    TestAdPlayer* self = player;
    // The handler holds a plain pointer, so the player must live as long as the button; destroying
    // their shared root takes both.
    close->onClick.Add([self] { self->PressClose(); });
    // Fills in the countdown and button state now instead of leaving them blank until the next
    // Update.
    player->Update();
    return *player;
}

bool TestAdPlayer::PressClose() {
    Button* close = closeButton.Get();
    if (!_service || !close || !close->gameObject().activeSelf()) return false;
    return _service->Close();
}

void TestAdPlayer::Update() {
    if (!_service || !_service->showing()) {
        // Destruction is queued for the end of the frame, so the return is what keeps the code
        // below from using a null service.
        Destroy(&gameObject());
        return;
    }
    if (const Canvas* canvas = GetComponent<Canvas>()) {
        const float units = std::max(canvas->scaleFactor(), 1e-3f);
        // At 1080 pixels and scale 2 the canvas is 540 units wide, giving lines of 500; at 1920
        // and scale 1 the cap of 900 applies.
        const float width = std::min(c_lineWidth, static_cast<float>(Screen::width()) / units - 2 * c_lineMargin);
        for (const auto& line : lines)
            if (Text* t = line.Get()) t->size.x = width;
    }
    const double left = _service->secondsLeft();
    // Rounding up shows 0.2 seconds left as 1 s, so the count does not read 0 before the closing
    // text replaces it.
    if (Text* c = countdown.Get())
        c->text = left > 0 ? fmt::format("{} {:.0f} s", _rewarded ? "Reward in" : "Ad ends in", std::ceil(left))
                           : std::string(_rewarded ? "Reward earned" : "Ad finished");
    if (Button* close = closeButton.Get()) {
        close->gameObject().SetActive(_service->canClose());
        close->label = left > 0 ? (_rewarded ? "Skip (no reward)" : "Skip") : "Close";
        close->size.x = left > 0 && _rewarded ? 300 : 200;
    }
}

}  // namespace engine::ads
