#pragma once
// A local test store, like the sandboxes the mobile stores offer developers: it sells the
// registered products without charging anything, but otherwise behaves as a store does.
//
//  - A purchase asks the player first: a dialog in the game window names the item and its price
//    (Cancel / Buy). Headless, the dialog waits for a scripted answer (the autoplay bot, tests).
//  - After Buy the payment succeeds, is declined or stays pending, as the `result` option says.
//  - Every order is kept in its own file in the data folder, replaced crash-safely. An order the
//    game has not confirmed is delivered again at the next initialisation, and a pending payment
//    clears by then: nothing paid for is lost, whenever the game stops.
//  - Restoring delivers again every non-consumable the player owns.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/Purchasing.h"

namespace engine::purchasing {

/// What a press on Buy does.
enum class TestPaymentResult { Success, Declined, Pending };

/// "success", "decline" or "pending"; anything else is none.
[[nodiscard]] std::optional<TestPaymentResult> TestPaymentResultFromName(const std::string& name);

struct TestStoreOptions {
    /// The file the store keeps its orders in.
    std::string ordersPath;
    TestPaymentResult result = TestPaymentResult::Success;
    /// The title and price shown for a product (the store console's part in a real store).
    std::function<ProductMetadata(const ProductDefinition&)> describe;
};

class TestStoreService : public PurchasingService, public IStoreController, public IExtensionProvider {
public:
    enum class OrderState { PendingPayment, Purchased, Confirmed };
    struct Order {
        std::string orderId;
        std::string productId;
        OrderState state = OrderState::Purchased;
    };

    /// Confirmed consumables the file keeps (older ones are never delivered again anyway).
    static constexpr std::size_t c_keptConsumedOrders = 100;

    explicit TestStoreService(TestStoreOptions options);
    ~TestStoreService() override;

    void Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) override;

    [[nodiscard]] const Product* WithID(const std::string& id) const override;
    [[nodiscard]] std::vector<const Product*> all() const override;
    void InitiatePurchase(const Product& product, const std::string& payload) override;
    void ConfirmPendingPurchase(const Product& product) override;
    void RestoreTransactions(std::function<void(bool)> result) override;

    void SetResult(TestPaymentResult result) { _options.result = result; }
    [[nodiscard]] const std::vector<Order>& orders() const { return _orders; }
    /// Reads an orders file (for checks from outside the game); empty when there is none.
    [[nodiscard]] static std::vector<Order> ReadOrders(const std::string& path);
    /// How many orders the store in that file has ever taken (consumed ones are not all kept).
    [[nodiscard]] static long long OrdersTaken(const std::string& path);

private:
    void FinishInitialize();
    void Answer(const std::string& productId, bool buy);
    void Deliver(const Order& order);
    Order* FindOrder(const std::string& orderId);
    [[nodiscard]] bool Owns(const std::string& productId) const;
    bool Load();
    bool Save();

    TestStoreOptions _options;
    IStoreListener* _listener = nullptr;
    std::vector<Product> _products;
    std::vector<Order> _orders;
    long long _nextOrder = 1;
    bool _initialized = false;
    bool _asking = false;  ///< a confirmation dialog is open
    /// Posted answers and dialog callbacks check it: the service may be gone by then.
    std::shared_ptr<TestStoreService*> _self;
};

}  // namespace engine::purchasing
