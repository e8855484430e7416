#pragma once
// The input record a vehicle's physics step reads.

namespace OrvaneRumblow {

struct InputData {
    bool leftDown = false;
    bool rightDown = false;
    bool forwardDown = false;
    bool backDown = false;     ///< held back; the cars have no brake or reverse
    float turningValue = 0;    ///< analogue steering, -1 left .. +1 right
};

}  // namespace OrvaneRumblow
