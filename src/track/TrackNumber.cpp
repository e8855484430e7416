/*
 * Writes the finished miniraces plus one to the label, if one is bound.
 */
#include "track/TrackNumber.h"

#include "session/SessionData.h"

namespace OrvaneRumblow::Track {

void TrackNumber::Start() {
    if (_numberTextMesh) _numberTextMesh(std::to_string(SessionData::Instance().raceData.finishedMiniraces + 1));
}

}  // namespace OrvaneRumblow::Track
