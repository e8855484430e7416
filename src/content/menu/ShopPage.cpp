/*
 * Shows the purchase catalogue as a grid of cards and keeps it current. BuildShopPage makes the
 * fixed parts and a ShopPageView, which on each update rebuilds the cards if the catalogue version
 * changed, lays them out for the page's present size and refreshes their buttons from the store,
 * the wallet and the ad state. A card's button carries a BuyIAPButton with the item's id, and
 * outcomes come back as IapManager events, which the view turns into a single message line. The
 * view listens from OnEnable to OnDisable.
 */
#include "content/menu/ShopPage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/scenes/ScreenLook.h"
#include "framework/ads/AdsManager.h"
#include "framework/iap/BuyIAPButton.h"
#include "framework/iap/IAPShopController.h"
#include "framework/iap/IapManager.h"
#include "framework/iap/StoreLocalTest.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "ui/menu/MenuController.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using Orvane::Currency;
using Orvane::IapManager;
using Orvane::Purchase;

// The heading starts 6 down and is 40 high, so it ends at 46, inside this strip.
constexpr float c_titleHeight = 50;
// Holds the message line, whose top is 76 above the page's bottom, and below it the status text
// and the restore button, whose tops are at 42.
constexpr float c_footerHeight = 80;
constexpr float c_gap = 14;
constexpr float c_maxCardWidth = 420;
constexpr float c_maxCardHeight = 150;
// Canvas units of width per point of font size the longest title and button label take.
constexpr float c_titleWidthPerPoint = 6.2f;
// A button 165 wide can take a label of 165 / 6.6 = 25 points.
constexpr float c_labelWidthPerPoint = 6.6f;

const Color c_coin = Look::c_gold;
const Color c_gem{0.35f, 0.85f, 0.95f, 1};
const Color c_energy{0.55f, 0.95f, 0.35f, 1};
const Color c_money{0.22f, 0.66f, 0.3f, 1};
const Color c_video{0.85f, 0.3f, 0.7f, 1};

void RegisterShopSprites() {
    using Shape = engine::SpriteStyle::Shape;
    // All four are registered in white; the colour comes per card from ColorOf when the icon is
    // added.
    engine::Sprites::Register("shop_coin", {Shape::Circle, Color::White()});
    engine::Sprites::Register("shop_gem", {Shape::Drop, Color::White()});
    engine::Sprites::Register("shop_energy", {Shape::Bolt, Color::White()});
    engine::Sprites::Register("shop_other", {Shape::Star, Color::White()});
}

/// What the item gives most of decides its look.
Currency::TYPE MainPayout(const Purchase& p) {
    // The first currency payout with a known name wins, and amounts are not compared: Gem listed
    // before Coin gives GEM.
    for (const auto& payout : p.Payouts) {
        if (payout.type != Orvane::PayoutType::Currency) continue;
        if (IapManager::SameId(payout.subtype, "Coin")) return Currency::TYPE::COIN;
        if (IapManager::SameId(payout.subtype, "Gem")) return Currency::TYPE::GEM;
        if (IapManager::SameId(payout.subtype, "Energy")) return Currency::TYPE::ENERGY;
    }
    // Items without such a payout get the star icon and the dim text colour.
    return Currency::TYPE::NONE;
}

std::string IconOf(Currency::TYPE t) {
    switch (t) {
        case Currency::TYPE::COIN: return "shop_coin";
        case Currency::TYPE::GEM: return "shop_gem";
        case Currency::TYPE::ENERGY: return "shop_energy";
        default: return "shop_other";
    }
}

Color ColorOf(Currency::TYPE t) {
    switch (t) {
        case Currency::TYPE::COIN: return c_coin;
        case Currency::TYPE::GEM: return c_gem;
        case Currency::TYPE::ENERGY: return c_energy;
        case Currency::TYPE::HARD: return c_money;
        case Currency::TYPE::REWARDED_VIDEO: return c_video;
        default: return Look::c_dimText;
    }
}

/// The currency as a price names it: "coins", "gems", "energy".
std::string CurrencyWord(Currency::TYPE t) {
    switch (t) {
        case Currency::TYPE::COIN: return "coins";
        case Currency::TYPE::GEM: return "gems";
        case Currency::TYPE::ENERGY: return "energy";
        default: return "money";
    }
}

