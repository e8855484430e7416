/*
 * Carries a purchase from the manager to the purchasing service and the answer back. Initialize
 * registers products and starts the service, whose OnInitialized supplies the controller that Buy
 * and GetProduct need. Buy only starts a payment; its outcome arrives later through
 * ProcessPurchase or OnPurchaseFailed. Catalogue items and store products are matched by the id
 * listed under StoreName, so a subclass must set that name before any of this runs.
 */
#include "framework/iap/Store.h"

#include "framework/iap/IapManager.h"
#include "platform/Log.h"

namespace Orvane {

using namespace engine::purchasing;

Store::Store(IapManager* iapManager)
    : _iapManager(iapManager), configurationBuilder(std::make_unique<ConfigurationBuilder>()) {}

// The body runs before any member is destroyed, so the listener's own fields still exist while the
// service shuts down.
Store::~Store() { _service.reset(); }

void Store::Initialize(const std::vector<const Purchase*>& hardCurrencyPurchases) {
    if (DebugOutput) engine::Log::Info("Store.Initialize(), purchases: {}", hardCurrencyPurchases.size());
    // Once the store is initialised, a further call changes nothing.
    if (Initialized() || hardCurrencyPurchases.empty() || !configurationBuilder) return;
    int added = 0;
    for (const Purchase* purchase : hardCurrencyPurchases) {
        const std::string storeId = GetStoreProductId(&purchase->IDs);
        // An item with no id under StoreName isn't sold in this store, so it is left out and
        // doesn't count towards starting the service.
        if (storeId.empty()) continue;
        configurationBuilder->AddProduct(storeId, purchase->ProductType, purchase->IDs, purchase->Payouts);
        ++added;
    }
    if (added > 0 && _service) _service->Initialize(*this, *configurationBuilder);
}

void Store::InitializeCompleted() {
    if (DebugOutput) engine::Log::Info("Store.InitializeCompleted()");
    // The manager hears of success once: a repeated callback finds the flag and both pointers set
    // and stops here.
    if (Initialized()) return;
    _initialized = true;
    if (_iapManager) _iapManager->StoreInitialized(*this);
}

void Store::InitializeFailed() {
    if (DebugOutput) engine::Log::Info("Store.InitializeFailed()");
    _initialized = false;
    if (_iapManager) _iapManager->StoreInitializeFailed(*this);
}

void Store::OnInitialized(IStoreController& controller, IExtensionProvider& extensions) {
    if (DebugOutput) engine::Log::Info("Store.OnInitialized()");
    // Both pointers must be stored before InitializeCompleted, since Initialized() tests them and
    // the manager is handed this store from inside that call.
    _iStoreController = &controller;
    _iExtensionProvider = &extensions;
    InitializeCompleted();
}

void Store::OnInitializeFailed(InitializationFailureReason reason) {
    if (DebugOutput) engine::Log::Info("Store.OnInitializeFailed(), reason: {}", engine::EnumName(reason));
    InitializeFailed();
}

ProcessingResult Store::ProcessPurchase(const PurchaseEventArgs& args) {
    if (DebugOutput) engine::Log::Info("Store.ProcessPurchase()");
    const Product* product = args.purchasedProduct;
    if (!product) return ProcessingResult::Pending;
    // Paid and saved first, confirmed after: a purchase the manager could not record stays with
    // the store, which delivers it again.
    const bool recorded = _iapManager && _iapManager->PurchaseSuccess(*product);
    // Without a controller the order stays unconfirmed even though it is recorded. A repeated
    // delivery is harmless, because the manager recognises the paid order and still answers true.
    if (recorded && _iStoreController) {
        _iStoreController->ConfirmPendingPurchase(*product);
        _iapManager->PurchaseConfirmed(*product);
    }
    // Pending is returned even after a confirmed order, because confirmation goes through
    // ConfirmPendingPurchase and not through this result. Returning Complete for an unrecorded
    // order would let the service close it unpaid.
    return ProcessingResult::Pending;
}

void Store::OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) {
    if (DebugOutput) engine::Log::Info("Store.OnPurchaseFailed(), reason: {}", engine::EnumName(reason));
    if (_iapManager && product) _iapManager->PurchaseFailed(*product, "Reason: " + engine::EnumName(reason));
}

void Store::RestoreTransactionsResult(bool success) {
    if (DebugOutput) engine::Log::Info("Store.RestoreTransactionsResult(), success: {}", success);
    if (!Initialized() || !_iapManager) return;
    if (success) _iapManager->RestorePurchasesSuccess();
    else _iapManager->RestorePurchasesFailed();
}

std::string Store::GetStoreProductId(const StoreIds* ids) const {
    if (!ids) return {};
    for (const auto& [store, id] : *ids)
        if (store == StoreName) return id;
    return {};
}

void Store::Buy(const Purchase* purchase, const std::string& payload) {
    if (DebugOutput) engine::Log::Info("Store.Buy(), purchase: {}", IapManager::DebugPurchaseToString(purchase));
    if (!_iapManager) return;
    // The checks run from the store's state to the single item, and each refusal reports its own
    // reason to the manager. Until the null check has passed, the purchase handed to
    // PurchaseFailed may be null.
    if (!Initialized()) {
        _iapManager->PurchaseFailed(purchase, "Store not initialized");
        return;
    }
    if (!CanMakePayments()) {
        _iapManager->PurchaseFailed(purchase, "Payments are forbidden");
        return;
    }
    if (!purchase) {
        _iapManager->PurchaseFailed(purchase, "Purchase is null");
        return;
    }
    const Product* product = GetProduct(*purchase);
    if (product && product->availableToPurchase) {
        // The controller needs no test here, as Initialized() above has already required it.
        _iStoreController->InitiatePurchase(*product, payload);
    } else if (product) {
        _iapManager->PurchaseFailed(*product, "Product not available for purchase");
    } else {
        _iapManager->PurchaseFailed(purchase, "Product not found");
    }
}

const Product* Store::GetProduct(const Purchase& purchase) const {
    const std::string id = GetStoreProductId(&purchase.IDs);
    if (id.empty() || !_iStoreController) return nullptr;
    return _iStoreController->WithID(id);
}

}  // namespace Orvane
