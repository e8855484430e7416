/*
 * Builds two popups, a star-rating form and a short thank-you note, and offers each as a template.
 * Both start from AddFrame, which makes the backdrop and the panel and sets the popup's title
 * label. In the form, presses on the stars, CLOSE and SEND go to a FeedbackScript on the root,
 * which is wired to the stars, the notice line, the send button and an opener for the thank-you
 * template. Either footer button tells the script first and destroys the popup after.
 */
#include "content/menu/RatingPopups.h"

#include <string>

#include "content/menu/MenuLook.h"
#include "content/scenes/ScreenLook.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupOpener.h"
#include "platform/GameObject.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/FeedbackScript.h"
#include "ui/menu/StarRating.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using Orvane::Popup;
using namespace Look;

constexpr int c_stars = 5;
constexpr float c_starTile = 92;
constexpr float c_starGap = 12;
const Color c_closeColor{0.32f, 0.33f, 0.38f, 1};

/// The dimmed backdrop that takes every press outside the panel, and the panel. Returns the panel.
GameObject& AddFrame(GameObject& root, Popup& popup, const std::string& title, Vector2 size) {
    RegisterMenuSprites();
    auto* backdrop = root.AddComponent<Image>();
    backdrop->size = {4000, 4000};
    backdrop->color = {0, 0, 0, 0.6f};
    backdrop->cornerRadius = 0;
    backdrop->raycastTarget = true;
    GameObject& panel = AddImage(root, "Panel", {0, 0}, size, {0.13f, 0.11f, 0.1f, 0.97f}, 20)->gameObject();
    // Goes on the panel alone; the backdrop sits on the root and is left out of the fitting.
    panel.AddComponent<engine::FitOnScreen>();
    Text* label = AddText(panel, "Title", title, {0, 22}, {size.x - 40, 56}, 42, c_gold);
    label->anchor = {0.5f, 0};
    label->pivot = {0.5f, 0};
    popup.TitleLabel = label;
    return panel;
}

Button* AddFooterButton(GameObject& panel, const std::string& name, const std::string& label, float x,
                        Color color) {
    // Placed from the bottom middle. At x -140 and 140 with a width of 250, two buttons span -265
    // to -15 and 15 to 265, which leaves 30 between them.
    auto* b = Add<Button>(panel, name, {x, -24}, {250, 88});
    b->anchor = {0.5f, 1};
    b->pivot = {0.5f, 1};
    b->label = label;
    b->fontSize = 32;
    b->normalColor = color;
    // A quarter of the way to black: the 0.32 in the close colour becomes 0.24.
    b->pressedColor = Color::Lerp(color, {0, 0, 0, 1}, 0.25f);
    return b;
}

void BuildRating(GameObject& root) {
    auto* popup = root.AddComponent<Popup>();
    GameObject& panel = AddFrame(root, *popup, "ENJOYING RUMBLOW?", {680, 450});
    auto* feedback = root.AddComponent<FeedbackScript>();
    auto* stars = root.AddComponent<StarRating>();
    feedback->_starRating = stars;
    const Ref<FeedbackScript> form(feedback);

    // Five tiles and four gaps make 5 * 92 + 4 * 12 = 508. Tiles are placed by their centres, so
    // the first sits at -254 + 46 = -208, each next one 104 further on, and the last at 208.
    const float rowWidth = c_stars * c_starTile + (c_stars - 1) * c_starGap;
    for (int i = 0; i < c_stars; ++i) {
        const float x =
            -rowWidth * 0.5f + c_starTile * 0.5f + static_cast<float>(i) * (c_starTile + c_starGap);
        auto* tile = Add<Button>(panel, "Star" + std::to_string(i + 1), {x, -58}, {c_starTile, c_starTile});
        tile->normalColor = {0.22f, 0.2f, 0.2f, 1};
        tile->pressedColor = {0.3f, 0.27f, 0.25f, 1};
        GameObject& t = tile->gameObject();
        // A tile's unlit and lit icons take the same position in their two lists, and its press
        // reports that same position, so all three must stay in step.
        stars->InactiveIcons.emplace_back(
            &AddImage(t, "Unlit", {0, 0}, {70, 70}, {0.45f, 0.43f, 0.42f, 1}, 0, "menu_star")->gameObject());
        stars->StarIcons.emplace_back(
            &AddImage(t, "Lit", {0, 0}, {70, 70}, c_gold, 0, "menu_star")->gameObject());
        // Counts from 0 although the tile names count from 1: "Star1" reports 0.
        const int index = i;
        tile->onClick.Add([form, index] {
            if (form) form->OnClickStar(index);
        });
    }
    Text* notice = AddText(panel, "Notice", "", {0, 46}, {600, 76}, 23, c_text);
    notice->wordWrap = true;
    feedback->_noticeText = notice;

    Button* close = AddFooterButton(panel, "NegativeButton", "CLOSE", -140, c_closeColor);
    Button* send = AddFooterButton(panel, "PositiveButton", "SEND", 140, c_go);
    feedback->_sendButton = send;
    popup->NegativeButton = close;
    popup->PositiveButton = send;
    auto* thanks = root.AddComponent<PopupOpener>();
    thanks->popupTemplate = ThankYouPopupTemplate();
    feedback->_thankYouPopupOpener = thanks;
    const Ref<Popup> self(popup);
    // The script sits on the same root as the popup, so it is told before the popup is destroyed.
    // Each ref is tested before use.
    popup->NegativeButtonAction = [form, self] {
        if (form) form->OnClickClose();
        if (self) self->Destroy();
    };
    // Sending closes the form too: the thank-you note waits in the queue until it has gone.
    popup->PositiveButtonAction = [form, self] {
        if (form) form->OnClickSend();
        if (self) self->Destroy();
    };
}

void BuildThankYou(GameObject& root) {
    auto* popup = root.AddComponent<Popup>();
    GameObject& panel = AddFrame(root, *popup, "THANK YOU!", {600, 380});
    AddImage(panel, "Star", {0, -60}, {64, 64}, c_gold, 0, "menu_star");
    Text* body = AddText(panel, "Body", "Your rating goes straight to the people who make the game.", {0, 20},
                         {540, 70}, 24, c_text);
    body->wordWrap = true;
    Button* ok = AddFooterButton(panel, "PositiveButton", "OK", 0, c_go);
    popup->PositiveButton = ok;
    const Ref<Popup> self(popup);
    popup->PositiveButtonAction = [self] {
        if (self) self->Destroy();
    };
}

}  // namespace

const engine::Template& RatingPopupTemplate() {
    // Made on the first call and kept until the program ends, so the reference stays valid and
    // callers share one template.
    static const engine::Template t("RatingPopup", BuildRating);
    return t;
}

const engine::Template& ThankYouPopupTemplate() {
    static const engine::Template t("ThankYouPopup", BuildThankYou);
    return t;
}

}  // namespace OrvaneRumblow::Content
