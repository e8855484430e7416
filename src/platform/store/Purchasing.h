#pragma once
// The in-app purchasing service as the game's store adapters see it: products registered through
// a configuration builder, a listener told of initialisation, purchases and failures, a
// controller that starts purchases and confirms the ones the game has delivered, and a restore.
//
// A purchase the listener has not confirmed is delivered again (at the next initialisation at
// the latest), as the mobile stores do: the listener confirms only what it has recorded, so a
// purchase is never lost between the payment and the payout.

#include <functional>
#include <string>
#include <vector>

#include "platform/EnumNames.h"
#include "platform/OrderedMap.h"

namespace engine::purchasing {

enum class ProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class PayoutType : int { Other = 0, Currency = 1, Item = 2, Resource = 3 };

enum class InitializationFailureReason : int { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };

enum class PurchaseFailureReason : int {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7
};

enum class ProcessingResult : int { Complete = 0, Pending = 1 };

/// Store name → the product's id in that store.
using StoreIds = OrderedMap<std::string, std::string>;

struct PayoutDefinition {
    PayoutType type = PayoutType::Other;
    std::string subtype;
    double quantity = 0;
};

struct ProductDefinition {
    std::string id;  ///< the id in the store the service serves
    ProductType type = ProductType::Consumable;
    StoreIds storeIds;
    std::vector<PayoutDefinition> payouts;
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedPriceString;
    double localizedPrice = 0;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    /// The order this delivery belongs to; empty outside a purchase delivery.
    std::string transactionID;
};

struct PurchaseEventArgs {
    const Product* purchasedProduct = nullptr;
};

class ConfigurationBuilder {
public:
    void AddProduct(std::string id, ProductType type, StoreIds storeIds, std::vector<PayoutDefinition> payouts);
    [[nodiscard]] const std::vector<ProductDefinition>& products() const { return _products; }

private:
    std::vector<ProductDefinition> _products;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    /// The registered product with that store id, or null.
    [[nodiscard]] virtual const Product* WithID(const std::string& id) const = 0;
    [[nodiscard]] virtual std::vector<const Product*> all() const = 0;
    virtual void InitiatePurchase(const Product& product, const std::string& payload) = 0;
    /// The listener has delivered this purchase (the product as it was delivered, with its
    /// transaction id): it is not delivered again.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    /// Delivers again every purchase the player owns that restoring gives back (non-consumables),
    /// then reports whether the restore worked.
    virtual void RestoreTransactions(std::function<void(bool)> result) = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

/// One connection to a store. The listener must outlive it (the store adapter owns both).
class PurchasingService {
public:
    virtual ~PurchasingService() = default;
    /// Answers later, on the main thread, through the listener.
    virtual void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) = 0;
};

constexpr auto EnumNameTable(ProductType) {
    using T = ProductType;
    return EnumTable<T, 3>{{{T::Consumable, "Consumable"}, {T::NonConsumable, "NonConsumable"},
                            {T::Subscription, "Subscription"}}};
}

constexpr auto EnumNameTable(InitializationFailureReason) {
    using T = InitializationFailureReason;
    return EnumTable<T, 3>{{{T::PurchasingUnavailable, "PurchasingUnavailable"},
                            {T::NoProductsAvailable, "NoProductsAvailable"},
                            {T::AppNotKnown, "AppNotKnown"}}};
}

constexpr auto EnumNameTable(PurchaseFailureReason) {
    using T = PurchaseFailureReason;
    return EnumTable<T, 8>{{{T::PurchasingUnavailable, "PurchasingUnavailable"},
                            {T::ExistingPurchasePending, "ExistingPurchasePending"},
                            {T::ProductUnavailable, "ProductUnavailable"},
                            {T::SignatureInvalid, "SignatureInvalid"},
                            {T::UserCancelled, "UserCancelled"},
                            {T::PaymentDeclined, "PaymentDeclined"},
                            {T::DuplicateTransaction, "DuplicateTransaction"},
                            {T::Unknown, "Unknown"}}};
}

}  // namespace engine::purchasing
