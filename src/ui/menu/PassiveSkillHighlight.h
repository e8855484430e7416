#pragma once
// Shows the player which skill a purchase raised: that skill's row lights up and fades back, and
// a line names the skill and its new level.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PassiveSkillsController;

class PassiveSkillHighlight : public engine::Behaviour {
public:
    engine::Ref<PassiveSkillsController> _controller;
    /// One row background per skill, by the skill's index.
    std::vector<engine::Ref<engine::Image>> _rows;
    engine::Ref<engine::Text> _raisedText;
    engine::Color _rowColor{0.2f, 0.17f, 0.15f, 0.92f};
    engine::Color _highlightColor{0.55f, 0.42f, 0.1f, 1};
    float _seconds = 1.5f;  ///< real time the light takes to fade

    /// "+1 " + name + ": level " + level.
    [[nodiscard]] static std::string RaisedLine(const std::string& name, int level);
    /// The row lit last, while it is still lit.
    [[nodiscard]] int LitRow() const { return _lit; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Raised(int index);

    int _lit = -1;
    float _left = 0;
    engine::EventToken _token = 0;
};

/// Re-shows a screen component each time its page of the menu's paged view comes into view: the
/// component is disabled and enabled again, so what it refreshes when shown is current.
class ShowWithPage : public engine::Behaviour {
public:
    engine::Ref<engine::Behaviour> _target;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void PageChanged(int page);

    engine::Ref<engine::PagedScrollView> _view;
    int _page = -1;
    engine::EventToken _token = 0;
};

}  // namespace OrvaneRumblow
