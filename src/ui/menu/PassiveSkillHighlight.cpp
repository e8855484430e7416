/*
 * A purchase event sets which row is lit and how long it stays lit, and Update fades the colour
 * from those two values until no row is lit. ShowWithPage works separately: Start climbs the
 * transform tree once to find its page and the paged view, and after that only that view's page
 * changes drive it. Both keep the token of their subscription so they can drop it again, one when
 * disabled and the other when destroyed.
 */
#include "ui/menu/PassiveSkillHighlight.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "ui/menu/PassiveSkillsController.h"

namespace OrvaneRumblow {

std::string PassiveSkillHighlight::RaisedLine(const std::string& name, int level) {
    return "+1 " + name + ": level " + std::to_string(level);
}

void PassiveSkillHighlight::OnEnable() {
    if (auto* c = _controller.Get()) _token = c->skillRaised.Add([this](int index) { Raised(index); });
}

void PassiveSkillHighlight::OnDisable() {
    if (auto* c = _controller.Get()) c->skillRaised.Remove(_token);
    _token = 0;
}

void PassiveSkillHighlight::Raised(int index) {
    // A second purchase before the first light faded moves the light to its own row.
    if (_lit >= 0 && static_cast<std::size_t>(_lit) < _rows.size())
        if (auto* row = _rows[static_cast<std::size_t>(_lit)].Get()) row->color = _rowColor;
    _lit = index;
    _left = _seconds;
    if (static_cast<std::size_t>(index) < _rows.size())
        if (auto* row = _rows[static_cast<std::size_t>(index)].Get()) row->color = _highlightColor;
    const PassiveSkillsController* c = _controller.Get();
    if (!c || static_cast<std::size_t>(index) >= c->passiveSkills().size()) return;
    // The controller raises its event after the level has gone up, so LevelOf already gives the
    // new one.
    if (auto* text = _raisedText.Get())
        text->text = RaisedLine(c->passiveSkills()[static_cast<std::size_t>(index)].name, c->LevelOf(index));
}

void PassiveSkillHighlight::Update() {
    if (_lit < 0 || static_cast<std::size_t>(_lit) >= _rows.size()) return;
    // Unscaled time keeps the fade at real speed while game time is slowed or stopped.
    _left -= engine::Time::unscaledDeltaTime();
    auto* row = _rows[static_cast<std::size_t>(_lit)].Get();
    if (_left <= 0) {
        if (row) row->color = _rowColor;
        _lit = -1;
        return;
    }
    // With 0.75 of 1.5 seconds left the blend is halfway. A fade time of zero ends in the branch
    // above, before this division.
    if (row) row->color = engine::Color::Lerp(_rowColor, _highlightColor, _left / _seconds);
}

void ShowWithPage::Start() {
    // The page is the ancestor that is a direct child of the paged view.
    engine::Transform* page = &transform();
    // Without a paged view above, the climb ends at the root, whose parent is null, and nothing is
    // subscribed.
    while (page->parent() && !page->parent()->gameObject().GetComponent<engine::PagedScrollView>())
        page = page->parent();
    engine::Transform* viewObject = page->parent();
    if (!viewObject) return;
    auto* view = viewObject->gameObject().GetComponent<engine::PagedScrollView>();
    const auto& pages = viewObject->children();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page) _page = static_cast<int>(i);
    _view = view;
    _token = view->onPageChanged.Add([this](int p) { PageChanged(p); });
}

void ShowWithPage::OnDestroy() {
    if (auto* view = _view.Get()) view->onPageChanged.Remove(_token);
}

void ShowWithPage::PageChanged(int page) {
    auto* target = _target.Get();
    if (page != _page || !target || !target->enabled()) return;
    target->SetEnabled(false);
    target->SetEnabled(true);
}

}  // namespace OrvaneRumblow
