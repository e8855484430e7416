#pragma once
// The track's centre line: nodes joined by cubic Bézier curves, sampled by distance along the
// curve (through an arc-length table, so equal steps of distance are equal steps on the road)
// or by a fractional node index.
//
// A node's direction point is the control point the curve leaves it towards; the curve arrives
// at the next node along that node's direction, mirrored through its position, so a chain of
// nodes is smooth wherever a node's direction point lies along its own tangent.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow::Track {

class SplineNode {
public:
    SplineNode() = default;
    /// The tangent direction starts as the unit vector towards the direction point.
    SplineNode(const engine::Vector3& position, const engine::Vector3& directionPoint);

    engine::Vector3 position{0, 0, 0};
    engine::Vector3 directionPoint{0, 0, 1};
    float segmentLength = 0;

    [[nodiscard]] const engine::Vector3& tangentDirection() const { return _tangentDirection; }
    /// Stored normalised.
    void SetTangentDirection(const engine::Vector3& direction);
    [[nodiscard]] float TangentLength() const;

private:
    engine::Vector3 _tangentDirection{0, 0, 1};
};

struct CurveSample {
    engine::Vector3 location{0, 0, 0};
    engine::Vector3 tangent{0, 0, 1};  ///< unit direction of travel
    engine::Quaternion rotation{1, 0, 0, 0};
};

/// One cubic Bézier between two nodes, with its own arc-length table.
class CubicBezierCurve {
public:
    CubicBezierCurve(const SplineNode& n1, const SplineNode& n2);

    [[nodiscard]] engine::Vector3 Location(float t) const;
    /// Unit tangent at t (the chord direction where the derivative vanishes).
    [[nodiscard]] engine::Vector3 Tangent(float t) const;
    [[nodiscard]] float Length() const { return _length; }
    /// Curve parameter at a distance along this curve (clamped to the curve).
    [[nodiscard]] float TimeAtDistance(float distance) const;
    [[nodiscard]] CurveSample GetSample(float t) const;

private:
    engine::Vector3 _p0, _p1, _p2, _p3;
    std::vector<float> _cumulative;  // arc length at t = i / (size − 1)
    float _length = 0;
};

class Spline : public engine::Behaviour {
public:
    [[nodiscard]] const std::vector<SplineNode>& nodes() const { return _nodes; }
    [[nodiscard]] std::vector<SplineNode>& nodes() { return _nodes; }
    [[nodiscard]] const std::vector<CubicBezierCurve>& curves() const { return _curves; }

    void AddNode(const SplineNode& node);
    /// Clears nodes and curves (the generators see the change).
    void Clear();
    /// Rebuilds the curves from the nodes; generators rebuild their pieces afterwards.
    void RefreshCurves();

    [[nodiscard]] float Length() const { return _length; }
    /// Sample at a distance along the whole spline, clamped to [0, Length].
    [[nodiscard]] CurveSample GetSampleAtDistance(float distance) const;
    /// Sample at a node parameter: 0 the first node, nodes().size() − 1 the last, clamped.
    [[nodiscard]] CurveSample GetSample(float t) const;
    /// Index of the curve holding a distance, and the distance at which that curve starts.
    [[nodiscard]] int CurveAtDistance(float distance, float& curveStart) const;
    [[nodiscard]] float CurveStartDistance(int curveIndex) const;

    /// Increases whenever the curves change; generators compare it with what they built.
    [[nodiscard]] std::uint64_t version() const { return _version; }

private:
    std::vector<SplineNode> _nodes;
    std::vector<CubicBezierCurve> _curves;
    std::vector<float> _curveStarts;
    float _length = 0;
    std::uint64_t _version = 0;
};

}  // namespace OrvaneRumblow::Track