// Scales red, green and blue and keeps alpha: the 0.66 green of c_money becomes 0.528 at 0.8.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Looked up afresh on each call. The pointer may be null, which Refresh checks, and Refresh does
// not keep it past the call.
CurrencyDataObject* Wallet() {
    return LocalSaveGameBlock::SaveGameManager::Instance()
        .GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID)
        .get();
}

/// One item: its icon, what it gives and the button with its price.
struct ShopCard {
    std::string id;
    // What the buyer pays with. What the item gives comes from MainPayout and only decides the
    // icon.
    Currency::TYPE currency = Currency::TYPE::NONE;
    // Refresh compares this with the balance, except for HARD and REWARDED_VIDEO items.
    int price = 0;
    Ref<Image> panel;
    Ref<Image> icon;
    Ref<Text> title;
    Ref<Button> buy;
};

/// Keeps the page in step with the catalogue, the balances, the ad and the purchase steps.
class ShopPageView : public engine::Behaviour {
public:
    Ref<Image> grid;
    Ref<Text> message;
    Ref<Button> restore;

protected:
    void OnEnable() override {
        using IM = IapManager;
        // Handlers that capture `this` must not outlive the view, so every token is kept here and
        // given back in OnDisable.
        _successToken =
            IM::OnInAppPurchaseSuccess.Add([this](const Purchase& p) { Say("Bought " + ShopItemTitle(p), Look::c_go); });
        _failedToken = IM::OnInAppPurchaseFailed.Add([this](const Purchase& p) { OnFailed(p); });
        _processFailedToken = IM::OnInAppPurchaseProcessFailed.Add([this] { OnRefused(); });
        _videoFailedToken = IM::OnInAppPurchaseProcessWithVideoFailed.Add(
            [this] { Say("The video was not watched to the end: no reward", Look::c_danger); });
        _initFailedToken = IM::OnInitializeFailed.Add([this] { SayStoreDown(); });
        _restoreOkToken = IM::OnInAppPurchaseRestoreTransactionsSuccess.Add(
            [this] { Say("Purchases restored", Look::c_go); });
        _restoreFailedToken = IM::OnInAppPurchaseRestoreTransactionsFailed.Add(
            [this] { Say("This store cannot restore purchases", Look::c_danger); });
        // The manager cannot see the menu; a price the balance cannot pay sends the menu home.
        _moveToken = IM::OnMoveToMenuRequested.Add([](int page) { MenuController::moveToMenuEvent.Invoke(page); });
        // Ask for a video early: preparing one takes a moment.
        Orvane::AdsManager::Instance().CacheRewardedAd();
    }

    void OnDisable() override {
        using IM = IapManager;
        IM::OnInAppPurchaseSuccess.Remove(_successToken);
        IM::OnInAppPurchaseFailed.Remove(_failedToken);
        IM::OnInAppPurchaseProcessFailed.Remove(_processFailedToken);
        IM::OnInAppPurchaseProcessWithVideoFailed.Remove(_videoFailedToken);
        IM::OnInitializeFailed.Remove(_initFailedToken);
        IM::OnInAppPurchaseRestoreTransactionsSuccess.Remove(_restoreOkToken);
        IM::OnInAppPurchaseRestoreTransactionsFailed.Remove(_restoreFailedToken);
        IM::OnMoveToMenuRequested.Remove(_moveToken);
    }

    void Update() override {
        IapManager& iap = IapManager::Instance();
        // The order matters: new cards are sized by Layout and get their button state from Refresh
        // in the same update. Layout runs each time, so a resized or turned page is followed
        // without any event.
        if (iap.CatalogueVersion() != _shownVersion) Rebuild(iap);
        Layout();
        Refresh(iap);
    }

private:
    void Say(const std::string& text, Color color) {
        // Replaces whatever the line said before; no timer here clears it, so a message stays
        // until the next one.
        if (Text* m = message.Get()) {
            m->text = text;
            m->color = color;
        }
    }

    void SayStoreDown() { Say("The app store is not available on this device", Look::c_danger); }

    void OnFailed(const Purchase& p) {
        // The event brings only the purchase, so the wording follows from its currency: HARD is
        // reported as not completed, anything else as too small a balance.
        if (p.CurrencyType() == Currency::TYPE::HARD) Say("The purchase was not completed", Look::c_danger);
        else Say(fmt::format("Not enough {} for {}", CurrencyWord(p.CurrencyType()), ShopItemTitle(p)), Look::c_danger);
    }

