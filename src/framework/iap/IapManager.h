#pragma once
// Sells the items of the remote purchase catalogue: for real money through the app store, for
// one watched rewarded video, or for coins, gems or energy from the currency record. It reports
// every step through static events, so shop screens follow a purchase without holding it.
//
// Each purchase is paid exactly once. A store order's payout and the mark that the order is paid
// go to the currency record together, in one save, before the store is told the order was
// delivered; an order the store delivers again (after a kill, as a duplicate, by a restore) finds
// its mark and pays nothing. A soft-currency price and the payout it buys are saved together too.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "framework/RemoteConfigInAppPurchase.h"
#include "framework/iap/Purchase.h"
#include "framework/iap/Store.h"
#include "platform/Event.h"
#include "records/Currency.h"

namespace OrvaneRumblow {
class CurrencyDataObject;
}

namespace Orvane {

using InitializeCompleted = engine::StaticEvent<>;
using InAppPurchaseSuccess = engine::StaticEvent<const Purchase&>;
using InAppPurchaseFailed = engine::StaticEvent<const Purchase&>;
using InAppPurchasePayoutUnlocked = engine::StaticEvent<const PayoutDefinition&>;

class IapManager : public OrvaneRumblow::GenericSingleton<IapManager> {
public:
    enum class MANAGER_STATE : int {
        NONE = 0,
        LOADING_ITEMS = 1,
        PURCHASING = 2,
        RESTORING_PURCHASES = 3,
        WAITING_FOR_REWARDED_AD = 4
    };
    static constexpr std::size_t c_stateCount = 5;
    /// The setting that picks the store: "local-test" or "google-play".
    static constexpr const char* c_storeModeSetting = "store_mode";

    static inline engine::StaticEvent<> OnInitializeCompleted;
    static inline engine::StaticEvent<> OnInitializeFailed;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessStarted;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessSuccess;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessFailed;
    static inline InAppPurchaseSuccess OnInAppPurchaseSuccess;
    static inline InAppPurchaseFailed OnInAppPurchaseFailed;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessWithVideoStarted;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessWithVideoSuccess;
    static inline engine::StaticEvent<> OnInAppPurchaseProcessWithVideoFailed;
    static inline InAppPurchasePayoutUnlocked OnInAppPurchasePayoutUnlocked;
    static inline engine::StaticEvent<> OnInAppPurchaseRestoreTransactionsStarted;
    static inline engine::StaticEvent<> OnInAppPurchaseRestoreTransactionsSuccess;
    static inline engine::StaticEvent<> OnInAppPurchaseRestoreTransactionsFailed;
    /// A soft-currency purchase the balance cannot pay for sends the menu to this page (the main
    /// page, 0); the menu, which lives above this layer, listens.
    static inline engine::StaticEvent<int> OnMoveToMenuRequested;

    [[nodiscard]] bool State(MANAGER_STATE state) const { return _managerStates[static_cast<std::size_t>(state)]; }

    [[nodiscard]] Store* GetStore() const { return _store.get(); }
    void SetStore(std::unique_ptr<Store> store) { _store = std::move(store); }
    [[nodiscard]] const std::vector<Purchase>& Purchases() const { return _purchases; }
    [[nodiscard]] const std::vector<Currency>& Currencies() const { return _currencies; }
    /// Counts catalogue deliveries, so screens know when to show the items again.
    [[nodiscard]] int CatalogueVersion() const { return _catalogueVersion; }

    void Buy(const std::string& id);
    void Buy(const Purchase* purchase);
    void RestorePurchases();
    [[nodiscard]] std::vector<const Purchase*> GetHardCurrencyPurchases() const;
    [[nodiscard]] const Purchase* GetPurchase(const std::string& id) const;
    [[nodiscard]] const Purchase* GetPurchase(const std::string& storeId, const std::string& storeName) const;
    [[nodiscard]] const Purchase* GetPurchase(Purchase::TYPE type) const;
    [[nodiscard]] const Currency* GetCurrency(const std::string& name) const;
    [[nodiscard]] const Currency* GetCurrency(Currency::TYPE type) const;
    [[nodiscard]] std::string GetCurrencyName(Currency::TYPE type) const;
    [[nodiscard]] static std::string DebugPurchaseToString(const Purchase* purchase);

    void OnRemoteConfigInAppPurchasesLoaded(const std::vector<RemoteConfigInAppPurchase>& remotePurchases);

    // What the store calls.
    void StoreInitialized(Store& store);
    void StoreInitializeFailed(Store& store);
    /// A store delivery. True when the order is recorded as paid in the save (now, or by an
    /// earlier delivery of the same order): only then may the store confirm it.
    bool PurchaseSuccess(const engine::purchasing::Product& product);
    /// Pays a purchase out; false when nothing was paid or the payout could not be saved.
    bool PurchaseSuccess(const Purchase* purchase);
    void PurchaseFailed(const engine::purchasing::Product& product, const std::string& error);
    void PurchaseFailed(const Purchase* purchase, const std::string& error);
    /// The store has been told the order was delivered.
    void PurchaseConfirmed(const engine::purchasing::Product& product);
    void RestorePurchasesSuccess();
    void RestorePurchasesFailed();

    /// Case-insensitive equality of identifiers (ordinal, ASCII).
    [[nodiscard]] static bool SameId(const std::string& a, const std::string& b);

protected:
    void Initialize() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void InitializeStore();
    [[nodiscard]] std::unique_ptr<Store> MakeStore();
    OrvaneRumblow::CurrencyDataObject* CurrencyData();
    /// Credits the payouts, marks the order (when there is one) and saves: one write.
    bool PayOut(const Purchase& purchase, const std::string& orderId, int priceToTake);
    void Set(MANAGER_STATE state, bool value) { _managerStates[static_cast<std::size_t>(state)] = value; }
    void RewardedAdCompleted();
    void RewardedAdCancelled();
    void RewardedAdFailed();

    std::array<bool, c_stateCount> _managerStates{};
    std::string StringBuilder;
    std::unique_ptr<Store> _store;
    std::vector<Currency> _currencies{{Currency::TYPE::HARD, ""},
                                      {Currency::TYPE::REWARDED_VIDEO, ""},
                                      {Currency::TYPE::COIN, "Coin"},
                                      {Currency::TYPE::GEM, "Gem"},
                                      {Currency::TYPE::ENERGY, "Energy"}};
    std::vector<Purchase> _purchases;
    int _catalogueVersion = 0;
    /// The purchase that waits for its rewarded video.
    std::optional<Purchase> purchase;
    std::shared_ptr<OrvaneRumblow::CurrencyDataObject> _currencyData;
    engine::EventToken _catalogueToken = 0, _adCompletedToken = 0, _adCancelledToken = 0, _adFailedToken = 0;
};

constexpr auto EnumNameTable(IapManager::MANAGER_STATE) {
    using T = IapManager::MANAGER_STATE;
    return engine::EnumTable<T, 5>{{{T::NONE, "NONE"},
                                    {T::LOADING_ITEMS, "LOADING_ITEMS"},
                                    {T::PURCHASING, "PURCHASING"},
                                    {T::RESTORING_PURCHASES, "RESTORING_PURCHASES"},
                                    {T::WAITING_FOR_REWARDED_AD, "WAITING_FOR_REWARDED_AD"}}};
}

}  // namespace Orvane
