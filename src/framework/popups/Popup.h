#pragma once
// A modal window: the component on a popup template's root. Showing, hiding and destroying it
// raise static events that the popup manager listens to; the manager decides what shows next.
// A popup names itself after its template, so the template's name is the screen it reports.

#include <cstdint>
#include <functional>
#include <string>

#include "framework/popups/IPopup.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace Orvane {

class Popup : public engine::Behaviour, public IPopup {
public:
    enum class TYPE : std::int32_t { QUEUABLE = 0, STACKABLE = 1 };

    using PopupOpened = engine::StaticEvent<Popup* /*popup*/>;
    using PopupHidden = engine::StaticEvent<Popup* /*popup*/>;
    using PopupClosed = engine::StaticEvent<Popup* /*popup*/>;

    /// Raised by Show, Hide and Destroy, before each returns.
    static inline PopupOpened OnPopupOpened;
    static inline PopupHidden OnPopupHidden;
    static inline PopupClosed OnPopupClosed;

    /// Milliseconds since 1970-01-01 UTC at initialisation; unique among the popups of a launch.
    std::int64_t Id = 0;

    engine::Ref<engine::Button> NegativeButton;
    std::function<void()> NegativeButtonAction;
    engine::Ref<engine::Button> PositiveButton;
    std::function<void()> PositiveButtonAction;
    /// The title; templates write it, the framework never does.
    engine::Ref<engine::Text> TitleLabel;

    [[nodiscard]] TYPE Type() const { return _type; }
    void SetType(TYPE type) { _type = type; }
    [[nodiscard]] bool Initialized() const { return _initialized; }
    void SetInitialized(bool value) { _initialized = value; }
    [[nodiscard]] const std::string& PopupScreenName() const { return _popupScreenName; }
    [[nodiscard]] bool IsStackable() const { return _type == TYPE::STACKABLE; }
    [[nodiscard]] bool IsQueueable() const { return _type == TYPE::QUEUABLE; }

    /// Binds the buttons, takes an id and the screen name, renames the object; once only.
    void Initialize() override;
    void Show() override;
    void Hide() override;
    /// Closes the popup: raises OnPopupClosed, then the object goes at the end of the frame.
    void Destroy() override;
    virtual void NegativeButtonClicked();
    virtual void PositiveButtonClicked();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    TYPE _type = TYPE::QUEUABLE;
    bool _initialized = false;
    std::string _popupScreenName;

private:
    static std::int64_t NextId();
};

}  // namespace Orvane
