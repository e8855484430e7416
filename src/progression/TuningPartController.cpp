/*
 * Spawns the tuning parts recorded for a car and, in the other direction, turns choices in the
 * garage menu into records. Installation reads the car record, finds a slot and a template for
 * each recorded part, waits for each spawn in turn, then gives the new component its id and its
 * level from the upgrade record. The menu side sets its two lists from the same car record and
 * edits both records when a list changes. The two halves don't call each other: they meet only in
 * the save files.
 */
#include "progression/TuningPartController.h"

#include "platform/EnumNames.h"
#include "platform/Log.h"
#include "save/CarDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"

namespace OrvaneRumblow {

namespace {
LocalSaveGameBlock::SaveGameManager& Saves() { return LocalSaveGameBlock::SaveGameManager::Instance(); }
}  // namespace

// The id is set before the wait and the object after it, so while the spawn is pending the slot
// already names the new part but still holds its earlier object reference. A slot without a parent
// passes a null transform.
engine::Task<engine::Ref<engine::GameObject>> TuningPartSlot::InstallTuningPartFromTemplate(engine::Template tmpl,
                                                                                            TuningPartId partId) {
    installedTuningPartId = partId;
    engine::Ref<engine::GameObject> spawned =
        co_await engine::InstantiateAsync(std::move(tmpl), parent ? &parent->transform() : nullptr);
    installedTuningPart = spawned;
    co_return spawned;
}

// Both fields are reset even when there is no object left to destroy, so the slot ends up empty
// either way.
void TuningPartSlot::RemoveTuningPart() {
    if (installedTuningPart) engine::Destroy(installedTuningPart.Get());
    installedTuningPart = nullptr;
    installedTuningPartId = TuningPartId::None;
}

// The first match wins, and null means the car has no template for the part. The pointer leads
// into _tuningParts, so it must not be kept across a change to that list.
const TuningPartReference* TuningPartController::GetTuningPartReferenceById(TuningPartId partId) const {
    for (const auto& r : _tuningParts)
        if (r.tuningPartId == partId) return &r;
    return nullptr;
}

// Not const, because installation writes to the slot through the returned pointer.
TuningPartSlot* TuningPartController::GetTuningPartSlotById(TuningPartSlotId slotId) {
    for (auto& s : _tuningPartSlots)
        if (s.slotId == slotId) return &s;
    return nullptr;
}

engine::Task<engine::Ref<TuningPart>> TuningPartController::InstallTuningPart(TuningPartSlotId slotId,
                                                                            TuningPartId partId) {
    TuningPartSlot* slot = GetTuningPartSlotById(slotId);
    // An unknown slot or part is logged and gives an empty reference, which InstallTuningParts
    // skips, so one bad entry does not stop the rest.
    if (!slot) {
        engine::Log::Error("Car doesn't have a tuningPartSlot for type {}", engine::EnumName(slotId));
        co_return engine::Ref<TuningPart>();
    }
    const TuningPartReference* reference = GetTuningPartReferenceById(partId);
    if (!reference) {
        engine::Log::Error("TuningPartReference not found with part ID {}", engine::EnumName(partId));
        co_return engine::Ref<TuningPart>();
    }
    // The slot list is not resized while parts install, but the controller may be destroyed while
    // the copy is being spawned.
    const engine::Ref<TuningPartController> self(this);
    // The slot's position in the list, from pointer subtraction: 2 for the third slot. After the
    // wait the slot is reached again by this index.
    const std::size_t slotIndex = static_cast<std::size_t>(slot - _tuningPartSlots.data());
    engine::Task<engine::Ref<engine::GameObject>> spawn = slot->InstallTuningPartFromTemplate(reference->reference, partId);
    engine::Ref<engine::GameObject> spawned = co_await spawn;
    // self must be tested before any member is touched, since the controller may have been
    // destroyed during the wait.
    if (!self || !spawned) co_return engine::Ref<TuningPart>();
    _tuningPartSlots[slotIndex].installedTuningPart = spawned;
    co_return engine::Ref<TuningPart>(spawned->GetComponent<TuningPart>());
}

engine::Task<std::vector<engine::Ref<TuningPart>>> TuningPartController::InstallTuningParts(CarID carId) {
    const engine::Ref<TuningPartController> self(this);
    auto carData = Saves().GetSavefile<CarDataObject>(SaveGameInfo::c_carDataID);
    auto upgrades = Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID);
    // Without a car record nothing is spawned and the caller gets the list as it stands.
    if (!carData) co_return _installedTuningParts;
    const auto pairs = carData->GetInstalledTuningParts(carId);
    for (const auto& [partId, slotId] : pairs) {
        // Each part is awaited before the next one starts, so the list keeps the order of the
        // record.
        engine::Task<engine::Ref<TuningPart>> install = InstallTuningPart(slotId, partId);
        engine::Ref<TuningPart> part = co_await install;
        // Returns a fresh empty list, because _installedTuningParts went away with the controller.
        if (!self) co_return std::vector<engine::Ref<TuningPart>>{};
        if (!part) continue;
        _installedTuningParts.push_back(part);
        // Without an upgrade record the level is 0.
        part->UpgradeLevel = upgrades ? upgrades->GetTuningPartLevel(partId) : 0;
        part->tuningPartId = partId;
    }
    co_return _installedTuningParts;
}

