/*
 * Turns a click into a purchase of IAPId, keeping the listener's token so that disabling removes
 * it and enabling again does not buy twice per click.
 */
#include "framework/iap/BuyIAPButton.h"

#include "framework/iap/IapManager.h"
#include "platform/ui/Widgets.h"

namespace Orvane {

void BuyIAPButton::BuyIAP() { IapManager::Instance().Buy(IAPId); }

void BuyIAPButton::OnEnable() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) _clickToken = b->onClick.Add([this] { BuyIAP(); });
}

void BuyIAPButton::OnDisable() {
    if (engine::Button* b = button.Get()) b->onClick.Remove(_clickToken);
    _clickToken = 0;
}

}  // namespace Orvane
