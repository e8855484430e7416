/*
 * Mirrors the purchase manager's state in a label and writes its purchase events to the log for as
 * long as the component is enabled. OnEnable subscribes to the manager's static events and keeps
 * one token for each; OnDisable hands the same tokens back. Nothing here starts a purchase or
 * changes the manager.
 */
#include "framework/iap/IAPShopController.h"

#include "framework/iap/IapManager.h"
#include "platform/Log.h"
#include "platform/ui/Widgets.h"

namespace Orvane {

void IAPShopController::SetStatus(const char* text) {
    // The label is optional: without one, the status is dropped and the logging still works.
    if (engine::Text* label = IAPManagerStatusText.Get()) label->text = text;
}

void IAPShopController::OnEnable() {
    SetStatus("IAPManager status: -");
    // A shop opened after the store came up would otherwise say "-" for as long as it shows.
    if (IapManager::HasInstance() && IapManager::Instance().Initialized()) SetStatus("IAPManager status: initialized");
    // The two status listeners capture this object while the events are static, so they must be
    // removed before the object goes away.
    _completed = IapManager::OnInitializeCompleted.Add([this] { SetStatus("IAPManager status: initialized"); });
    _failed = IapManager::OnInitializeFailed.Add([this] { SetStatus("IAPManager status: failed to initialize"); });
    _processStarted = IapManager::OnInAppPurchaseProcessStarted.Add(
        [] { engine::Log::Info("TestScript.OnInAppPurchaseProcessStarted"); });
    _processSuccess = IapManager::OnInAppPurchaseProcessSuccess.Add(
        [] { engine::Log::Info("TestScript.OnInAppPurchaseProcessSuccess"); });
    _processFailed = IapManager::OnInAppPurchaseProcessFailed.Add(
        [] { engine::Log::Info("TestScript.OnInAppPurchaseProcessFailed"); });
    _success = IapManager::OnInAppPurchaseSuccess.Add(
        [](const Purchase&) { engine::Log::Info("TestScript.OnInAppPurchaseSuccess"); });
    _purchaseFailed = IapManager::OnInAppPurchaseFailed.Add(
        [](const Purchase&) { engine::Log::Info("TestScript.OnInAppPurchaseFailed"); });
}

void IAPShopController::OnDisable() {
    IapManager::OnInitializeCompleted.Remove(_completed);
    IapManager::OnInitializeFailed.Remove(_failed);
    IapManager::OnInAppPurchaseProcessStarted.Remove(_processStarted);
    IapManager::OnInAppPurchaseProcessSuccess.Remove(_processSuccess);
    IapManager::OnInAppPurchaseProcessFailed.Remove(_processFailed);
    IapManager::OnInAppPurchaseSuccess.Remove(_success);
    IapManager::OnInAppPurchaseFailed.Remove(_purchaseFailed);
    // Cleared tokens keep a later disable from removing by a stale one.
    _completed = _failed = _processStarted = _processSuccess = _processFailed = _success = _purchaseFailed = 0;
}

}  // namespace Orvane
