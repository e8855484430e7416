#pragma once
// What the popup manager needs from a modal window.

namespace Orvane {

class IPopup {
public:
    virtual ~IPopup() = default;
    virtual void Initialize() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

}  // namespace Orvane
