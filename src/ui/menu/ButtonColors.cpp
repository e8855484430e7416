/*
 * Paints the menu bar's button faces, junction images and texts from one shared list of statuses.
 * Start paints the whole bar and then makes the start button active; after that, each page change
 * repaints just the buttons that change and the junctions beside them. A status must be written
 * before its button is repainted, because the painting reads colours back from the list.
 */
#include "ui/menu/ButtonColors.h"

namespace OrvaneRumblow {

namespace {
constexpr int c_startButton = 2;
}

MenuItemStatus ButtonColors::StatusOf(int button) const {
    // A button outside the list counts as gray, so callers can ask about a neighbour without
    // checking the range.
    if (button < 0 || button >= static_cast<int>(_menuItemStatuses.size())) return MenuItemStatus::Disabled;
    return _menuItemStatuses[static_cast<std::size_t>(button)];
}

void ButtonColors::SetImage(int image, const std::string& sprite) {
    if (image < 0 || image >= static_cast<int>(_buttonImages.size())) return;
    if (engine::Image* img = _buttonImages[static_cast<std::size_t>(image)].Get()) img->sprite = sprite;
}

void ButtonColors::PaintFace(int button) {
    if (button < 0 || button >= static_cast<int>(_buttons.size())) return;
    engine::Button* b = _buttons[static_cast<std::size_t>(button)].Get();
    if (!b) return;
    const MenuItemStatus status = StatusOf(button);
    // The active button still takes taps; only a gray one stops.
    b->interactable = status != MenuItemStatus::Disabled;
    b->normalColor = status == MenuItemStatus::Active ? _activeColor : _enabledColor;
    // A quarter of the way to black: a red component of 1.0 becomes 0.75 while pressed.
    b->pressedColor = engine::Color::Lerp(b->normalColor, engine::Color(0, 0, 0, 1), 0.25f);
    b->disabledColor = _disabledColor;
}

void ButtonColors::PaintAll() {
    // The template's junctions follow its statuses, so a page that gains a builder (its button
    // turning from gray to yellow) needs no sprite of its own.
    auto colourOf = [this](int button) { return StatusOf(button); };
    for (int k = 0; k < static_cast<int>(_buttonImages.size()); ++k) {
        const MenuItemStatus left = colourOf(k);
        // Junction 4 would look at a sixth button, so its right side is taken as gray.
        const MenuItemStatus right = k + 1 < c_buttonCount ? colourOf(k + 1) : MenuItemStatus::Disabled;
        using S = MenuItemStatus;
        const std::string* sprite = &_grayGray;
        // An active button beside another active one also gets _blueGray, since there is no sprite
        // for two blue sides.
        if (left == S::Active) sprite = right == S::Enabled ? &_blueYellow : &_blueGray;
        else if (left == S::Enabled)
            sprite = right == S::Active ? &_yellowBlue : right == S::Enabled ? &_yellowYellow : &_yellowGray;
        else sprite = right == S::Active ? &_grayBlue : right == S::Enabled ? &_grayYellow : &_grayGray;
        SetImage(k, *sprite);
    }
    for (int k = 0; k < static_cast<int>(_buttons.size()); ++k) PaintFace(k);
}

void ButtonColors::Start() {
    // The full paint has to come first: activating button 2 repaints only junctions 1 and 2 and
    // that button's face.
    PaintAll();
    if (static_cast<int>(_menuItemStatuses.size()) > c_startButton) {
        _menuItemStatuses[c_startButton] = MenuItemStatus::Active;
        SetActiveSprite(c_startButton);
        SetTextColors(c_startButton);
    }
}

// Repaints the junctions on both sides of button i, taking i as blue and reading only its
// neighbours' statuses. With i = 2, button 1 yellow and button 3 gray, junction 1 becomes
// _yellowBlue and junction 2 _blueGray. A junction shared with another active neighbour is left
// alone, and an i outside 0 to 4 changes no junction.
void ButtonColors::SetActiveSprite(int i) {
    using S = MenuItemStatus;
    if (i == 0) {
        if (StatusOf(1) != S::Active) SetImage(0, StatusOf(1) == S::Enabled ? _blueYellow : _blueGray);
    } else if (i >= 1 && i <= 3) {
        if (StatusOf(i - 1) != S::Active) SetImage(i - 1, StatusOf(i - 1) == S::Enabled ? _yellowBlue : _grayBlue);
        if (StatusOf(i + 1) != S::Active) SetImage(i, StatusOf(i + 1) == S::Enabled ? _blueYellow : _blueGray);
    } else if (i == 4) {
        if (StatusOf(3) != S::Active) SetImage(3, StatusOf(3) == S::Enabled ? _yellowBlue : _grayBlue);
        SetImage(4, _blueGray);
    }
    PaintFace(i);
}

// Works like SetActiveSprite with i taken as yellow: for i = 2 between a yellow button 1 and a
// gray button 3, junction 1 becomes _yellowYellow and junction 2 _yellowGray.
void ButtonColors::SetEnabledSprite(int i) {
    using S = MenuItemStatus;
    if (i == 0) {
        if (StatusOf(1) != S::Active) SetImage(0, StatusOf(1) == S::Enabled ? _yellowYellow : _yellowGray);
    } else if (i >= 1 && i <= 3) {
        if (StatusOf(i - 1) != S::Active) SetImage(i - 1, StatusOf(i - 1) == S::Enabled ? _yellowYellow : _grayYellow);
        if (StatusOf(i + 1) != S::Active) SetImage(i, StatusOf(i + 1) == S::Enabled ? _yellowYellow : _yellowGray);
    } else if (i == 4) {
        if (StatusOf(3) != S::Active) SetImage(3, StatusOf(3) == S::Enabled ? _yellowYellow : _grayYellow);
        SetImage(4, _yellowGray);
    }
    PaintFace(i);
}

void ButtonColors::SetTextColors(int selected) {
    // Texts have just two colours, so gray buttons' texts get the enabled one as well.
    for (int k = 0; k < static_cast<int>(_buttonTexts.size()); ++k)
        if (engine::Text* t = _buttonTexts[static_cast<std::size_t>(k)].Get())
            t->color = k == selected ? _activeTextColor : _enabledTextColor;
}

// Turns a page into its bar button: with the default _pageButtons, page 1 gives button 4. A page
// without a valid button leaves the bar as it was, and a repeated notice for the page on show
// paints the same colours again.
void ButtonColors::OnPanelChanged(int page) {
    if (page < 0 || page >= static_cast<int>(_pageButtons.size())) return;
    const int button = _pageButtons[static_cast<std::size_t>(page)];
    if (button < 0 || button >= static_cast<int>(_menuItemStatuses.size())) return;
    // The button that was blue turns yellow first, so its neighbours' junctions are painted
    // against its new colour; then the page's own button turns blue.
    for (int k = 0; k < static_cast<int>(_menuItemStatuses.size()); ++k)
        if (k != button && _menuItemStatuses[static_cast<std::size_t>(k)] == MenuItemStatus::Active) {
            _menuItemStatuses[static_cast<std::size_t>(k)] = MenuItemStatus::Enabled;
            SetEnabledSprite(k);
        }
    // Going from button 2 to a yellow button 3, junction 2 was just painted _yellowYellow, and the
    // calls below turn it into _yellowBlue.
    _menuItemStatuses[static_cast<std::size_t>(button)] = MenuItemStatus::Active;
    SetActiveSprite(button);
    SetTextColors(button);
}

}  // namespace OrvaneRumblow
