/*
 * Plays one visit to the menu's shop, a step at a time over repeated calls: open the page, watch a
 * rewarded video if one is offered, buy the cheapest affordable coin item, turn back. The state
 * sits in a component on the bot's object and so lasts between calls, while the list of buttons is
 * gathered anew each time. A true result means the visit is still going on, false that there is
 * nothing left to do.
 */
#include "app/AutoplayShop.h"

#include <limits>
#include <vector>

#include "app/AutoplayMenu.h"
#include "framework/iap/BuyIAPButton.h"
#include "framework/iap/IapManager.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/ads/TestAdPlayer.h"
#include "platform/ads/TestAdService.h"
#include "platform/ui/Widgets.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow::App {

namespace {

using Orvane::Currency;
using Orvane::IapManager;

/// Seconds a player takes before each press in the shop.
constexpr double c_shopReactionSeconds = 1.0;
/// Seconds the bot waits for an ad to come on screen once it asked for one.
constexpr double c_adAppearSeconds = 5.0;

/// What the bot is doing in the shop, kept on the bot's object between looks.
class ShopVisit : public engine::Behaviour {
public:
    // Steps run in this order, except that Video goes straight to Buy when no video button can be
    // pressed.
    enum class Step { Look, Video, Watching, Buy, Leave, Done };
    Step step = Step::Look;
    engine::Ref<Orvane::BuyIAPButton> visitMark;  ///< a button of the page last visited
    // When the current step began; both the pause before a press and the wait for an ad count from
    // it.
    double since = 0;
    int pageBefore = 0;
};

// One shop entry with all three pointers set. They are plain pointers into the scene and the
// purchase list, so an entry is used only within the call that gathered it.
struct ShopButton {
    Orvane::BuyIAPButton* buyer = nullptr;
    engine::Button* button = nullptr;
    const Orvane::Purchase* purchase = nullptr;
};

std::vector<ShopButton> ShopButtons() {
    std::vector<ShopButton> found;
    // Tested before Instance is used, so a game without the manager simply has no shop buttons.
    if (!IapManager::HasInstance()) return found;
    const IapManager& iap = IapManager::Instance();
    for (auto* buyer : engine::FindObjectsOfType<Orvane::BuyIAPButton>()) {
        auto* button = buyer->gameObject().GetComponent<engine::Button>();
        const Orvane::Purchase* p = iap.GetPurchase(buyer->IAPId);
        if (button && p) found.push_back({buyer, button, p});
    }
    return found;
}

}  // namespace

bool ShopBetweenRuns(engine::GameObject& bot, double now) {
    ShopVisit* visit = bot.GetComponent<ShopVisit>();
    if (!visit) visit = bot.AddComponent<ShopVisit>();
    const std::vector<ShopButton> buttons = ShopButtons();
    // Also guards the `front()` calls below, which need at least one button.
    if (buttons.empty()) return false;
    // A new menu scene is a new visit.
    if (visit->visitMark.Get() != buttons.front().buyer) {
        visit->visitMark = buttons.front().buyer;
        visit->step = ShopVisit::Step::Look;
        visit->since = now;
    }
    using Step = ShopVisit::Step;
    if (visit->step == Step::Done) return false;
    // Watching skips the pause, so the ad is looked at on each call. Other steps wait: one entered
    // at 30.0 s acts from 31.0 s.
    if (visit->step != Step::Watching && now - visit->since < c_shopReactionSeconds) return true;
    const auto [view, shopPage] = MenuPageOf(*buttons.front().buyer);
    auto next = [&](Step s) {
        visit->step = s;
        visit->since = now;
    };

    switch (visit->step) {
        case Step::Look:
            if (view) {
                // Has to be read before the page turns, or Leave would return to the shop page
                // itself.
                visit->pageBefore = view->currentPage();
                view->GoToPage(shopPage);
            }
            next(Step::Video);
            return true;
        case Step::Video:
            // The first pressable video is taken and no later step comes back here, so a visit
            // starts at most one.
            for (const ShopButton& b : buttons)
                if (b.purchase->CurrencyType() == Currency::TYPE::REWARDED_VIDEO && b.button->interactable) {
                    engine::Log::Info("Autoplay: watches the video for {}", b.purchase->Id);
                    b.button->Click();
                    next(Step::Watching);
                    return true;
                }
            next(Step::Buy);
            return true;
        case Step::Watching: {
            auto* player = engine::FindObjectOfType<engine::ads::TestAdPlayer>();
            const auto& ads = engine::ads::TestAdService::Shared();
            if (!player) {
                // With the click at 40.0 s and still no ad on screen, the bot moves on to buying
                // after 45.0 s.
                if (now - visit->since > c_adAppearSeconds) next(Step::Buy);  // no ad came
                return true;
            }
            // Watched to the end, then closed: a skipped video pays nothing.
            if (ads.secondsLeft() <= 0 && player->PressClose()) next(Step::Buy);
            // If the close press is not accepted the step stays Watching, and the next call tries
            // again.
            return true;
        }
        case Step::Buy: {
            const auto wallet = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<CurrencyDataObject>(
                SaveGameInfo::c_currencyDataID);
            // Points into `buttons`, which does not change during the call. With 120 coins and
            // prices of 200, 100 and 50, the 200 is passed over, 100 is held and then gives way to
            // 50; of two equal prices the first stays. Without a wallet nothing qualifies.
            const ShopButton* cheapest = nullptr;
            for (const ShopButton& b : buttons)
                if (b.purchase->CurrencyType() == Currency::TYPE::COIN && b.button->interactable && wallet &&
                    wallet->Coins() >= b.purchase->PriceInt() &&
                    (!cheapest || b.purchase->PriceInt() < cheapest->purchase->PriceInt()))
                    cheapest = &b;
            if (cheapest) {
                engine::Log::Info("Autoplay: buys {} for {} coins", cheapest->purchase->Id,
                                  cheapest->purchase->PriceInt());
                cheapest->button->Click();
            }
            // Reached with or without a purchase, so a visit buys one item at most.
            next(Step::Leave);
            return true;
        }
        case Step::Leave:
            if (view) view->GoToPage(visit->pageBefore);
            next(Step::Done);
            return true;
        case Step::Done: return false;
    }
    return false;
}

}  // namespace OrvaneRumblow::App