// Parts destroyed since installation are left out: three installed and one destroyed gives two
// entries.
std::vector<InstalledTuningPart> TuningPartController::GetInstalledTuningParts() const {
    std::vector<InstalledTuningPart> out;
    for (const auto& p : _installedTuningParts)
        if (p) out.push_back({p->tuningPartId, p->UpgradeLevel});
    return out;
}

// The lists get their values before the handlers are added, so showing the recorded parts can't
// trigger a save from here. Without a car record the lists are neither set nor listened to.
void TuningPartSaver::Start() {
    _carData = Saves().GetSavefile<CarDataObject>(SaveGameInfo::c_carDataID);
    _carId = c_carId;
    if (!_carData) return;
    bool coin = false, fuel = false, magnet = false;
    // Only the part id counts here; the recorded slot is ignored.
    for (const auto& [part, slot] : _carData->GetInstalledTuningParts(_carId)) {
        coin = coin || part == TuningPartId::CoinBoost;
        fuel = fuel || part == TuningPartId::FuelBoost;
        magnet = magnet || part == TuningPartId::Magnet;
    }
    // Coin is tested first, so a record holding both boosters shows entry 2, the coin booster.
    if (auto* back = _backSlotDropDown.Get())
        back->SetValue(coin ? c_backCoinBooster : (fuel ? c_backFuelBooster : c_backNone));
    if (auto* front = _frontSlotDropDown.Get()) front->SetValue(magnet ? c_frontMagnet : c_frontNone);
    if (auto* back = _backSlotDropDown.Get()) back->onValueChanged.Add(this, &TuningPartSaver::SaveTuningPartToBackSlot);
    if (auto* front = _frontSlotDropDown.Get())
        front->onValueChanged.Add(this, &TuningPartSaver::SaveTuningPartToFrontSlot);
}

namespace {
// Every part the garage fits starts at level 1. One already there keeps its level: choosing a part
// again is a player's ordinary change of mind, not a failed attempt to lower a level.
void GiveStartingLevel(UpgradeDataObject* upgrades, TuningPartId part) {
    // Level 0 becomes 1, while level 3 stays 3.
    if (upgrades && upgrades->GetTuningPartLevel(part) < 1) upgrades->SetTuningPartLevel(part, 1);
}

// The choice is written at once: the race reads the live records, but a player who quits from the
// garage expects the car to carry the same parts at the next launch.
void WriteChoice() {
    // Both files are written after every handled choice, even one that only removes a part.
    Saves().SaveGame(SaveGameInfo::c_carDataID);
    Saves().SaveGame(SaveGameInfo::c_upgradeDataID);
}
}  // namespace

void TuningPartSaver::SaveTuningPartToBackSlot(int choice) {
    if (!_carData) return;
    auto upgrades = Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID);
    // The two boosters share the back slot, so the other one is taken off before the wanted one is
    // added.
    const auto choose = [&](TuningPartId wanted, TuningPartId other) {
        _carData->RemoveTuningPartFromCar(_carId, other);
        _carData->AddTuningPartToCar(_carId, wanted, TuningPartSlotId::Back);
        GiveStartingLevel(upgrades.get(), wanted);
    };
    if (choice == c_backCoinBooster) {
        choose(TuningPartId::CoinBoost, TuningPartId::FuelBoost);
    } else if (choice == c_backFuelBooster) {
        choose(TuningPartId::FuelBoost, TuningPartId::CoinBoost);
    } else {
        // Any other entry means none. The handler isn't told which booster was fitted, so it
        // removes both.
        _carData->RemoveTuningPartFromCar(_carId, TuningPartId::CoinBoost);
        _carData->RemoveTuningPartFromCar(_carId, TuningPartId::FuelBoost);
    }
    WriteChoice();
}

// The magnet is the only front part on offer, so there is no rival to remove first. Taking it off
// leaves its level untouched.
void TuningPartSaver::SaveTuningPartToFrontSlot(int choice) {
    if (!_carData) return;
    if (choice == c_frontMagnet) {
        _carData->AddTuningPartToCar(_carId, TuningPartId::Magnet, TuningPartSlotId::Front);
        GiveStartingLevel(Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID).get(),
                          TuningPartId::Magnet);
    } else {
        _carData->RemoveTuningPartFromCar(_carId, TuningPartId::Magnet);
    }
    WriteChoice();
}

}  // namespace OrvaneRumblow
