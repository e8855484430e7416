// Tuning parts: installing the parts the car record lists into their slots with their upgrade
// levels, skipping parts without a slot or a template, removing a part, and the garage
// drop-down lists that choose the back and front parts.

#include <gtest/gtest.h>

#include <algorithm>

#include "progression/TuningPartController.h"
#include "save/CarDataObject.h"
#include "save/SaveTestSupport.h"
#include "save/UpgradeDataObject.h"

using namespace OrvaneRumblow;

namespace {

// The tests prepare a case by writing to carData and upgrades, run the code under test, then read
// the outcome from the same two objects or from the controller's slots.
class TuningPartFixture : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        StartGame();  // the starter machine gun on the roof, level 1
        carData = Saves().GetSavefile<CarDataObject>(SaveGameInfo::c_carDataID);
        upgrades = Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID);
    }
    // The builder adds a bare TuningPart and sets no id or level on it, so the tuningPartId and
    // UpgradeLevel the tests read later must have been filled in by the install.
    static engine::Template PartTemplate(const char* name) {
        return engine::Template(name, [](engine::GameObject& root) { root.AddComponent<TuningPart>(); });
    }
    /// A car with slots for `slots` and templates for every part but `missingTemplate`.
    TuningPartController* Car(std::vector<TuningPartSlotId> slots, TuningPartId missingTemplate = TuningPartId::None) {
        auto* car = engine::GameObject::Create("Car");
        auto* controller = car->AddComponent<TuningPartController>();
        // The default missingTemplate, None, matches none of the six ids, so all six templates are
        // registered unless a test names one to leave out.
        for (auto id : {TuningPartId::MachineGun, TuningPartId::Magnet, TuningPartId::WinterTyres, TuningPartId::Wings,
                        TuningPartId::CoinBoost, TuningPartId::FuelBoost})
            if (id != missingTemplate)
                controller->_tuningParts.push_back({id, PartTemplate(engine::EnumName(id).c_str())});
        for (auto s : slots) {
            // Each mount is a child of the car and starts with no children of its own, so whatever
            // is found under it later was put there by an install.
            auto* mount = engine::GameObject::Create(engine::EnumName(s), &car->transform());
            // The slot starts empty, with id None and a null part, which is the same state a
            // removal has to restore.
            controller->_tuningPartSlots.push_back({s, mount, TuningPartId::None, nullptr});
        }
        return controller;
    }
    // Installing is asynchronous, so the frames have to be run here for the task to finish. The
    // limit of ten frames turns a task that hangs into a failed expectation rather than an endless
    // loop.
    std::vector<engine::Ref<TuningPart>> Install(TuningPartController& controller) {
        auto task = controller.InstallTuningParts(CarID(CarDataObject::c_playerCarId));
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) Frames(1);
        EXPECT_TRUE(task.IsCompleted());
        // The result is read only from a finished task. Otherwise the empty list makes the size
        // check in the calling test fail.
        return task.IsCompleted() ? task.Result() : std::vector<engine::Ref<TuningPart>>{};
    }
    // Sorting makes the result independent of the order in which the record returns its parts. The
    // order is that of the enum values, so an expected list compared with it must be written in
    // that order too.
    std::vector<TuningPartId> InstalledIds() {
        std::vector<TuningPartId> ids;
        for (const auto& [part, slot] : carData->GetInstalledTuningParts(CarDataObject::c_playerCarId))
            ids.push_back(part);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::shared_ptr<CarDataObject> carData;
    std::shared_ptr<UpgradeDataObject> upgrades;
};

