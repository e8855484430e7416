/*
 * Keeps registered products in the order they were added; a repeated id is stored again, not
 * merged or refused.
 */
#include "platform/store/Purchasing.h"

#include <utility>

namespace engine::purchasing {

void ConfigurationBuilder::AddProduct(std::string id, ProductType type, StoreIds storeIds,
                                      std::vector<PayoutDefinition> payouts) {
    _products.push_back({std::move(id), type, std::move(storeIds), std::move(payouts)});
}

}  // namespace engine::purchasing
