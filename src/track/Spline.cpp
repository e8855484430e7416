/*
 * Turns a list of nodes into a chain of cubic Bezier curves that can be sampled by distance along
 * the road. AddNode only stores a node; RefreshCurves then joins each neighbouring pair with a
 * curve, records where it starts, and raises the version that the road and collider generators
 * compare before rebuilding. A distance query finds its curve in the table of starts, and that
 * curve's own length table converts the remaining distance into a curve parameter.
 */
#include "track/Spline.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

SplineNode::SplineNode(const Vector3& position_, const Vector3& directionPoint_)
    : position(position_), directionPoint(directionPoint_) {
    SetTangentDirection(directionPoint_ - position_);
}

// Changes only the stored unit direction. Curves are shaped by directionPoint, which stays put, so
// this call alone does not bend the road.
void SplineNode::SetTangentDirection(const Vector3& direction) { _tangentDirection = Vec3::Normalized(direction); }

float SplineNode::TangentLength() const { return Vec3::Distance(position, directionPoint); }

namespace {
// Table steps of about a quarter of a unit: linear interpolation between them keeps distance
// sampling within a millimetre or two on the tightest curves the generator makes.
constexpr float kTableStep = 0.25f;
constexpr int kMinTableSteps = 16;
constexpr int kMaxTableSteps = 2048;
}  // namespace

// The second handle is n2's direction point mirrored through n2: with n2 at 10 and its point at
// 14, it lies at 6. The next curve leaves n2 towards 14, so the two meet without a kink.
CubicBezierCurve::CubicBezierCurve(const SplineNode& n1, const SplineNode& n2)
    : _p0(n1.position),
      _p1(n1.directionPoint),
      _p2(2.0f * n2.position - n2.directionPoint),
      _p3(n2.position) {
    // The control polygon is never shorter than the curve, so its length gives a step count before
    // the curve is measured: 30 units give 120 steps.
    const float hull = Vec3::Distance(_p0, _p1) + Vec3::Distance(_p1, _p2) + Vec3::Distance(_p2, _p3);
    const int steps = std::clamp(static_cast<int>(std::ceil(hull / kTableStep)), kMinTableSteps, kMaxTableSteps);
    _cumulative.resize(static_cast<std::size_t>(steps) + 1);
    _cumulative[0] = 0;
    Vector3 previous = _p0;
    double total = 0;
    for (int i = 1; i <= steps; ++i) {
        const Vector3 p = Location(static_cast<float>(i) / static_cast<float>(steps));
        total += Vec3::Distance(previous, p);
        _cumulative[static_cast<std::size_t>(i)] = static_cast<float>(total);
        previous = p;
    }
    // Same total as the last table entry, which TimeAtDistance relies on to stay inside the table.
    _length = static_cast<float>(total);
}

Vector3 CubicBezierCurve::Location(float t) const {
    const float u = 1.0f - t;
    return u * u * u * _p0 + 3.0f * u * u * t * _p1 + 3.0f * u * t * t * _p2 + t * t * t * _p3;
}

Vector3 CubicBezierCurve::Tangent(float t) const {
    const float u = 1.0f - t;
    const Vector3 d = 3.0f * u * u * (_p1 - _p0) + 6.0f * u * t * (_p2 - _p1) + 3.0f * t * t * (_p3 - _p2);
    const Vector3 n = Vec3::Normalized(d);
    if (n != Vec3::zero) return n;
    // Coincident control points: the derivative vanishes at the ends; the chord still points the way.
    return Vec3::Normalized(_p3 - _p0);
}

float CubicBezierCurve::TimeAtDistance(float distance) const {
    if (distance <= 0.0f) return 0.0f;
    if (distance >= _length) return 1.0f;
    // The two returns above leave 0 < distance < _length, so i is at least 1 and never past the
    // end. With 16 steps and entries 4 and 5 at 3.0 and 4.0, distance 3.25 gives (4 + 0.25) / 16,
    // about 0.266.
    const auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), distance);
    const auto i = static_cast<std::size_t>(it - _cumulative.begin());  // _cumulative[i-1] <= d < _cumulative[i]
    const float a = _cumulative[i - 1], b = _cumulative[i];
    const float f = b > a ? (distance - a) / (b - a) : 0.0f;
    const float steps = static_cast<float>(_cumulative.size() - 1);
    return (static_cast<float>(i - 1) + f) / steps;
}

CurveSample CubicBezierCurve::GetSample(float t) const {
    CurveSample s;
    s.location = Location(t);
    s.tangent = Tangent(t);
    s.rotation = engine::Quat::LookRotation(s.tangent, Vec3::up);
    return s;
}

void Spline::AddNode(const SplineNode& node) { _nodes.push_back(node); }

void Spline::Clear() {
    _nodes.clear();
    _curves.clear();
    _curveStarts.clear();
    _length = 0;
    // Clearing counts as a change too, so the generators drop the pieces of the old road.
    ++_version;
}

void Spline::RefreshCurves() {
    _curves.clear();
    _curveStarts.clear();
    _length = 0;
    for (std::size_t i = 1; i < _nodes.size(); ++i) {
        // Pushed before the length grows: curves of 30, 20 and 25 start at 0, 30 and 50. Fewer
        // than two nodes give no curves.
        _curveStarts.push_back(_length);
        _curves.emplace_back(_nodes[i - 1], _nodes[i]);
        _length += _curves.back().Length();
    }
    ++_version;
}

int Spline::CurveAtDistance(float distance, float& curveStart) const {
    if (_curves.empty()) {
        curveStart = 0;
        return -1;
    }
    // A distance exactly on a joint belongs to the later curve; one before the start or past the
    // end is clamped to the first or last curve.
    const auto it = std::upper_bound(_curveStarts.begin(), _curveStarts.end(), distance);
    int index = static_cast<int>(it - _curveStarts.begin()) - 1;
    index = std::clamp(index, 0, static_cast<int>(_curves.size()) - 1);
    curveStart = _curveStarts[static_cast<std::size_t>(index)];
    return index;
}

float Spline::CurveStartDistance(int curveIndex) const {
    // An index outside the range, negative ones included, yields the full length.
    if (curveIndex < 0 || curveIndex >= static_cast<int>(_curveStarts.size())) return _length;
    return _curveStarts[static_cast<std::size_t>(curveIndex)];
}

CurveSample Spline::GetSampleAtDistance(float distance) const {
    if (_curves.empty()) {
        CurveSample s;
        if (!_nodes.empty()) s.location = _nodes.front().position;
        return s;
    }
    distance = std::clamp(distance, 0.0f, _length);
    float start = 0;
    const int index = CurveAtDistance(distance, start);
    const CubicBezierCurve& curve = _curves[static_cast<std::size_t>(index)];
    return curve.GetSample(curve.TimeAtDistance(distance - start));
}

CurveSample Spline::GetSample(float t) const {
    if (_curves.empty()) {
        CurveSample s;
        if (!_nodes.empty()) s.location = _nodes.front().position;
        return s;
    }
    const float last = static_cast<float>(_curves.size());
    // The whole part of t picks the curve and the fraction is its parameter, not a distance: 2.25
    // is a quarter of the third curve's parameter range. At t equal to the curve count, the last
    // curve is sampled at 1.
    t = std::clamp(t, 0.0f, last);
    int index = static_cast<int>(std::floor(t));
    if (index >= static_cast<int>(_curves.size())) index = static_cast<int>(_curves.size()) - 1;
    return _curves[static_cast<std::size_t>(index)].GetSample(t - static_cast<float>(index));
}

}  // namespace OrvaneRumblow::Track
