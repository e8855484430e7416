#pragma once
// Direction and line helpers for following waypoints and turning bodies on the ground plane.

#include "platform/math/Types.h"

namespace OrvaneRumblow::CommonUtilsBlock {

class Vector3Math {
public:
    /// Unsigned angle from a to b (degrees, 0..180), negative when cross(a, b) points away from
    /// `normal`; a dot product of exactly 0 counts as positive.
    static float GetSignedAngle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& normal);
    /// True once `point` is on or past the line that starts at `leftEdgeOfLine` and runs along
    /// `lineDir`, judged on the ground plane (heights ignored).
    static bool IsPointAccrossLine(const engine::Vector3& leftEdgeOfLine, const engine::Vector3& lineDir,
                                   const engine::Vector3& point);
    /// `v` on the ground plane: its height dropped.
    static engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0, v.z}; }
    /// Radians from a to b about world up, positive when b is to the right of a (a right turn);
    /// 0 when either has no extent on the ground plane.
    static float SignedYaw(const engine::Vector3& a, const engine::Vector3& b);
    /// Unsigned distance of `point` from the line on the ground plane.
    static float GetPointDistanceToLine(const engine::Vector3& lineStartPos, const engine::Vector3& lineDir,
                                        const engine::Vector3& point);
};

}  // namespace OrvaneRumblow::CommonUtilsBlock
