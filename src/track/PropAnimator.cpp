#include "track/PropAnimator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "common/Vector3Math.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
// Cell coordinates past this are not binned, which keeps ±1 neighbours far from overflow and the
// double division precise to a tiny fraction of a cell.
constexpr double kMaxCellCoordinate = 1 << 30;

// Unique for coordinates within ±kMaxCellCoordinate + 1.
std::int64_t CellKey(std::int64_t x, std::int64_t z) { return x * (std::int64_t{1} << 32) + z; }
}  // namespace

PropAnimator::PropAnimator(const engine::Template& templateObject, int expectedCount, float triggerDistanceSquared,
                           float minScale, float maxScale)
    : _triggerDistanceSquared(triggerDistanceSquared), _minScale(minScale), _maxScale(maxScale) {
    _propPool.InitializePool(templateObject, expectedCount);
    // The 1 % margin absorbs float rounding in the distance test, so anything the test can pass
    // is at most one cell away. A zero, negative or absurd trigger distance keeps the plain scan.
    const double reach = std::sqrt(static_cast<double>(triggerDistanceSquared));
    if (std::isfinite(reach) && reach >= 1e-3) _cellSize = reach * 1.01;
}

void PropAnimator::AddProp(const Prop& prop) {
    Prop& added = _propWaitingList.emplace_back(prop);
    added.leaving = false;
    added.waitingSeq = _nextSeq++;
    _indexOfSeq.push_back(_propWaitingList.size() - 1);
    _clearance = 0;
    _nearCellsKnown = false;
    if (_cellSize == 0) return;
    std::int64_t x = 0, z = 0;
    if (CellOf(added.pos, x, z))
        _cells[CellKey(x, z)].push_back(added.waitingSeq);
    else
        _unbinned.push_back(added.waitingSeq);
}

bool PropAnimator::CellOf(const Vector3& pos, std::int64_t& x, std::int64_t& z) const {
    const double cx = std::floor(static_cast<double>(pos.x) / _cellSize);
    const double cz = std::floor(static_cast<double>(pos.z) / _cellSize);
    // Also false for NaN.
    if (!(std::abs(cx) <= kMaxCellCoordinate && std::abs(cz) <= kMaxCellCoordinate)) return false;
    x = static_cast<std::int64_t>(cx);
    z = static_cast<std::int64_t>(cz);
    return true;
}

void PropAnimator::Unbin(const Prop& prop) {
    std::int64_t x = 0, z = 0;
    std::vector<std::size_t>& seqs = CellOf(prop.pos, x, z) ? _cells[CellKey(x, z)] : _unbinned;
    const auto it = std::find(seqs.begin(), seqs.end(), prop.waitingSeq);
    if (it == seqs.end()) return;
    *it = seqs.back();
    seqs.pop_back();
}

void PropAnimator::FindPropsToShow(const Vector3& carPos) {
    _toShow.clear();
    const auto near = [&](std::size_t i) {
        const Prop& p = _propWaitingList[i];
        return !p.leaving && Vec3::SqrMagnitude(carPos - p.pos) < _triggerDistanceSquared;
    };
    std::int64_t carX = 0, carZ = 0;
    if (_cellSize == 0 || !CellOf(carPos, carX, carZ)) {
        for (std::size_t i = _propWaitingList.size(); i-- > 0;)
            if (near(i)) _toShow.push_back(i);
        return;
    }
    if (_clearance > 0 && Vec3::SqrMagnitude(carPos - _clearFrom) < _clearance * _clearance) return;
    float nearestOther = std::numeric_limits<float>::infinity();  // squared, of the props left waiting
    const auto check = [&](const std::vector<std::size_t>& seqs) {
        for (const std::size_t seq : seqs) {
            const std::size_t i = _indexOfSeq[seq];
            if (near(i))
                _toShow.push_back(i);
            else
                nearestOther = std::min(nearestOther, Vec3::SqrMagnitude(carPos - _propWaitingList[i].pos));
        }
    };
    // The car stays in one cell for many refreshes; its neighbourhood is looked up once.
    // Cells are never erased and the map keeps its elements in place, so the pointers hold
    // until a prop is added.
    if (!_nearCellsKnown || carX != _nearCellX || carZ != _nearCellZ) {
        std::size_t k = 0;
        for (std::int64_t x = carX - 1; x <= carX + 1; ++x) {
            for (std::int64_t z = carZ - 1; z <= carZ + 1; ++z) {
                const auto cell = _cells.find(CellKey(x, z));
                _nearCells[k++] = cell == _cells.end() ? nullptr : &cell->second;
            }
        }
        _nearCellX = carX;
        _nearCellZ = carZ;
        _nearCellsKnown = true;
    }
    for (const std::vector<std::size_t>* cell : _nearCells)
        if (cell) check(*cell);
    check(_unbinned);
    // The order the whole-list walk from the back would have found them in.
    std::sort(_toShow.begin(), _toShow.end(), std::greater<>());

    // A prop outside the 3×3 cells is at least as far as the cells' nearest edge; one inside
    // is at least as far as the nearest one checked. Until the car has closed that gap down
    // to the trigger distance, no search can find anything. The slack covers rounding in the
    // binning and in the distance test.
    const double cellsLeft = static_cast<double>(carX - 1) * _cellSize, cellsRight = static_cast<double>(carX + 2) * _cellSize;
    const double cellsBack = static_cast<double>(carZ - 1) * _cellSize, cellsFront = static_cast<double>(carZ + 2) * _cellSize;
    const double edge = std::min({carPos.x - cellsLeft, cellsRight - carPos.x, carPos.z - cellsBack, cellsFront - carPos.z});
    const double reach = std::sqrt(static_cast<double>(_triggerDistanceSquared));
    const double gap = std::min(edge, std::sqrt(static_cast<double>(nearestOther))) - reach - (0.01 * reach + 1e-3);
    _clearFrom = carPos;
    _clearance = gap > 0 ? static_cast<float>(gap) : 0.0f;
}

