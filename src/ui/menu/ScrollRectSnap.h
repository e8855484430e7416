#pragma once
// Snaps a scroll view to whole pages when a drag ends: the nearest page, or the next one over
// when a quick flick did not get past halfway. On a paged view it is the one snapper: the view
// leaves released drags to it (snapOnRelease off) and is settled on the page when the snap
// lands, which is when the view reports the page change. Page turns asked for by code
// (GoToPage) stay the view's own animation; a drag stops either.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class ScrollRectSnap : public engine::Behaviour {
public:
    /// Normalised position of each page, 0..1.
    std::vector<float> points;
    int screens = 1;
    float snapSpeed = 10;  ///< lerp factor per second
    /// Points per second a release must carry to turn the page short of halfway.
    float inertiaCutoffMagnitude = 400;
    float stepSize = 0;
    engine::Ref<engine::ScrollView> scroll;
    bool LerpH = false;
    float targetH = 0;
    bool snapInH = true;
    bool LerpV = false;
    float targetV = 0;
    bool snapInV = true;
    bool dragInit = true;
    int dragStartNearest = 0;

    void OnDrag();
    void OnEndDrag();

    /// The first of the nearest pages to a normalised position.
    [[nodiscard]] int FindNearest(float position) const;
    /// The page a drag released at `position` with `velocityX` (points per second) snaps to.
    [[nodiscard]] int SnapTarget(float position, float velocityX, float velocityMagnitude) const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind();
    void Unbind();
    void Settle(float position);
    engine::EventToken _dragToken = 0, _endToken = 0;
    engine::Ref<engine::ScrollView> _bound;
    int _target = 0;
};

}  // namespace OrvaneRumblow