    void OnRefused() {
        // This event brings no purchase, so the reason is read from the manager's state. A shop
        // that is not open is reported ahead of a purchase under way.
        const IapManager& iap = IapManager::Instance();
        if (!iap.Initialized()) Say("The shop is not open yet", Look::c_danger);
        else if (iap.State(IapManager::MANAGER_STATE::PURCHASING)) Say("A purchase is under way", Look::c_dimText);
        else Say("That cannot be bought right now", Look::c_danger);
    }

    void Rebuild(IapManager& iap) {
        _shownVersion = iap.CatalogueVersion();
        // Icon, title and button are children of the panel, so the panel is the one object to
        // destroy per card.
        for (ShopCard& c : _cards)
            if (Image* p = c.panel.Get()) engine::Destroy(&p->gameObject());
        _cards.clear();
        Image* g = grid.Get();
        if (!g) return;
        for (const Purchase& p : iap.Purchases()) {
            ShopCard card;
            card.id = p.Id;
            card.currency = p.CurrencyType();
            card.price = p.PriceInt();
            const Currency::TYPE gives = MainPayout(p);
            // Size and position are placeholders; Layout sets both later in the same Update.
            Image* panel = Look::AddImage(g->gameObject(), "Item_" + p.Id, {0, 0}, {300, 140}, Look::c_panel, 14);
            panel->anchor = panel->pivot = {0, 0};
            card.panel = panel;
            Image* icon = Look::AddImage(panel->gameObject(), "Icon", {14, 0}, {64, 64}, ColorOf(gives), 0, IconOf(gives));
            icon->anchor = icon->pivot = {0, 0.5f};
            card.icon = icon;
            Text* title = Look::AddText(panel->gameObject(), "Title", ShopItemTitle(p), {90, 12}, {200, 40}, 26);
            title->anchor = title->pivot = {0, 0};
            title->alignment = engine::TextAnchor::Left;
            card.title = title;
            auto* buy = Look::Add<Button>(panel->gameObject(), "Buy", {-14, -12}, {180, 54});
            buy->anchor = buy->pivot = {1, 1};
            buy->label = ShopItemPrice(p);
            buy->fontSize = 24;
            buy->normalColor = Darker(ColorOf(card.currency), 0.8f);
            buy->pressedColor = Darker(ColorOf(card.currency), 0.55f);
            card.buy = buy;
            // The page adds no press handler of its own to this button; the component gets the
            // item's id and nothing else.
            auto* buyer = buy->gameObject().AddComponent<Orvane::BuyIAPButton>();
            buyer->IAPId = p.Id;
            _cards.push_back(std::move(card));
        }
    }

    /// The rectangle the page gives the grid, in canvas units.
    [[nodiscard]] Vector2 AvailableSize() const {
        // Needs a live grid; Layout checks that before it calls.
        const Image* g = grid.Get();
        const engine::Widget* parent = nullptr;
        // Climbs to the nearest ancestor that has a Widget, passing over objects without one.
        for (const engine::Transform* t = g->transform().parent(); t && !parent; t = t->parent())
            parent = t->gameObject().GetComponent<engine::Widget>();
        // Dividing by the scale gives canvas units, and the floor of 0.01 prevents a division by
        // zero. The fallback is multiplied by the same scale first, so it comes out as c_width by
        // c_height.
        const float s = std::max(0.01f, g->scaleFactor());
        const engine::UiRect r = parent ? parent->ChildRect(*g)
                                        : engine::UiRect{{0, 0}, {Look::c_width * s, Look::c_height * s}};
        return r.size / s;
    }

