/*
 * Runs a pretend store whose orders live in one JSON file. Opening it copies the catalogue, then
 * on a later main-thread turn loads the orders, reports to the listener and delivers what is still
 * owed. A purchase goes from dialog to answer to saved order to delivery, and the listener's reply
 * decides whether it is confirmed at once. An order moves from PendingPayment to Purchased to
 * Confirmed, and nearly every step reads or changes the shared order list, so code that calls the
 * listener works on copies.
 */
#include "platform/store/TestStoreService.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/storage/FileStore.h"
#include "platform/ui/AlertDialog.h"

namespace engine::purchasing {

namespace {

constexpr const char* c_dialogTitle = "Test store";
constexpr int c_buyButton = 1;  // {"Cancel", "Buy"}: the accepting button last, as dialogs have it

// These words are the file format: StateFromName must accept each of them, or a file saved here
// would be refused at the next load.
const char* StateName(TestStoreService::OrderState s) {
    switch (s) {
        case TestStoreService::OrderState::PendingPayment: return "pending";
        case TestStoreService::OrderState::Purchased: return "purchased";
        case TestStoreService::OrderState::Confirmed: return "confirmed";
    }
    return "purchased";
}

std::optional<TestStoreService::OrderState> StateFromName(const std::string& name) {
    using S = TestStoreService::OrderState;
    if (name == "pending") return S::PendingPayment;
    if (name == "purchased") return S::Purchased;
    if (name == "confirmed") return S::Confirmed;
    return std::nullopt;
}

struct ParsedOrders {
    std::vector<TestStoreService::Order> orders;
    long long nextOrder = 1;
};

/// The file's orders; none (and the reason) when the text is not an orders file.
std::optional<ParsedOrders> ParseOrders(const std::string& text, std::string& why) {
    // The false turns exceptions off, so malformed text comes back as a discarded value and is
    // handled by the check below.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    ParsedOrders out;
    const auto next = j.find("nextOrder");
    if (next == j.end() || !next->is_number_integer() || next->get<long long>() < 1) {
        why = "nextOrder is not a positive whole number";
        return std::nullopt;
    }
    out.nextOrder = next->get<long long>();
    const auto list = j.find("orders");
    if (list == j.end() || !list->is_array()) {
        why = "orders is not a list";
        return std::nullopt;
    }
    // One bad entry refuses the whole file. Skipping it instead would let the next Save write the
    // list back without that order. Presence is tested before each lookup because indexing a const
    // object with a missing key is undefined.
    for (const auto& o : *list) {
        if (!o.is_object() || !o.contains("orderId") || !o["orderId"].is_string() || !o.contains("productId") ||
            !o["productId"].is_string() || !o.contains("state") || !o["state"].is_string()) {
            why = "an order lacks orderId, productId or state";
            return std::nullopt;
        }
        const auto state = StateFromName(o["state"].get<std::string>());
        // An empty id is refused because a product outside a delivery carries an empty
        // transactionID, and FindOrder would match the two.
        if (!state || o["orderId"].get<std::string>().empty()) {
            why = "an order has an unknown state or no id";
            return std::nullopt;
        }
        out.orders.push_back({o["orderId"].get<std::string>(), o["productId"].get<std::string>(), *state});
    }
    return out;
}

}  // namespace

std::optional<TestPaymentResult> TestPaymentResultFromName(const std::string& name) {
    if (name == "success") return TestPaymentResult::Success;
    if (name == "decline") return TestPaymentResult::Declined;
    if (name == "pending") return TestPaymentResult::Pending;
    return std::nullopt;
}

TestStoreService::TestStoreService(TestStoreOptions options)
    : _options(std::move(options)), _self(std::make_shared<TestStoreService*>(this)) {}

// A callback that has already locked _self keeps the pointer's holder alive beyond this point; the
// null tells it that the service itself is gone.
TestStoreService::~TestStoreService() { *_self = nullptr; }

void TestStoreService::Initialize(IStoreListener& listener, const ConfigurationBuilder& builder) {
    _listener = &listener;
    // Pointers handed out by WithID and all() point into this vector, so initialising again
    // invalidates them.
    _products.clear();
    for (const ProductDefinition& d : builder.products()) {
        Product p;
        p.definition = d;
        // With no describe function the id serves as title and the price is empty, which the
        // purchase dialog shows as "free".
        p.metadata = _options.describe ? _options.describe(d) : ProductMetadata{d.id, "", 0};
        p.availableToPurchase = true;
        _products.push_back(std::move(p));
    }
    // A store answers later, never inside the call that asked.
    World::Current().mainThread().Post([weak = std::weak_ptr<TestStoreService*>(_self)] {
        if (auto self = weak.lock(); self && *self) (*self)->FinishInitialize();
    });
}

void TestStoreService::FinishInitialize() {
    if (_products.empty()) {
        _listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    if (!Load()) {
        // Without its orders the store could not tell what it owes; it does not open.
        _listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    // Set before the listener is told, so that it can start a purchase from inside OnInitialized.
    _initialized = true;
    Log::Info("TestStore: open with {} products and {} orders on file", _products.size(), _orders.size());
    _listener->OnInitialized(*this, *this);
    // Payments that were pending when the game last stopped have cleared since.
    bool cleared = false;
    for (Order& o : _orders)
        if (o.state == OrderState::PendingPayment) {
            o.state = OrderState::Purchased;
            cleared = true;
        }
    // If this write fails the file still says pending, and the next start simply clears the
    // payment again.
    if (cleared) Save();
    // Delivered again: the game has not confirmed them, so it may not have recorded them.
    const std::vector<Order> undelivered = [&] {
        // Copied because Deliver can confirm an order, which changes _orders and may erase from it
        // during the loop.
        std::vector<Order> v;
        for (const Order& o : _orders)
            if (o.state == OrderState::Purchased) v.push_back(o);
        return v;
    }();
    for (const Order& o : undelivered) Deliver(o);
}

const Product* TestStoreService::WithID(const std::string& id) const {
    for (const Product& p : _products)
        if (p.definition.id == id) return &p;
    return nullptr;
}

std::vector<const Product*> TestStoreService::all() const {
    std::vector<const Product*> v;
    for (const Product& p : _products) v.push_back(&p);
    return v;
}

// An order counts once its payment has cleared, whether or not the game has confirmed it; a
// pending one does not.
bool TestStoreService::Owns(const std::string& productId) const {
    return std::any_of(_orders.begin(), _orders.end(),
                       [&](const Order& o) { return o.productId == productId && o.state != OrderState::PendingPayment; });
}

// Each refusal reaches the listener before this returns. Until the product is known to be in the
// catalogue, the failure carries the caller's own object; after that, the store's entry.
void TestStoreService::InitiatePurchase(const Product& product, const std::string&) {
    const Product* known = WithID(product.definition.id);
    if (!_initialized || !_listener) {
        if (_listener) _listener->OnPurchaseFailed(&product, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (!known || !known->availableToPurchase) {
        _listener->OnPurchaseFailed(&product, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    if (_asking) {
        _listener->OnPurchaseFailed(known, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    if (known->definition.type != ProductType::Consumable && Owns(known->definition.id)) {
        _listener->OnPurchaseFailed(known, PurchaseFailureReason::DuplicateTransaction);
        return;
    }
    _asking = true;
    const std::string price =
        known->metadata.localizedPriceString.empty() ? std::string("free") : known->metadata.localizedPriceString;
    // The callback keeps the id, not the pointer, since the catalogue may have been rebuilt by the
    // time the player answers. Any answer other than the Buy index counts as a cancel.
    AlertDialog::Show(c_dialogTitle,
                      fmt::format("Buy {} for {}?\n\nTest purchase: nothing is charged.",
                                  known->metadata.localizedTitle, price),
                      {"Cancel", "Buy"},
                      [weak = std::weak_ptr<TestStoreService*>(_self), id = known->definition.id](int answer) {
                          if (auto self = weak.lock(); self && *self) (*self)->Answer(id, answer == c_buyButton);
                      });
}

void TestStoreService::Answer(const std::string& productId, bool buy) {
    // Cleared before the listener hears anything, so it may start another purchase from its
    // failure handler.
    _asking = false;
    const Product* product = WithID(productId);
    if (!product || !_listener) return;
    if (!buy) {
        _listener->OnPurchaseFailed(product, PurchaseFailureReason::UserCancelled);
        return;
    }
    if (_options.result == TestPaymentResult::Declined) {
        _listener->OnPurchaseFailed(product, PurchaseFailureReason::PaymentDeclined);
        return;
    }
    // The number is padded to eight digits: with _nextOrder at 7 the id is TEST-00000007, and the
    // file then stores 8 as the next number.
    Order order{fmt::format("TEST-{:08}", _nextOrder), productId,
                _options.result == TestPaymentResult::Pending ? OrderState::PendingPayment : OrderState::Purchased};
    ++_nextOrder;
    _orders.push_back(order);
    // The order must be on file before it is delivered, so a crash in between leaves it to be
    // delivered at the next start.
    if (!Save()) {
        // An order the store could not keep is not taken: nothing was charged.
        _orders.pop_back();
        --_nextOrder;
        _listener->OnPurchaseFailed(product, PurchaseFailureReason::Unknown);
        return;
    }
    // The order stays on file although the listener is told of a failure; FinishInitialize turns
    // it into a purchase at a later start.
    if (order.state == OrderState::PendingPayment) {
        Log::Info("TestStore: order {} of {} waits for its payment", order.orderId, productId);
        _listener->OnPurchaseFailed(product, PurchaseFailureReason::ExistingPurchasePending);
        AlertDialog::Show(c_dialogTitle,
                          "Your payment is being processed. The item is delivered once it has cleared.", {"OK"},
                          [](int) {});
        return;
    }
    Deliver(order);
}

// The listener gets a temporary copy carrying the order id, so the catalogue entry keeps an empty
// one. The copy ends with this call: a listener that answers Pending and confirms later needs its
// own copy of the product.
void TestStoreService::Deliver(const Order& order) {
    const Product* known = WithID(order.productId);
    if (!known || !_listener) return;  // a product no longer sold waits for a catalogue that has it
    Product delivered = *known;
    delivered.transactionID = order.orderId;
    if (_listener->ProcessPurchase({&delivered}) == ProcessingResult::Complete) ConfirmPendingPurchase(delivered);
}

TestStoreService::Order* TestStoreService::FindOrder(const std::string& orderId) {
    for (Order& o : _orders)
        if (o.orderId == orderId) return &o;
    return nullptr;
}

void TestStoreService::ConfirmPendingPurchase(const Product& product) {
    Order* order = FindOrder(product.transactionID);
    // Makes a second confirmation harmless. A restored order is already Confirmed, so it also
    // stops here without a write.
    if (!order || order->state != OrderState::Purchased) return;
    order->state = OrderState::Confirmed;
    // Consumed orders are never delivered again; only the latest are kept, for the record.
    std::size_t consumed = 0;
    for (auto it = _orders.rbegin(); it != _orders.rend(); ++it) {
        const Product* p = WithID(it->productId);
        if (it->state == OrderState::Confirmed && p && p->definition.type == ProductType::Consumable) ++consumed;
    }
    // New orders are appended, so the first match is the oldest. With 100 kept, the 101st
    // confirmed consumable brings the count to 101 and one is erased. Orders whose product is not
    // in the catalogue are neither counted nor erased, as their type is unknown. The erase leaves
    // the order pointer above invalid.
    while (consumed > c_keptConsumedOrders) {
        const auto oldest = std::find_if(_orders.begin(), _orders.end(), [&](const Order& o) {
            const Product* p = WithID(o.productId);
            return o.state == OrderState::Confirmed && p && p->definition.type == ProductType::Consumable;
        });
        _orders.erase(oldest);
        --consumed;
    }
    // If this write fails, the file still says purchased and the same order id is delivered again
    // at the next start.
    Save();
}

// Runs on a later main-thread turn; if the service is gone by then, result is not called at all.
void TestStoreService::RestoreTransactions(std::function<void(bool)> result) {
    World::Current().mainThread().Post([weak = std::weak_ptr<TestStoreService*>(_self), result = std::move(result)] {
        auto self = weak.lock();
        if (!self || !*self) return;
        TestStoreService& store = **self;
        if (!store._initialized) {
            if (result) result(false);
            return;
        }
        std::vector<Order> owned;
        // Only confirmed orders are restored; those still Purchased are owed and come back through
        // initialisation.
        for (const Order& o : store._orders) {
            const Product* p = store.WithID(o.productId);
            if (o.state == OrderState::Confirmed && p && p->definition.type != ProductType::Consumable)
                owned.push_back(o);
        }
        for (const Order& o : owned) store.Deliver(o);
        // True means the restore ran, even when the player owned nothing to give back.
        if (result) result(true);
    });
}

// A missing file is a new store and succeeds with no orders. Members change only after the whole
// text has parsed, so a failed load leaves them as they were.
bool TestStoreService::Load() {
    const storage::ReadResult read = storage::ReadWholeFile(_options.ordersPath);
    if (!read.exists) return true;
    std::string why = read.error;
    if (read.ok) {
        if (auto parsed = ParseOrders(read.text, why)) {
            _orders = std::move(parsed->orders);
            _nextOrder = parsed->nextOrder;
            return true;
        }
    }
    Log::Error("TestStore: the orders file {} cannot be read ({}); the store stays closed", _options.ordersPath, why);
    return false;
}

bool TestStoreService::Save() {
    nlohmann::ordered_json j;
    j["nextOrder"] = _nextOrder;
    j["orders"] = nlohmann::ordered_json::array();
    for (const Order& o : _orders)
        j["orders"].push_back({{"orderId", o.orderId}, {"productId", o.productId}, {"state", StateName(o.state)}});
    std::string error;
    if (storage::ReplaceFile(_options.ordersPath, j.dump(2), error)) return true;
    Log::Warning("TestStore: the orders could not be written to {} ({})", _options.ordersPath, error);
    return false;
}

// A missing, unreadable or malformed file gives an empty list, so the caller cannot tell these
// from a store without orders.
std::vector<TestStoreService::Order> TestStoreService::ReadOrders(const std::string& path) {
    const storage::ReadResult read = storage::ReadWholeFile(path);
    std::string why;
    if (!read.ok) return {};
    auto parsed = ParseOrders(read.text, why);
    return parsed ? parsed->orders : std::vector<Order>{};
}

long long TestStoreService::OrdersTaken(const std::string& path) {
    const storage::ReadResult read = storage::ReadWholeFile(path);
    std::string why;
    if (!read.ok) return 0;
    auto parsed = ParseOrders(read.text, why);
    // The counter survives the trimming of old orders: a nextOrder of 151 means 150 were taken,
    // however few are still listed.
    return parsed ? parsed->nextOrder - 1 : 0;
}

}  // namespace engine::purchasing
