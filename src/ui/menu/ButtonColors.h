#pragma once
// The menu's bottom bar: five buttons, each gray (no page yet), yellow (a page to go to) or blue
// (the page on show). Between neighbours sits a junction image that shows the colours of the
// button on its left and the one on its right, so the bar reads as one strip that changes colour
// where the buttons meet; the last junction's right side is the bar's gray end.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/MenuItemStatus.h"

namespace OrvaneRumblow {

class ButtonColors : public engine::Behaviour {
public:
    static constexpr int c_buttonCount = 5;

    engine::Ref<engine::PagedScrollView> _pagedScrollView;
    std::vector<MenuItemStatus> _menuItemStatuses;
    /// Junction image k sits to the right of button k.
    std::vector<engine::Ref<engine::Image>> _buttonImages;
    std::vector<engine::Ref<engine::Text>> _buttonTexts;
    engine::Color _activeTextColor = engine::Color::White();
    engine::Color _enabledTextColor = engine::Color::White();
    /// Junction sprites, named by their left and right colours.
    std::string _blueYellow, _blueGray, _yellowBlue, _yellowGray, _grayBlue, _grayYellow, _yellowYellow;
    /// Between two gray buttons; no status change ever paints it, the template starts with it.
    std::string _grayGray;

    /// The buttons whose faces take their status colour (and stop taking taps while gray).
    std::vector<engine::Ref<engine::Button>> _buttons;
    engine::Color _activeColor{0.16f, 0.45f, 0.9f, 1};
    engine::Color _enabledColor{1.0f, 0.78f, 0.18f, 1};
    engine::Color _disabledColor{0.38f, 0.38f, 0.4f, 1};
    /// The bar button of each page (page 0 is the main page on button 2, page 1 settings on 4).
    std::vector<int> _pageButtons{2, 4};

    void SetActiveSprite(int i);
    void SetEnabledSprite(int i);
    void SetTextColors(int selected);
    /// Bound to the paged view's page-changed notification.
    void OnPanelChanged(int page);

    [[nodiscard]] MenuItemStatus StatusOf(int button) const;

protected:
    void Start() override;

private:
    void PaintAll();
    void SetImage(int image, const std::string& sprite);
    void PaintFace(int button);
};

}  // namespace OrvaneRumblow
