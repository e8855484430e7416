#pragma once
// A store order the game has paid out. It is kept in the currency record itself: every save
// replaces that file whole, so the balances and the mark that an order is paid can only change
// together, and an order the store delivers again (after a crash, a duplicate callback, a
// restore) is recognised and not paid twice.

#include <string>

namespace OrvaneRumblow {

struct PurchaseRecord {
    /// States of an order in the record.
    static constexpr const char* c_paid = "paid";            ///< paid out; the store has not been told yet
    static constexpr const char* c_confirmed = "confirmed";  ///< the store knows it was delivered

    std::string orderId;
    std::string item;
    std::string state = c_paid;
    bool payoutApplied = false;
    /// Consumables the store has confirmed are never delivered again, so old ones may go.
    bool consumable = true;

    template <class V>
    void Reflect(V& v) {
        v("orderId", orderId);
        v("item", item);
        v("state", state);
        v("payoutApplied", payoutApplied);
        v("consumable", consumable);
    }
};

}  // namespace OrvaneRumblow