std::vector<Prop> PropAnimator::waitingList() const {
    std::vector<Prop> out;
    out.reserve(_propWaitingList.size() - _waitingGaps);
    for (const Prop& p : _propWaitingList)
        if (!p.leaving) out.push_back(p);
    return out;
}

void PropAnimator::RandomizeScale(Prop& prop, float minFactor, float maxFactor) const {
    const float f = engine::Random::Range(minFactor, maxFactor);
    const Vector3 scale = f * _originalScale;
    if (engine::GameObject* obj = prop.transform.Get()) obj->transform().SetLocalScale(scale);
    prop.scale = scale.x;
}

void PropAnimator::Show(Prop& prop, RotationType rotationType, float t) {
    engine::GameObject* obj = _propPool.AcquireObject();
    prop.transform = obj;
    if (!obj) return;
    engine::Transform& tr = obj->transform();
    // The first copy ever shown has not been touched yet: its scale is the template's own.
    if (!_originalScaleKnown) {
        _originalScale = tr.localScale();
        _originalScaleKnown = true;
    }
    tr.SetRotation(engine::Quat::Identity());
    tr.SetLocalScale(_originalScale);
    RandomizeScale(prop, _minScale, _maxScale);
    tr.SetRotation(engine::Quat::FromToRotation(tr.up(), prop.roadUpAxis) * tr.rotation());
    switch (rotationType) {
        case RotationType::RandomXYZ: {
            const float x = engine::Random::Range(0.0f, 360.0f);
            const float y = engine::Random::Range(0.0f, 360.0f);
            const float z = engine::Random::Range(0.0f, 360.0f);
            tr.SetEulerAngles({x, y, z});
            break;
        }
        case RotationType::RandomY:
            tr.RotateAround(prop.pos, prop.roadUpAxis, engine::Random::Range(0.0f, 360.0f));
            break;
        case RotationType::Tangent: {
            const float a = CommonUtilsBlock::Vector3Math::GetSignedAngle(tr.forward(), prop.roadTangent, tr.up());
            if (!engine::Mathf::Approximately(prop.rotationOnUpAxis, 0.0f))
                tr.RotateAround(prop.pos, prop.roadUpAxis, prop.rotationOnUpAxis);
            tr.RotateAround(prop.pos, prop.roadUpAxis, a);
            break;
        }
    }
    tr.SetPosition(prop.pos);
    prop.animationStartTime = t;
}

void PropAnimator::HoldFullSizeCollider(const Prop& prop, const engine::AnimationCurve* curveXZ,
                                        const engine::AnimationCurve* curveY) {
    engine::GameObject* obj = prop.transform.Get();
    engine::Collider* collider = obj ? obj->GetComponent<engine::Collider>() : nullptr;
    if (!collider) return;
    // Only the looks grow in: the collider stands at the size the curves end at from the start,
    // built once per showing instead of again at every step of the growth.
    Vector3 full = obj->transform().localScale();
    if (curveXZ && curveY) {
        const float xz = curveXZ->Evaluate(1) * prop.scale;
        full = {xz, curveY->Evaluate(1) * prop.scale, xz};
    }
    const engine::Transform* parent = obj->transform().parent();
    collider->SetShapeScale(parent ? parent->lossyScale() * full : full);
}

