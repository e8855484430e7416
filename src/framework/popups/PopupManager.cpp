#include "framework/popups/PopupManager.h"

#include <algorithm>

#include "framework/analytics/AnalyticsManager.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

namespace Orvane {

namespace {
constexpr const char* kNoScreen = "None";
}

void PopupManager::OnAwake() {
    if (!Canvas) {
        engine::Canvas* own = GetComponent<engine::Canvas>();
        Canvas = own ? own : gameObject().AddComponent<engine::Canvas>();
    }
}

void PopupManager::Initialize() {
    PopupQueue = {};
    PopupStack.clear();
    _activeQueuedPopup.Reset();
    _activeStackedPopup.Reset();
    SetInitialized(true);
    OnInitializeCompleted.Invoke();
}

void PopupManager::OnEnable() {
    // A duplicate removing itself must not answer the events as well.
    if (!IsTheInstance() || _subscribed) return;
    Popup::OnPopupOpened.Add(this, &PopupManager::OnPopupOpened);
    Popup::OnPopupHidden.Add(this, &PopupManager::OnPopupHidden);
    Popup::OnPopupClosed.Add(this, &PopupManager::OnPopupClosed);
    _subscribed = true;
}

void PopupManager::OnDisable() {
    if (!_subscribed) return;
    Popup::OnPopupOpened.Remove(this, &PopupManager::OnPopupOpened);
    Popup::OnPopupHidden.Remove(this, &PopupManager::OnPopupHidden);
    Popup::OnPopupClosed.Remove(this, &PopupManager::OnPopupClosed);
    _subscribed = false;
}

void PopupManager::ShowPopup(const engine::Template& popupTemplate, bool isStackable) {
    if (!popupTemplate.valid()) return;
    if (!Initialized()) Initialize();
    if (isStackable) {
        if (ShowOnlyActivePopup) {
            if (Popup* queued = _activeQueuedPopup.Get()) queued->Hide();
            if (Popup* stacked = _activeStackedPopup.Get()) stacked->Hide();
        }
        if (Popup* popup = InstantiateAndShowPopup(popupTemplate, Popup::TYPE::STACKABLE)) PopupStack.emplace_back(popup);
        return;
    }
    PopupQueue.push_back(popupTemplate);
    if (_activeQueuedPopup || _activeStackedPopup) return;
    // A template without a Popup is spawned but could never close; it must not hold the queue.
    if (!InstantiateAndShowPopup(popupTemplate, Popup::TYPE::QUEUABLE)) PopupQueue.pop_back();
}

Popup* PopupManager::GetActivePopup() const {
    if (Popup* stacked = _activeStackedPopup.Get()) return stacked;
    return _activeQueuedPopup.Get();
}

Popup* PopupManager::InstantiateAndShowPopup(const engine::Template& popupTemplate, Popup::TYPE type) {
    if (!popupTemplate.valid()) return nullptr;
    engine::Canvas* canvas = Canvas.Get();
    if (!canvas) return nullptr;
    engine::GameObject* copy = engine::Instantiate(popupTemplate, &canvas->transform());
    if (!copy) return nullptr;
    auto* popup = copy->GetComponent<Popup>();
    if (!popup) return nullptr;
    copy->transform().SetLocalPosition({0, 0, 0});
    popup->SetType(type);
    popup->Show();
    return popup;
}

void PopupManager::ShowQueueHead() {
    while (!PopupQueue.empty() && !InstantiateAndShowPopup(PopupQueue.front(), Popup::TYPE::QUEUABLE))
        PopupQueue.pop_front();
}

void PopupManager::OnPopupOpened(Popup* popup) {
    if (!popup) return;
    AnalyticsManager& analytics = AnalyticsManager::Instance();
    if (_currentScreenName == kNoScreen) _currentScreenName = analytics.CurrentScreen;
    analytics.SetScreen(popup->PopupScreenName(), "");
    if (popup->IsStackable()) _activeStackedPopup = popup;
    else _activeQueuedPopup = popup;
}

void PopupManager::OnPopupHidden(Popup*) {}

void PopupManager::OnPopupClosed(Popup* closedPopup) {
    if (!closedPopup) return;
    const bool stackable = closedPopup->IsStackable();
    if (!stackable && _activeQueuedPopup && _activeQueuedPopup->Id != closedPopup->Id) return;

    if (stackable) {
        // Normally the top; with ShowOnlyActivePopup off a covered one can be closed too, and
        // then it is the one that leaves the stack.
        auto it = std::find_if(PopupStack.rbegin(), PopupStack.rend(),
                               [&](const engine::Ref<Popup>& p) { return p.Get() == closedPopup; });
        if (it != PopupStack.rend()) PopupStack.erase(std::next(it).base());
        else if (!PopupStack.empty()) PopupStack.pop_back();
    } else if (!PopupQueue.empty()) {
        PopupQueue.pop_front();
    }
    // The closed object lives until the end of the frame; it is no longer the active one.
    if (_activeStackedPopup == closedPopup) _activeStackedPopup.Reset();
    if (_activeQueuedPopup == closedPopup) _activeQueuedPopup.Reset();

    if (!PopupStack.empty()) {
        if (Popup* top = PopupStack.back().Get()) top->Show();
        return;
    }
    if (PopupQueue.empty()) {
        AnalyticsManager::Instance().SetScreen(_currentScreenName, "");
        _activeQueuedPopup.Reset();
        _activeStackedPopup.Reset();
        _currentScreenName = kNoScreen;
        return;
    }
    if (!stackable || !_activeQueuedPopup) {
        // A queued request that came while only stackable popups showed waited at the head
        // without being spawned; it shows once the last of them closes.
        ShowQueueHead();
    } else {
        _activeQueuedPopup->Show();
    }
}

}  // namespace Orvane
