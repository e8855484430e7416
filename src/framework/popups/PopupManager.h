#pragma once
// Spawns popup templates under its canvas and keeps two disciplines apart: queued popups show one
// after the other, each once the one before it has closed; stackable popups open on top of
// whatever shows and uncover it again when they close. Each shown popup is reported as the
// current analytics screen, and the screen from before the first popup comes back once the last
// one has closed.

#include <deque>
#include <string>
#include <vector>

#include "common/GenericSingleton.h"
#include "framework/popups/Popup.h"
#include "platform/Event.h"
#include "platform/Template.h"
#include "platform/ui/Widgets.h"

namespace Orvane {

class PopupManager : public OrvaneRumblow::GenericSingleton<PopupManager> {
public:
    using InitializeCompleted = engine::StaticEvent<>;
    /// Raised at the end of Initialize.
    static inline InitializeCompleted OnInitializeCompleted;

    /// Spawned popups become children of its object. A manager made on demand, without one,
    /// gives itself a canvas so its popups still draw.
    engine::Ref<engine::Canvas> Canvas;
    /// Samples for the debug panel.
    engine::Template PopupTemplate;
    engine::Template PopupStackableTemplate;
    /// Queued requests; the head is the template of the queued popup showing now.
    std::deque<engine::Template> PopupQueue;
    /// Open stackable popups, most recent last.
    std::vector<engine::Ref<Popup>> PopupStack;
    /// When a stackable popup opens, hide the popups beneath it.
    bool ShowOnlyActivePopup = true;

    /// The only way to open a popup. An invalid template does nothing.
    void ShowPopup(const engine::Template& popupTemplate, bool isStackable);
    /// The active stacked popup if there is one, else the active queued popup, else null.
    [[nodiscard]] Popup* GetActivePopup() const;

    [[nodiscard]] Popup* ActiveQueuedPopup() const { return _activeQueuedPopup.Get(); }
    [[nodiscard]] Popup* ActiveStackedPopup() const { return _activeStackedPopup.Get(); }
    /// The screen that was current before the first popup opened; "None" while none is open.
    [[nodiscard]] const std::string& CurrentScreenName() const { return _currentScreenName; }

    void Initialize() override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

    Popup* InstantiateAndShowPopup(const engine::Template& popupTemplate, Popup::TYPE type);
    /// Spawns the queue's head; a head that yields no popup could never close, so it leaves.
    void ShowQueueHead();

    void OnPopupOpened(Popup* popup);
    void OnPopupHidden(Popup* popup);
    void OnPopupClosed(Popup* closedPopup);

private:
    engine::Ref<Popup> _activeQueuedPopup;
    engine::Ref<Popup> _activeStackedPopup;
    std::string _currentScreenName = "None";
    bool _subscribed = false;
};

}  // namespace Orvane
