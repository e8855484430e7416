/*
 * Runs purchases from request to payout. The remote catalogue fills the list of purchases and
 * creates the store, and a successful store start makes the manager ready. Buy then takes one of
 * three paths by currency: the store for hard currency, a rewarded ad, or the player's own
 * balance. Success on each path ends in PayOut, which updates and saves the wallet before it
 * raises events. The PURCHASING state admits one purchase at a time and is released by PayOut or
 * PurchaseFailed.
 */
#include "framework/iap/IapManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "framework/RemoteConfigManager.h"
#include "framework/ads/AdsManager.h"
#include "framework/iap/StoreAndroidGooglePlay.h"
#include "framework/iap/StoreLocalTest.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace Orvane {

using OrvaneRumblow::CurrencyDataObject;
using OrvaneRumblow::PurchaseRecord;
using OrvaneRumblow::SaveGameInfo;
using OrvaneRumblow::LocalSaveGameBlock::SaveGameManager;

namespace {

// This relies on the order of the enumerators: a currency placed outside HARD to ENERGY is refused
// by Buy.
bool IsKnownCurrency(Currency::TYPE t) { return t >= Currency::TYPE::HARD && t <= Currency::TYPE::ENERGY; }

/// a + b without running past what an int holds (a payout far too large is capped, not wrapped
/// into a negative balance).
int SaturatingAdd(int a, int b) {
    // The sum is formed in the wider type, then clamped: 2147483000 + 1000 gives 2147484000, which
    // is returned as 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool IapManager::SameId(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The characters are taken as unsigned, since tolower is undefined for negative values other
    // than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void IapManager::Initialize() {
    SetInitialized(false);
    StringBuilder.clear();
    _managerStates.fill(false);
}

void IapManager::Start() { CurrencyData(); }

void IapManager::OnEnable() {
    _catalogueToken = RemoteConfigManager::OnRemoteConfigInAppPurchasesLoaded.Add(
        [this](const std::vector<RemoteConfigInAppPurchase>& p) { OnRemoteConfigInAppPurchasesLoaded(p); });
    _adCompletedToken = AdsManager::OnRewardedAdDisplayCompleted.Add([this] { RewardedAdCompleted(); });
    _adCancelledToken = AdsManager::OnRewardedAdDisplayCancelled.Add([this] { RewardedAdCancelled(); });
    _adFailedToken = AdsManager::OnRewardedAdDisplayFailed.Add([this] { RewardedAdFailed(); });
}

void IapManager::OnDisable() {
    RemoteConfigManager::OnRemoteConfigInAppPurchasesLoaded.Remove(_catalogueToken);
    AdsManager::OnRewardedAdDisplayCompleted.Remove(_adCompletedToken);
    AdsManager::OnRewardedAdDisplayCancelled.Remove(_adCancelledToken);
    AdsManager::OnRewardedAdDisplayFailed.Remove(_adFailedToken);
    _catalogueToken = _adCompletedToken = _adCancelledToken = _adFailedToken = 0;
}

CurrencyDataObject* IapManager::CurrencyData() {
    // A lookup that found nothing is repeated on the next call, so the result can be null and code
    // that uses the wallet has to check it.
    if (!_currencyData)
        _currencyData = SaveGameManager::Instance().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    return _currencyData.get();
}

std::unique_ptr<Store> IapManager::MakeStore() {
    const std::string mode = engine::Settings::GetString(c_storeModeSetting, "local-test");
    if (mode == "local-test") return std::make_unique<StoreLocalTest>(this, _purchases);
    // A build told to use a store it does not know must not fall back to the free test store.
    if (mode != "google-play")
        engine::Log::Warning("IapManager: store_mode \"{}\" is neither local-test nor google-play; using google-play",
                             mode);
    return std::make_unique<StoreAndroidGooglePlay>(this);
}

void IapManager::OnRemoteConfigInAppPurchasesLoaded(const std::vector<RemoteConfigInAppPurchase>& remotePurchases) {
    // Clearing the list invalidates every Purchase pointer taken from it. A listener may cause
    // this in the middle of a purchase, so the payout and failure paths work on copies.
    _purchases.clear();
    for (const RemoteConfigInAppPurchase& entry : remotePurchases) _purchases.push_back(Purchase::FromCatalogue(entry));
    ++_catalogueVersion;
    // The store being replaced takes its unfinished initialisation with it; the new one starts
    // its own (left set, the flag would keep every later store from initialising).
    Set(MANAGER_STATE::LOADING_ITEMS, false);
    _store = MakeStore();
    InitializeStore();
}

void IapManager::InitializeStore() {
    if (!_store || State(MANAGER_STATE::LOADING_ITEMS)) return;
    const std::vector<const Purchase*> hard = GetHardCurrencyPurchases();
    // The store is asked only about hard-currency items. Without any, it is not started and
    // neither initialisation event is raised.
    if (hard.empty()) return;
    // Set before the call, because a store that answers within Initialize clears the flag again;
    // set afterwards, it would stay on.
    Set(MANAGER_STATE::LOADING_ITEMS, true);
    _store->Initialize(hard);
}

std::vector<const Purchase*> IapManager::GetHardCurrencyPurchases() const {
    std::vector<const Purchase*> hard;
    for (const Purchase& p : _purchases)
        if (p.CurrencyType() == Currency::TYPE::HARD) hard.push_back(&p);
    return hard;
}

void IapManager::StoreInitialized(Store&) {
    if (Initialized()) return;
    SetInitialized(true);
    Set(MANAGER_STATE::LOADING_ITEMS, false);
    OnInitializeCompleted.Invoke();
}

void IapManager::StoreInitializeFailed(Store&) {
    SetInitialized(false);
    Set(MANAGER_STATE::LOADING_ITEMS, false);
    OnInitializeFailed.Invoke();
}

void IapManager::Buy(const std::string& id) {
    // An empty or unknown id, a manager that is not ready and a purchase already running all end
    // in the same failure event below, so the caller gets an answer each time.
    if (Initialized() && !id.empty() && !State(MANAGER_STATE::PURCHASING)) {
        if (const Purchase* p = GetPurchase(id)) {
            Buy(p);
            return;
        }
    }
    OnInAppPurchaseProcessFailed.Invoke();
}

void IapManager::Buy(const Purchase* p) {
    if (!p || !Initialized() || State(MANAGER_STATE::PURCHASING) || !IsKnownCurrency(p->CurrencyType())) {
        OnInAppPurchaseProcessFailed.Invoke();
        return;
    }
    // Checked before PURCHASING is set, so a missing ad does not block the next purchase. The
    // question also starts the ads manager's initialisation if it is not ready, so a later try may
    // succeed.
    if (p->CurrencyType() == Currency::TYPE::REWARDED_VIDEO && !AdsManager::Instance().IsRewardedAdAvailable()) {
        Set(MANAGER_STATE::WAITING_FOR_REWARDED_AD, false);
        OnInAppPurchaseProcessFailed.Invoke();
        return;
    }
    // Set before the first event, so a listener that calls Buy again is refused.
    Set(MANAGER_STATE::PURCHASING, true);
    OnInAppPurchaseProcessStarted.Invoke();
    switch (p->CurrencyType()) {
        case Currency::TYPE::HARD:
            // The outcome comes back through PurchaseSuccess or PurchaseFailed, and PURCHASING
            // stays set until then.
            if (_store) _store->Buy(p, "");
            else PurchaseFailed(p, "Store not initialized");
            break;
        case Currency::TYPE::REWARDED_VIDEO:
            // The state and the copy must be in place before the ad is shown, as its outcome is
            // matched against them. The copy also survives a catalogue that is replaced while the
            // ad plays.
            Set(MANAGER_STATE::WAITING_FOR_REWARDED_AD, true);
            purchase = *p;
            OnInAppPurchaseProcessWithVideoStarted.Invoke();
            AdsManager::Instance().ShowRewardedAd();
            break;
        default: {
            // Other currencies are paid from the wallet within this call. A balance of 50 against
            // a price of 80 fails; 80 against 80 is enough and leaves 0 before the payouts are
            // added.
            CurrencyDataObject* wallet = CurrencyData();
            const int price = p->PriceInt();
            if (!wallet || wallet->GetCurrencyAmount(p->CurrencyType()) < price) {
                // The failure comes first, so the purchase state is already released when
                // listeners react to the menu request.
                PurchaseFailed(p, "");
                OnMoveToMenuRequested.Invoke(0);
                return;
            }
            const Purchase bought = *p;  // the catalogue may be replaced by a listener
            if (!PayOut(bought, "", price)) engine::Log::Warning("IapManager: {} was paid out but not saved", bought.Id);
            break;
        }
    }
}

bool IapManager::PurchaseSuccess(const engine::purchasing::Product& product) {
    // The product carries the store's own id, so the catalogue entry is found by store name and
    // store id together, not by the catalogue id.
    const Purchase* p = GetPurchase(product.definition.id, _store ? _store->StoreName : std::string());
    if (!p || !Initialized()) return false;
    const std::string& order = product.transactionID;
    // An order can be delivered again. Its id in the wallet record shows it was handled, and it is
    // answered with true without a second payout.
    if (CurrencyDataObject* wallet = CurrencyData(); wallet && !order.empty() && wallet->FindPurchase(order)) {
        engine::Log::Info("IapManager: order {} of {} was paid out before; it is not paid again", order, p->Id);
        return true;
    }
    const Purchase delivered = *p;
    return PayOut(delivered, order, 0);
}

bool IapManager::PurchaseSuccess(const Purchase* p) {
    if (!p || !Initialized()) return false;
    const Purchase paid = *p;
    return PayOut(paid, "", 0);
}

// The order of steps is the rule here: change the wallet, save it, then tell the listeners, so
// that they see the new balance. The result says whether the save worked, while the events are
// raised either way. Purchases paid by ad or from the balance pass an empty order id and leave no
// order mark.
bool IapManager::PayOut(const Purchase& paid, const std::string& orderId, int priceToTake) {
    if (!Initialized()) return false;
    CurrencyDataObject* wallet = CurrencyData();
    // Everything the purchase changes goes into the record before one save: the price, each
    // currency payout and the order's mark.
    if (wallet && priceToTake > 0) wallet->AddCurrency(-priceToTake, paid.CurrencyType());
    for (const PayoutDefinition& payout : paid.Payouts) {
        // Payouts of other types leave the wallet alone, but they are still announced through the
        // payout event below.
        if (payout.type != PayoutType::Currency || !wallet) continue;
        if (const Currency* c = GetCurrency(payout.subtype)) {
            const int now = wallet->GetCurrencyAmount(c->Type());
            // AddCurrency takes a difference, so the capped new balance is turned back into one:
            // with 2147483000 held and a payout of 1000, the cap gives 2147483647 and 647 is
            // added.
            wallet->AddCurrency(SaturatingAdd(now, PayoutAmount(payout.quantity)) - now, c->Type());
        }
    }
    if (wallet && !orderId.empty())
        wallet->RecordPurchase({orderId, paid.Id, PurchaseRecord::c_paid, true,
                                paid.ProductType == engine::purchasing::ProductType::Consumable});
    const bool saved = wallet && SaveGameManager::Instance().SaveGame(SaveGameInfo::c_currencyDataID);
    for (const PayoutDefinition& payout : paid.Payouts) OnInAppPurchasePayoutUnlocked.Invoke(payout);
    OnInAppPurchaseSuccess.Invoke(paid);
    // Released before the last event, so a listener of OnInAppPurchaseProcessSuccess can start the
    // next purchase, while one of OnInAppPurchaseSuccess is still refused.
    Set(MANAGER_STATE::PURCHASING, false);
    Set(MANAGER_STATE::WAITING_FOR_REWARDED_AD, false);
    purchase.reset();
    OnInAppPurchaseProcessSuccess.Invoke();
    return saved;
}

void IapManager::PurchaseConfirmed(const engine::purchasing::Product& product) {
    if (CurrencyDataObject* wallet = CurrencyData(); wallet && !product.transactionID.empty())
        wallet->ConfirmPurchase(product.transactionID);
}

void IapManager::PurchaseFailed(const engine::purchasing::Product& product, const std::string& error) {
    if (!Initialized()) return;
    const Purchase* p = GetPurchase(product.definition.id, _store ? _store->StoreName : std::string());
    if (p) PurchaseFailed(p, error);
}

void IapManager::PurchaseFailed(const Purchase* p, const std::string&) {
    if (!p || !Initialized()) return;
    // Copied because the listeners may replace the catalogue that p points into.
    const Purchase failed = *p;
    // The plain failure event is held back during a restore, where the player bought nothing just
    // now, and during a video purchase, which has its own event.
    if (!State(MANAGER_STATE::RESTORING_PURCHASES) && !State(MANAGER_STATE::WAITING_FOR_REWARDED_AD))
        OnInAppPurchaseFailed.Invoke(failed);
    if (State(MANAGER_STATE::WAITING_FOR_REWARDED_AD)) OnInAppPurchaseProcessWithVideoFailed.Invoke();
    Set(MANAGER_STATE::PURCHASING, false);
    Set(MANAGER_STATE::WAITING_FOR_REWARDED_AD, false);
    purchase.reset();
}

void IapManager::RewardedAdCompleted() {
    // The ad events are raised for every rewarded ad, including those shown outside a purchase;
    // without this state the ad has nothing to pay out.
    if (!State(MANAGER_STATE::WAITING_FOR_REWARDED_AD)) return;
    OnInAppPurchaseProcessWithVideoSuccess.Invoke();
    if (purchase) {
        // PayOut resets the stored purchase, so a copy is handed on.
        const Purchase watched = *purchase;
        PurchaseSuccess(&watched);
    }
}

void IapManager::RewardedAdCancelled() {
    if (!State(MANAGER_STATE::WAITING_FOR_REWARDED_AD)) return;
    OnInAppPurchaseProcessWithVideoFailed.Invoke();
    if (purchase) {
        const Purchase skipped = *purchase;
        PurchaseFailed(&skipped, "");
    }
}

// A failed ad ends the purchase just as a skipped one does: nothing is paid out.
void IapManager::RewardedAdFailed() { RewardedAdCancelled(); }

void IapManager::RestorePurchases() {
    if (!Initialized() || State(MANAGER_STATE::RESTORING_PURCHASES)) return;
    // Blocks a second restore until the store reports success or failure; in the meantime,
    // PurchaseFailed raises no plain failure event.
    Set(MANAGER_STATE::RESTORING_PURCHASES, true);
    OnInAppPurchaseRestoreTransactionsStarted.Invoke();
    if (_store) _store->RestoreTransactions();
}

void IapManager::RestorePurchasesSuccess() {
    OnInAppPurchaseRestoreTransactionsSuccess.Invoke();
    Set(MANAGER_STATE::RESTORING_PURCHASES, false);
}

void IapManager::RestorePurchasesFailed() {
    OnInAppPurchaseRestoreTransactionsFailed.Invoke();
    Set(MANAGER_STATE::RESTORING_PURCHASES, false);
}

const Purchase* IapManager::GetPurchase(const std::string& id) const {
    if (id.empty()) return nullptr;
    // The first match in catalogue order wins, ignoring case. The pointer is valid only until the
    // next catalogue arrives.
    for (const Purchase& p : _purchases)
        if (SameId(p.Id, id)) return &p;
    return nullptr;
}

const Purchase* IapManager::GetPurchase(const std::string& storeId, const std::string& storeName) const {
    if (storeId.empty() || storeName.empty()) return nullptr;
    // Both parts must match within one pair, so an id listed for another store does not count.
    for (const Purchase& p : _purchases)
        for (const auto& [store, id] : p.IDs)
            if (SameId(store, storeName) && SameId(id, storeId)) return &p;
    return nullptr;
}

const Purchase* IapManager::GetPurchase(Purchase::TYPE type) const {
    if (type == Purchase::TYPE::NONE) return nullptr;
    // Several entries may share a type; the earliest in the catalogue is returned.
    for (const Purchase& p : _purchases)
        if (p.Type() == type) return &p;
    return nullptr;
}

const Currency* IapManager::GetCurrency(const std::string& name) const {
    if (name.empty()) return nullptr;
    // PayOut uses this to resolve a payout's subtype; a name that matches no currency gives null,
    // and that payout adds nothing to the wallet.
    for (const Currency& c : _currencies)
        if (SameId(c.Name, name)) return &c;
    return nullptr;
}

const Currency* IapManager::GetCurrency(Currency::TYPE type) const {
    if (type == Currency::TYPE::NONE) return nullptr;
    for (const Currency& c : _currencies)
        if (c.Type() == type) return &c;
    return nullptr;
}

std::string IapManager::GetCurrencyName(Currency::TYPE type) const {
    const Currency* c = GetCurrency(type);
    return c ? c->Name : std::string();
}

std::string IapManager::DebugPurchaseToString(const Purchase* p) {
    if (!p) return "<none>";
    return fmt::format("Purchase, id: {}, ProductType: {}, Price: {}, Currency: {}, Payout count: {}", p->Id,
                       engine::EnumName(p->ProductType), p->Price(), engine::EnumName(p->CurrencyType()),
                       p->Payouts.size());
}

}  // namespace Orvane
