#pragma once
// One per prop kind: holds the kind's placed props, shows each from the kind's pool when the
// player's car comes near, grows it in along two curves, and gives the object back once the
// world shredder has passed the prop's waypoint.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/InterfaceRef.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "platform/math/AnimationCurve.h"
#include "records/RaceProgress.h"
#include "track/Prop.h"
#include "track/PropObjectPool.h"

namespace OrvaneRumblow::Track {

class PropAnimator {
public:
    enum class RotationType { RandomXYZ = 0, RandomY = 1, Tangent = 2 };

    PropAnimator(const engine::Template& templateObject, int expectedCount, float triggerDistanceSquared, float minScale,
                 float maxScale);

    void AddProp(const Prop& prop);

    /// Runs every refreshRateSeconds of real time for as long as the owning component's object is
    /// active. A kind without curves (either one missing) shows its props at full scale at once.
    engine::Routine RunPropAnimations(std::optional<engine::AnimationCurve> curveXZ,
                                      std::optional<engine::AnimationCurve> curveY, RotationType rotationType,
                                      float refreshRateSeconds, engine::InterfaceRef<IRaceProgress> raceCoordinator, bool recycleObjects);

    /// One refresh of the routine above, at game time t.
    void Refresh(const engine::AnimationCurve* curveXZ, const engine::AnimationCurve* curveY, RotationType rotationType,
                 const IRaceProgress& race, bool recycleObjects);

    void RandomizeScale(Prop& prop, float minFactor, float maxFactor) const;

    /// Each refresh adds up to `copies` to the pool until it holds `share` of the props added (the
    /// most of a kind that stand at once), so a prop that pops up mid-race seldom waits for a new
    /// copy. 0 copies leaves the pool to grow on demand.
    void SetPoolFill(int copies, float share) {
        _poolFillPerRefresh = copies;
        _poolShareOfPlaced = share;
    }

    /// The props not shown yet, in the order they were added.
    [[nodiscard]] std::vector<Prop> waitingList() const;
    [[nodiscard]] const std::vector<Prop>& animatingList() const { return _propAnimatingList; }
    [[nodiscard]] const PropObjectPool& pool() const { return _propPool; }

private:
    void Show(Prop& prop, RotationType rotationType, float t);
    static void HoldFullSizeCollider(const Prop& prop, const engine::AnimationCurve* curveXZ,
                                     const engine::AnimationCurve* curveY);
    /// Fills _toShow with the waiting-list indices of the props within the trigger distance of
    /// carPos, highest index first.
    void FindPropsToShow(const engine::Vector3& carPos);
    [[nodiscard]] bool CellOf(const engine::Vector3& pos, std::int64_t& x, std::int64_t& z) const;
    void Unbin(const Prop& prop);

    PropObjectPool _propPool;
    std::vector<Prop> _propWaitingList;  // with gaps: props already shown, marked leaving
    std::size_t _waitingGaps = 0;
    std::vector<Prop> _propAnimatingList;
    float _triggerDistanceSquared;
    float _minScale, _maxScale;
    engine::Vector3 _originalScale{1, 1, 1};
    bool _originalScaleKnown = false;
    int _poolFillPerRefresh = 0;
    float _poolShareOfPlaced = 1;

    // Waiting props binned by x/z into cells a little wider than the trigger distance, so a
    // refresh only looks at the 3×3 cells around the car instead of every prop of the kind.
    // Cells hold waitingSeq numbers, and _indexOfSeq says where each one is in the waiting list.
    // Props too far out to bin are checked every refresh. A cell size of 0 means the kind scans
    // its whole list.
    double _cellSize = 0;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> _cells;
    std::vector<std::size_t> _unbinned;
    std::size_t _nextSeq = 0;
    std::vector<std::size_t> _indexOfSeq;
    // The cells around the car's cell as last looked up (null: no such cell).
    std::array<const std::vector<std::size_t>*, 9> _nearCells{};
    std::int64_t _nearCellX = 0, _nearCellZ = 0;
    bool _nearCellsKnown = false;
    std::vector<std::size_t> _toShow;  // reused by every refresh

    // After a search that found nothing, no waiting prop can come within the trigger distance
    // until the car has moved _clearance from _clearFrom (0: search again).
    engine::Vector3 _clearFrom{0, 0, 0};
    float _clearance = 0;

    // What the animating list holds, so a refresh with nothing to grow or give back skips it:
    // how many props are still growing, and the lowest waypoint among those grown.
    int _growing = 0;
    int _lowestGrownWaypoint = std::numeric_limits<int>::max();
};

}  // namespace OrvaneRumblow::Track