    void Layout() {
        Image* g = grid.Get();
        // Past this point there is at least one card, so `columns` is at least 1 and the divisions
        // below cannot be by zero.
        if (!g || _cards.empty()) return;
        const Vector2 page = AvailableSize();
        // What the two strips leave: a page 600 high gives 600 - 50 - 80 = 470. On a page lower
        // than 130 the height stops at zero.
        g->size = {page.x, std::max(0.0f, page.y - c_titleHeight - c_footerHeight)};
        g->position = {0, c_titleHeight};
        const bool portrait = page.y > page.x;
        const int n = static_cast<int>(_cards.size());
        // Never more columns than cards, so a few cards are centred as a block instead of leaving
        // empty columns at the right.
        const int columns = std::min(n, portrait ? 2 : 4);
        // Rounds up: five cards make (5 + 3) / 4 = 2 rows in four columns and (5 + 1) / 2 = 3 rows
        // in two.
        const int rows = (n + columns - 1) / columns;
        // One gap comes off the whole width and one off each cell, which leaves a gap at both
        // edges as well as between cards. A grid 1280 wide with four columns has cells of 316.5
        // and cards of 302.5.
        const float cellW = (g->size.x - c_gap) / static_cast<float>(columns);
        const float cellH = (g->size.y - c_gap) / static_cast<float>(rows);
        const float cardW = std::min(c_maxCardWidth, cellW - c_gap);
        // A tall page has room for bigger cards, easier to hit with a thumb.
        const float cardH = std::min(portrait ? c_maxCardHeight * 1.4f : c_maxCardHeight, cellH - c_gap);
        // The block of cards sits centred in the grid.
        const float blockW = static_cast<float>(columns) * (cardW + c_gap) - c_gap;
        // Counts a gap per row and takes the last one off: two rows of 150 make 2 * 164 - 14 =
        // 314.
        const float blockH = static_cast<float>(rows) * (cardH + c_gap) - c_gap;
        const float x0 = (g->size.x - blockW) * 0.5f;
        // Near the heading on a tall page rather than floating in its middle.
        const float y0 = std::clamp((g->size.y - blockH) * 0.5f, 0.0f, 24.0f);
        // Fills row by row: with four columns, index 4 lands in column 0 of row 1.
        for (int i = 0; i < n; ++i) {
            Image* panel = _cards[static_cast<std::size_t>(i)].panel.Get();
            if (!panel) continue;
            panel->size = {cardW, cardH};
            panel->position = {x0 + static_cast<float>(i % columns) * (cardW + c_gap),
                               y0 + static_cast<float>(i / columns) * (cardH + c_gap)};
            const ShopCard& c = _cards[static_cast<std::size_t>(i)];
            // 45% of the card's height, held between 32 and 72: a height of 150 gives 67.5, while
            // 210 gives 72 and not 94.5.
            const float iconSide = std::clamp(cardH * 0.45f, 32.0f, 72.0f);
            if (Image* icon = c.icon.Get()) icon->size = {iconSide, iconSide};
            if (Text* t = c.title.Get()) {
                t->position = {iconSide + 28, 10};
                // The 40 is the 28 in front of the title plus 12 left free at the right. A card
                // 302.5 wide with an icon of 67.5 has its title at 95.5, 195 wide.
                t->size = {std::max(40.0f, cardW - iconSide - 40), std::max(24.0f, cardH * 0.36f)};
                t->fontSize = std::clamp(cardH * 0.2f, 18.0f, 34.0f);
                // A tall card in a narrow column is sized by its height; the longest title
                // ("3000 Coins") must still fit its width.
                if (portrait) t->fontSize = std::min(t->fontSize, t->size.x / c_titleWidthPerPoint);
            }
            if (Button* b = c.buy.Get()) {
                // The button ends 14 from the card's right edge, so with this width its left edge
                // is at iconSide + 26 or further right, 12 or more past the icon.
                b->size = {std::min(240.0f, cardW - iconSide - 40), std::clamp(cardH * 0.42f, 34.0f, 76.0f)};
                b->fontSize = std::clamp(cardH * 0.17f, 16.0f, 30.0f);
                if (portrait) b->fontSize = std::min(b->fontSize, b->size.x / c_labelWidthPerPoint);
            }
        }
    }

    void Refresh(const IapManager& iap) {
        const CurrencyDataObject* wallet = Wallet();
        Orvane::AdsManager& ads = Orvane::AdsManager::Instance();
        // Availability is asked only once the ads manager is initialized. One reading serves the
        // whole pass, so all video cards agree.
        const bool videoReady = ads.Initialized() && ads.IsRewardedAdAvailable();
        for (ShopCard& c : _cards) {
            Button* b = c.buy.Get();
            if (!b) continue;
            // The common rule for every card: the shop is open and no purchase is under way. The
            // video branch can only narrow it further.
            b->interactable = iap.Initialized() && !iap.State(IapManager::MANAGER_STATE::PURCHASING);
            if (c.currency == Currency::TYPE::REWARDED_VIDEO) {
                b->interactable = b->interactable && videoReady;
                b->label = videoReady ? "Watch video" : "Loading video...";
            } else if (c.currency != Currency::TYPE::HARD && wallet) {
                // Too dear today: the price shows on a dimmed button, which still says why when pressed.
                const bool affordable = wallet->GetCurrencyAmount(c.currency) >= c.price;
                // Both colours are set either way on each pass, so the button brightens again once
                // the balance reaches the price. A balance equal to the price is enough.
                b->normalColor = affordable ? Darker(ColorOf(c.currency), 0.8f) : Color{0.32f, 0.3f, 0.3f, 1};
                b->labelColor = affordable ? Color::White() : Look::c_dimText;
            }
        }
        if (Button* r = restore.Get()) r->interactable = iap.Initialized();
        // A page opened after the store failed to start says so too.
        const Text* m = message.Get();
        // Writes only into an empty line, so it neither covers the outcome of a purchase nor
        // repeats itself. It also holds back while items are still loading, when the outcome is
        // not known.
        if (m && m->text.empty() && iap.GetStore() && !iap.Initialized() &&
            !iap.State(IapManager::MANAGER_STATE::LOADING_ITEMS))
            SayStoreDown();
    }

