#pragma once
// The adapter between the purchase manager and the platform's purchasing service: it registers
// the hard-currency items as products, starts their purchases and passes the service's answers
// on to the manager. Subclasses name the store (its name in the catalogue's store-id maps) and
// bring the connection to it.
//
// A delivered purchase is confirmed with the service only once the manager has recorded it in
// the save, so a purchase is never confirmed (and gone from the store) without being paid.

#include <memory>
#include <string>
#include <vector>

#include "framework/iap/Purchase.h"
#include "platform/store/Purchasing.h"

namespace Orvane {

class IapManager;

class Store : public engine::purchasing::IStoreListener {
public:
    explicit Store(IapManager* iapManager);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Every step logs a line naming itself.
    bool DebugOutput = false;
    std::string StoreName;

    [[nodiscard]] IapManager* GetIapManager() const { return _iapManager; }
    void SetIapManager(IapManager* manager) { _iapManager = manager; }
    /// Initialised by the service, with its controller and extensions at hand.
    [[nodiscard]] bool Initialized() const {
        return _initialized && _iStoreController != nullptr && _iExtensionProvider != nullptr;
    }

    virtual void Initialize(const std::vector<const Purchase*>& hardCurrencyPurchases);
    virtual void InitializeCompleted();
    virtual void InitializeFailed();
    void OnInitialized(engine::purchasing::IStoreController& controller,
                       engine::purchasing::IExtensionProvider& extensions) override;
    void OnInitializeFailed(engine::purchasing::InitializationFailureReason reason) override;
    engine::purchasing::ProcessingResult ProcessPurchase(const engine::purchasing::PurchaseEventArgs& args) override;
    void OnPurchaseFailed(const engine::purchasing::Product* product,
                          engine::purchasing::PurchaseFailureReason reason) override;
    virtual bool CanMakePayments() { return true; }
    virtual void RestoreTransactions() {}
    virtual void RestoreTransactionsResult(bool success);

    /// The id the store's own map gives this store (names compared exactly); empty when none.
    [[nodiscard]] std::string GetStoreProductId(const StoreIds* ids) const;
    void Buy(const Purchase* purchase, const std::string& payload);
    [[nodiscard]] const engine::purchasing::Product* GetProduct(const Purchase& purchase) const;

protected:
    engine::purchasing::IStoreController* _iStoreController = nullptr;
    engine::purchasing::IExtensionProvider* _iExtensionProvider = nullptr;
    bool _initialized = false;
    IapManager* _iapManager = nullptr;
    std::unique_ptr<engine::purchasing::ConfigurationBuilder> configurationBuilder;
    /// The connection to the store, made by the subclass; dropped before the listener it calls.
    std::unique_ptr<engine::purchasing::PurchasingService> _service;
};

}  // namespace Orvane
