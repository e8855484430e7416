/*
 * Reads and edits each car's tuning parts through the one lookup in GetCarState, so even a query
 * or a removal for an unknown id leaves a default entry behind.
 */
#include "save/CarDataObject.h"

namespace OrvaneRumblow {

CarState& CarDataObject::GetCarState(const std::string& carId) { return carStates[carId]; }

std::vector<std::pair<TuningPartId, TuningPartSlotId>> CarDataObject::GetInstalledTuningParts(
    const std::string& carId) {
    const CarState& state = GetCarState(carId);
    // Copies the pairs, so the returned list doesn't follow later edits.
    return {state.installedTuningParts.begin(), state.installedTuningParts.end()};
}

void CarDataObject::AddTuningPartToCar(const std::string& carId, TuningPartId tuningPart, TuningPartSlotId slot) {
    GetCarState(carId).installedTuningParts.try_emplace(tuningPart, slot);
}

void CarDataObject::RemoveTuningPartFromCar(const std::string& carId, TuningPartId tuningPart) {
    GetCarState(carId).installedTuningParts.erase(tuningPart);
}

}  // namespace OrvaneRumblow