// Two parts are expected: the starter machine gun, which is already in the record, and the magnet
// added here.
TEST_F(TuningPartFixture, TheRecordsPartsGoIntoTheirSlotsWithTheirLevels) {
    carData->AddTuningPartToCar(CarDataObject::c_playerCarId, TuningPartId::Magnet, TuningPartSlotId::Front);
    auto* controller = Car({TuningPartSlotId::Roof, TuningPartSlotId::Front});
    const auto parts = Install(*controller);
    ASSERT_EQ(parts.size(), 2u);
    const auto installed = controller->GetInstalledTuningParts();
    ASSERT_EQ(installed.size(), 2u);
    for (const auto& p : installed) {
        // The machine gun was levelled to 1 when the game started. Nothing has levelled the
        // magnet, so it must be installed at 0 rather than be left out.
        EXPECT_EQ(p.UpgradeLevel, p.tuningPartId == TuningPartId::MachineGun ? 1 : 0);
    }
    EXPECT_TRUE(upgrades->tuningPartUpgradeLevels.contains(TuningPartId::Magnet));  // a 0 entry for the new part
    const TuningPartSlot* roof = controller->GetTuningPartSlotById(TuningPartSlotId::Roof);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->installedTuningPartId, TuningPartId::MachineGun);
    ASSERT_TRUE(roof->installedTuningPart);
    // The part must hang under the slot's own mount, since that is what places it on the car.
    EXPECT_EQ(roof->installedTuningPart->transform().parent(), &roof->parent->transform());
    // The slot and the returned list must refer to the same component. Reading index 0 also fixes
    // the order: the machine gun comes before the magnet that was added after it.
    EXPECT_EQ(roof->installedTuningPart->GetComponent<TuningPart>(), parts[0].Get());
}

// Each row takes away one thing the magnet needs, its slot or its template, and leaves the machine
// gun installable.
struct SkipCase {
    const char* name;
    std::vector<TuningPartSlotId> slots;
    TuningPartId missingTemplate;
    const char* message;
};
// GoogleTest finds this by argument lookup and prints the row's name on a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }
class TuningPartSkips : public TuningPartFixture, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(TuningPartSkips, LeaveThePartOutAndInstallTheRest) {
    const SkipCase& c = GetParam();
    // The record lists the magnet in every row, so its absence from the result can only come from
    // the install skipping it.
    carData->AddTuningPartToCar(CarDataObject::c_playerCarId, TuningPartId::Magnet, TuningPartSlotId::Front);
    auto* controller = Car(c.slots, c.missingTemplate);
    const auto parts = Install(*controller);
    // One part must remain: a skipped part neither stops the install nor leaves an empty entry in
    // the list.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->tuningPartId, TuningPartId::MachineGun);
    EXPECT_TRUE(log.Contains(c.message));
}

