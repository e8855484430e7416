#pragma once
// The tuning parts a car carries: templates by part, slots on the car, and installation of the
// parts the car record lists, each with its level from the upgrade record. The menu's two
// drop-down lists choose the front and back parts.

#include <string>
#include <vector>

#include "platform/Task.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "progression/TuningPart.h"
#include "records/CarID.h"
#include "records/ITuningPartController.h"
#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

class CarDataObject;

struct TuningPartReference {
    TuningPartId tuningPartId = TuningPartId::None;
    engine::Template reference;
};

struct TuningPartSlot {
    TuningPartSlotId slotId = TuningPartSlotId::Back;
    engine::Ref<engine::GameObject> parent;  ///< where the part is placed
    TuningPartId installedTuningPartId = TuningPartId::None;
    engine::Ref<engine::GameObject> installedTuningPart;

    /// Spawns the template under the slot's parent (a later frame, as an asset load does).
    engine::Task<engine::Ref<engine::GameObject>> InstallTuningPartFromTemplate(engine::Template tmpl, TuningPartId partId);
    void RemoveTuningPart();
    [[nodiscard]] TuningPartSlotId GetSlotId() const { return slotId; }
};

class TuningPartController : public engine::Behaviour, public ITuningPartController {
public:
    std::vector<TuningPartReference> _tuningParts;
    std::vector<TuningPartSlot> _tuningPartSlots;

    engine::Task<std::vector<engine::Ref<TuningPart>>> InstallTuningParts(CarID carId);
    engine::Task<engine::Ref<TuningPart>> InstallTuningPart(TuningPartSlotId slotId, TuningPartId partId);
    [[nodiscard]] const TuningPartReference* GetTuningPartReferenceById(TuningPartId partId) const;
    [[nodiscard]] TuningPartSlot* GetTuningPartSlotById(TuningPartSlotId slotId);
    [[nodiscard]] const std::vector<engine::Ref<TuningPart>>& installedTuningParts() const {
        return _installedTuningParts;
    }
    /// The installed parts with their ids and levels.
    [[nodiscard]] std::vector<InstalledTuningPart> GetInstalledTuningParts() const override;

private:
    std::vector<engine::Ref<TuningPart>> _installedTuningParts;
};

/// The garage menu's two drop-down lists. Back entries: none, fuel booster, coin booster; front
/// entries: none, magnet. A choice changes the car and upgrade records and writes both.
class TuningPartSaver : public engine::Behaviour {
public:
    static constexpr const char* c_carId = "placeholder_id";
    // The drop-down entries, in list order.
    static constexpr int c_backNone = 0;
    static constexpr int c_backFuelBooster = 1;
    static constexpr int c_backCoinBooster = 2;
    static constexpr int c_frontNone = 0;
    static constexpr int c_frontMagnet = 1;

    engine::Ref<engine::Dropdown> _backSlotDropDown;
    engine::Ref<engine::Dropdown> _frontSlotDropDown;

    void SaveTuningPartToBackSlot(int choice);
    void SaveTuningPartToFrontSlot(int choice);

protected:
    void Start() override;

private:
    std::shared_ptr<CarDataObject> _carData;
    std::string _carId;
};

}  // namespace OrvaneRumblow