void PropAnimator::Refresh(const engine::AnimationCurve* curveXZ, const engine::AnimationCurve* curveY,
                           RotationType rotationType, const IRaceProgress& race, bool recycleObjects) {
    if (_poolFillPerRefresh > 0)
        _propPool.FillTowards(static_cast<int>(std::ceil(static_cast<double>(_nextSeq) * _poolShareOfPlaced)),
                              _poolFillPerRefresh);
    const engine::Transform* car = race.FirstHumanVehicle();
    const std::optional<int> shredderWaypoint = race.ShredderCurrentWaypoint();
    if (!car || !shredderWaypoint) return;
    const float t = engine::Time::timeSinceLevelLoad();
    const Vector3 carPos = car->position();

    // Props near the car are shown from the back of the waiting list forward and the animating
    // list is walked from the back, as they always were (the order props are shown in decides
    // their random sizes and turns); what leaves a list is swept out in one pass afterwards
    // instead of one erase each.
    FindPropsToShow(carPos);
    for (const std::size_t i : _toShow) {
        Prop& prop = _propWaitingList[i];
        Show(prop, rotationType, t);
        HoldFullSizeCollider(prop, curveXZ, curveY);
        _propAnimatingList.push_back(prop);
        if (prop.animationFinished)
            _lowestGrownWaypoint = std::min(_lowestGrownWaypoint, prop.previousWaypointIndex);
        else
            ++_growing;
        prop.leaving = true;
        if (_cellSize != 0) Unbin(prop);
    }
    // Shown props stay in the waiting list as gaps until they are half of it: sweeping them
    // out at every show moved the whole list each time.
    _waitingGaps += _toShow.size();
    if (_waitingGaps * 2 > _propWaitingList.size()) {
        std::erase_if(_propWaitingList, [](const Prop& p) { return p.leaving; });
        for (std::size_t i = 0; i < _propWaitingList.size(); ++i) _indexOfSeq[_propWaitingList[i].waitingSeq] = i;
        _waitingGaps = 0;
    }

    // Most refreshes have nothing growing and nothing the shredder has passed.
    if (_growing == 0 && (!recycleObjects || *shredderWaypoint < _lowestGrownWaypoint)) return;
    bool anyRecycled = false;
    int growing = 0;
    int lowestGrown = std::numeric_limits<int>::max();
    for (int i = static_cast<int>(_propAnimatingList.size()) - 1; i >= 0; --i) {
        Prop& prop = _propAnimatingList[static_cast<std::size_t>(i)];
        if (!curveXZ || !curveY) {
            prop.animationFinished = true;
        } else if (!prop.animationFinished) {
            const float u = engine::Mathf::Clamp((t - prop.animationStartTime) * prop.animationSpeed, 0.0f, 1.0f);
            prop.animationFinished = u == 1.0f;
            if (engine::GameObject* obj = prop.transform.Get()) {
                const float xz = curveXZ->Evaluate(u) * prop.scale;
                obj->transform().SetLocalScale({xz, curveY->Evaluate(u) * prop.scale, xz});
            }
            if (prop.animationFinished)
                lowestGrown = std::min(lowestGrown, prop.previousWaypointIndex);
            else
                ++growing;
            continue;
        }
        if (recycleObjects && *shredderWaypoint >= prop.previousWaypointIndex) {
            if (engine::GameObject* obj = prop.transform.Get()) _propPool.ReturnObject(*obj);
            prop.transform = nullptr;
            prop.leaving = true;
            anyRecycled = true;
        } else {
            lowestGrown = std::min(lowestGrown, prop.previousWaypointIndex);
        }
    }
    _growing = growing;
    _lowestGrownWaypoint = lowestGrown;
    if (anyRecycled) std::erase_if(_propAnimatingList, [](const Prop& p) { return p.leaving; });
}

engine::Routine PropAnimator::RunPropAnimations(std::optional<engine::AnimationCurve> curveXZ,
                                                std::optional<engine::AnimationCurve> curveY,
                                                RotationType rotationType, float refreshRateSeconds,
                                                engine::InterfaceRef<IRaceProgress> raceCoordinator, bool recycleObjects) {
    for (;;) {
        if (const IRaceProgress* race = raceCoordinator.Get())
            Refresh(curveXZ ? &*curveXZ : nullptr, curveY ? &*curveY : nullptr, rotationType, *race, recycleObjects);
        co_await engine::WaitRealSeconds(refreshRateSeconds);
    }
}

}  // namespace OrvaneRumblow::Track
