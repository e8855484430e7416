#pragma once
// Record 2: per car, whether it is unlocked and which tuning parts sit in which slot.

#include <string>
#include <utility>
#include <vector>

#include "platform/OrderedMap.h"
#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

struct CarState {
    bool unlocked = false;
    engine::OrderedMap<TuningPartId, TuningPartSlotId> installedTuningParts;

    template <class V>
    void Reflect(V& v) {
        v("unlocked", unlocked);
        v("installedTuningParts", installedTuningParts);
    }
};

class CarDataObject {
public:
    /// The player's own car is stored under this id.
    static constexpr const char* c_playerCarId = "placeholder_id";

    CarDataObject() { carStates.insert_or_assign("hotrod", CarState{}); }

    engine::OrderedMap<std::string, CarState> carStates;

    /// The car's entry; a car seen for the first time gets a default entry.
    CarState& GetCarState(const std::string& carId);
    [[nodiscard]] std::vector<std::pair<TuningPartId, TuningPartSlotId>> GetInstalledTuningParts(
        const std::string& carId);
    /// An installed part keeps its slot.
    void AddTuningPartToCar(const std::string& carId, TuningPartId tuningPart, TuningPartSlotId slot);
    void RemoveTuningPartFromCar(const std::string& carId, TuningPartId tuningPart);

    // Car identifiers (anything with a text Value) work as well as their text.
    template <class Id>
        requires requires(const Id& id) { std::string(id.Value); }
    CarState& GetCarState(const Id& id) {
        return GetCarState(std::string(id.Value));
    }
    template <class Id>
        requires requires(const Id& id) { std::string(id.Value); }
    std::vector<std::pair<TuningPartId, TuningPartSlotId>> GetInstalledTuningParts(const Id& id) {
        return GetInstalledTuningParts(std::string(id.Value));
    }
    template <class Id>
        requires requires(const Id& id) { std::string(id.Value); }
    void AddTuningPartToCar(const Id& id, TuningPartId part, TuningPartSlotId slot) {
        AddTuningPartToCar(std::string(id.Value), part, slot);
    }
    template <class Id>
        requires requires(const Id& id) { std::string(id.Value); }
    void RemoveTuningPartFromCar(const Id& id, TuningPartId part) {
        RemoveTuningPartFromCar(std::string(id.Value), part);
    }

    template <class V>
    void Reflect(V& v) {
        v("carStates", carStates);
    }
};

}  // namespace OrvaneRumblow
