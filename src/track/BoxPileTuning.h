#pragma once
// How the track tidies up the boxes its box piles lose: the "boxPile" section of
// assets/track/track.json, handed to every pile by the pile's template.

namespace OrvaneRumblow::Track {

struct BoxPileTuning {
    /// m below its pile at which a knocked-off box has left the road for good. Deeper than the
    /// road drops within a box's throw, so a box tumbling down a hill stays.
    float fallDepth = 20;

    template <class V>
    void Reflect(V& v) {
        v("fallDepth", fallDepth);
    }
};

}  // namespace OrvaneRumblow::Track