    // Stands for nothing shown yet, so the first Update builds the cards for any catalogue version
    // other than -1.
    int _shownVersion = -1;
    std::vector<ShopCard> _cards;
    engine::EventToken _successToken = 0, _failedToken = 0, _processFailedToken = 0, _videoFailedToken = 0, _initFailedToken = 0,
                       _restoreOkToken = 0, _restoreFailedToken = 0, _moveToken = 0;
};

}  // namespace

std::string ShopItemTitle(const Purchase& purchase) { return Orvane::PayoutsText(purchase); }

std::string ShopItemPrice(const Purchase& purchase) {
    switch (purchase.CurrencyType()) {
        case Currency::TYPE::HARD: return Orvane::StoreLocalTest::PriceText(purchase.Price());
        // The same words Refresh uses once a video is ready; until then it replaces this label.
        case Currency::TYPE::REWARDED_VIDEO: return "Watch video";
        case Currency::TYPE::COIN:
        case Currency::TYPE::GEM: {
            const std::string word = CurrencyWord(purchase.CurrencyType());
            // Drops the last letter for a price of 1, so 1 gives "1 coin" and 500 gives "500
            // coins". This relies on both words ending in a plain "s"; energy has its own case for
            // that reason.
            return fmt::format("{} {}", purchase.PriceInt(), purchase.PriceInt() == 1 ? word.substr(0, word.size() - 1) : word);
        }
        case Currency::TYPE::ENERGY: return fmt::format("{} energy", purchase.PriceInt());
        default: return "-";
    }
}

void BuildShopPage(GameObject& page) {
    RegisterShopSprites();
    Text* heading = Look::AddText(page, "ShopTitle", "SHOP", {0, 6}, {600, 40}, 34, Look::c_gold);
    heading->anchor = heading->pivot = {0.5f, 0};

    Image* grid = Look::AddImage(page, "ShopItems", {0, c_titleHeight}, {900, 300}, {0, 0, 0, 0}, 0);
    grid->anchor = grid->pivot = {0.5f, 0};

    Text* message = Look::AddText(page, "ShopMessage", "", {0, -46}, {900, 30}, 22);
    message->anchor = message->pivot = {0.5f, 1};
    Text* status = Look::AddText(page, "ShopStatus", "", {16, -12}, {520, 30}, 18, Look::c_dimText);
    status->anchor = status->pivot = {0, 1};
    status->alignment = engine::TextAnchor::Left;
    auto* restore = Look::Add<Button>(page, "RestorePurchases", {-16, -6}, {240, 36});
    restore->anchor = restore->pivot = {1, 1};
    restore->label = "Restore purchases";
    restore->fontSize = 20;
    restore->normalColor = {0.25f, 0.25f, 0.3f, 1};
    // The result is not handled here: it arrives through the two restore events the view listens
    // to.
    restore->onClick.Add([] { IapManager::Instance().RestorePurchases(); });

    // Wired before it first wakes, so its first status lands on the label.
    GameObject* statusObject = GameObject::Create("ShopStatusController", &page.transform());
    statusObject->SetActive(false);
    statusObject->AddComponent<Orvane::IAPShopController>()->IAPManagerStatusText = status;
    statusObject->SetActive(true);
    // OnEnable does not read these refs itself, so they can be set after the component is added.
    // They must be in place before the first Update, because Rebuild marks the version as shown
    // even when it finds no grid.
    auto* view = page.AddComponent<ShopPageView>();
    view->grid = grid;
    view->message = message;
    view->restore = restore;
}

}  // namespace OrvaneRumblow::Content