// The generator at the end turns each row's name into part of the test name, so names must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, TuningPartSkips,
    ::testing::Values(SkipCase{"NoFrontSlot", {TuningPartSlotId::Roof}, TuningPartId::None,
                               "Car doesn't have a tuningPartSlot for type Front"},
                      SkipCase{"NoMagnetTemplate", {TuningPartSlotId::Roof, TuningPartSlotId::Front}, TuningPartId::Magnet,
                               "TuningPartReference not found with part ID Magnet"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuningPartFixture, RemovingAPartEmptiesTheSlot) {
    auto* controller = Car({TuningPartSlotId::Roof});
    Install(*controller);
    TuningPartSlot* roof = controller->GetTuningPartSlotById(TuningPartSlotId::Roof);
    ASSERT_TRUE(roof->installedTuningPart);
    roof->RemoveTuningPart();
    // The slot is checked after one more frame, so the test does not require the removal to be
    // complete at once.
    Frames(1);
    EXPECT_FALSE(roof->installedTuningPart);
    EXPECT_EQ(roof->installedTuningPartId, TuningPartId::None);
    // The mount held nothing but the part, so a count of zero shows that the object itself has
    // gone, not just the slot's reference to it.
    EXPECT_EQ(roof->parent->transform().childCount(), 0);
}

// The shown and chosen values are indices into the option lists built in the test, so 0 stands for
// "None" in both lists.
struct MenuCase {
    const char* name;
    std::vector<TuningPartId> before;  ///< besides the machine gun
    int shownBack, shownFront;
    int chooseBack, chooseFront;  ///< −1: no choice
    std::vector<TuningPartId> after;  ///< sorted, with the machine gun
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
class TuningPartMenu : public TuningPartFixture, public ::testing::WithParamInterface<MenuCase> {};

// The record is filled before the menu is built, because the lists must open on what is already
// installed. Choices are then made through the lists and checked in the record.
TEST_P(TuningPartMenu, ShowsAndSavesTheChoice) {
    const MenuCase& c = GetParam();
    for (auto id : c.before)
        carData->AddTuningPartToCar(CarDataObject::c_playerCarId, id,
                                    id == TuningPartId::Magnet ? TuningPartSlotId::Front : TuningPartSlotId::Back);
    // The drop-downs are assigned to the saver before the build ends, so that they are in place
    // when it starts up.
    world->BeginBuild();
    auto* menu = engine::GameObject::Create("Menu");
    auto* back = menu->AddComponent<engine::Dropdown>();
    // The order matters: the table and the mapping further down both take 1 as the fuel booster
    // and 2 as the coin booster.
    back->options = {"None", "Fuel booster", "Coin booster"};
    auto* front = menu->AddComponent<engine::Dropdown>();
    front->options = {"None", "Magnet"};
    auto* saver = menu->AddComponent<TuningPartSaver>();
    saver->_backSlotDropDown = back;
    saver->_frontSlotDropDown = front;
    world->EndBuild();
    Frames(1);
    EXPECT_EQ(back->value(), c.shownBack);
    EXPECT_EQ(front->value(), c.shownFront);
    EXPECT_EQ(InstalledIds().size(), c.before.size() + 1);  // showing changes nothing
    if (c.chooseBack >= 0) back->SetValue(c.chooseBack);
    if (c.chooseFront >= 0) front->SetValue(c.chooseFront);
    // No frame is run after SetValue, so the choice has to reach the record within that call.
    EXPECT_EQ(InstalledIds(), c.after);
    // A chosen part is levelled to 1 so that it counts.
    TuningPartId chosen = TuningPartId::None;
    if (c.chooseBack == 1) chosen = TuningPartId::FuelBoost;
    if (c.chooseBack == 2) chosen = TuningPartId::CoinBoost;
    // One variable is enough because no row chooses from both lists. A row that did would have
    // only its front part checked for a level.
    if (c.chooseFront == 1) chosen = TuningPartId::Magnet;
    if (chosen != TuningPartId::None) {
        EXPECT_EQ(upgrades->GetTuningPartLevel(chosen), 1);
    }
}

using T = TuningPartId;
// In FuelReplacesCoin the back list opens at 2 for the coin booster. Choosing 1 must leave the
// machine gun and the fuel booster only, as the two boosters share the back slot and the old one
// has to be taken out.
INSTANTIATE_TEST_SUITE_P(
    Table, TuningPartMenu,
    ::testing::Values(
        MenuCase{"NothingExtraShowsNone", {}, 0, 0, -1, -1, {T::MachineGun}},
        MenuCase{"MagnetAndCoinBoosterShowBoth", {T::Magnet, T::CoinBoost}, 2, 1, -1, -1,
                 {T::MachineGun, T::Magnet, T::CoinBoost}},
        MenuCase{"FuelBoosterShowsOne", {T::FuelBoost}, 1, 0, -1, -1, {T::MachineGun, T::FuelBoost}},
        MenuCase{"FuelReplacesCoin", {T::CoinBoost}, 2, 0, 1, -1, {T::MachineGun, T::FuelBoost}},
        MenuCase{"CoinReplacesFuel", {T::FuelBoost}, 1, 0, 2, -1, {T::MachineGun, T::CoinBoost}},
        MenuCase{"NoneRemovesBothBoosters", {T::FuelBoost}, 1, 0, 0, -1, {T::MachineGun}},
        MenuCase{"MagnetAdded", {}, 0, 0, -1, 1, {T::MachineGun, T::Magnet}},
        MenuCase{"MagnetRemoved", {T::Magnet}, 0, 1, -1, 0, {T::MachineGun}}),
    [](const auto& info) { return std::string(info.param.name); });

// The magnet has level 3 but is not on the car, so choosing it must fit the part without resetting
// the level to the 1 a new part receives.
TEST_F(TuningPartFixture, ChoosingAPartAlreadyLevelledKeepsItsLevel) {
    upgrades->SetTuningPartLevel(TuningPartId::Magnet, 3);
    world->BeginBuild();
    auto* menu = engine::GameObject::Create("Menu");
    auto* front = menu->AddComponent<engine::Dropdown>();
    front->options = {"None", "Magnet"};
    // Only the front list is assigned here, so the saver also has to work when it has no back
    // list.
    menu->AddComponent<TuningPartSaver>()->_frontSlotDropDown = front;
    world->EndBuild();
    Frames(1);
    front->SetValue(1);
    EXPECT_EQ(upgrades->GetTuningPartLevel(TuningPartId::Magnet), 3);
    // Fitting a part again is an ordinary choice, not a refused attempt to lower its level.
    EXPECT_FALSE(log.Contains("Can not set tuning part level lower or same as currently saved level"));
}

}  // namespace
