/*
 * Offers a random set of abilities on spinning columns and applies the player's pick to the shared
 * SessionData. Enabling draws the choices and starts the roll, at once if remote settings are
 * fetched, otherwise when they arrive. The first roll ends in ScrollBack, which returns the
 * columns and reveals the names. A pick changes the session first and raises abilityChosen
 * afterwards, so listeners see the updated state.
 */
#include "progression/SlotRoller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/RemoteSettingsReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Random.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

namespace {
// Compares the whole record, not just the id, so an active copy whose numbers differ from the
// current list does not count as the same ability.
bool SameRecord(const Ability& a, const Ability& b) {
    return a.id == b.id && a.name == b.name && a.description == b.description && a.duration == b.duration &&
           a.maxLevel == b.maxLevel && a.affectedCarStats == b.affectedCarStats &&
           a.increasesPerStat == b.increasesPerStat;
}
}  // namespace

std::vector<Ability> SlotRoller::EligibleAbilities(const SessionData& session) {
    std::vector<Ability> pool;
    if (!session.abilities) return pool;
    for (const Ability& a : *session.abilities) {
        const bool active = std::any_of(session.activeAbilities.begin(), session.activeAbilities.end(),
                                        [&](const Ability& b) { return SameRecord(a, b); });
        const auto level = session.abilityLevels.find(a.id);
        // An active ability stays in the pool only with a recorded level under its maximum: with
        // maxLevel 3, level 2 qualifies and level 3 does not. An active one without a level entry
        // is left out.
        const bool belowMax = level != session.abilityLevels.end() && level->second < a.maxLevel;
        if (!active || belowMax) pool.push_back(a);
    }
    return pool;
}

void SlotRoller::ApplyHpBoost(SessionData& session) {
    float inc = 0;
    // With no record or an empty increase list, inc stays 0 and the bonus below comes to 0.
    if (session.abilities)
        for (const Ability& a : *session.abilities)
            if (a.id == AbilityId::HPBoost) inc = a.increasesPerStat.empty() ? 0.0f : a.increasesPerStat.front();
    const auto level = session.abilityLevels.find(AbilityId::HPBoost);
    const int L = level == session.abilityLevels.end() ? 0 : level->second;
    const float base = session.playerBaseMaxHealth;
    // Before the first stage's car has set its base there is no health to raise; that car starts
    // full from stats that already count the boost.
    if (base < 0) return;
    // The bonus is the compounded gain over base health: base 100, inc 0.1 and L 2 give 21, so
    // health 50 becomes 71, with a ceiling of 121.
    const float bonus = base * std::pow(1.0f + inc, static_cast<float>(L)) - base;
    session.playerHealth = std::min(session.playerHealth + bonus, base + bonus);
}

void SlotRoller::Heal(SessionData& session) {
    session.playerHealth = std::min(session.playerHealth + c_healShare * session.playerMaxHealth, session.playerMaxHealth);
}

// Repeats the sum in Heal without changing the session, so the button shows the real gain after
// the cap: at 170 of 200, a share worth 60 yields 30. Health already above the maximum gives 0.
float SlotRoller::HealAmount(const SessionData& session) {
    const float max = session.playerMaxHealth;
    return std::max(0.0f, std::min(session.playerHealth + c_healShare * max, max) - session.playerHealth);
}

std::string SlotRoller::HealLabel(const SessionData& session) {
    return "HEAL +" + std::to_string(static_cast<int>(std::lround(HealAmount(session))));
}

std::string SlotRoller::HealthLabel(const SessionData& session) {
    const float h = session.playerHealth;
    // Fractions are dropped, except that anything above 0 and up to 1 shows as 1: 57.9 reads 57,
    // while 0.4 reads 1 and not 0.
    const int shown = h <= 0 ? 0 : (h <= 1 ? 1 : static_cast<int>(h));
    return "HP " + std::to_string(shown) + "/" +
           std::to_string(static_cast<int>(std::lround(std::max(session.playerMaxHealth, 0.0f))));
}

void SlotRoller::OnEnable() {
    // InitializeNewChoices appends, so choices from an earlier showing must go first.
    _abilityChoices.clear();
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    if (remote.DataFetched()) {
        InitializeNewChoices();
        StartRoutine(Roll(c_spinTargetY, c_spinSpeed, [this] { ScrollBack(); }));
        return;
    }
    // Reader and token are both kept so that StopListening removes the handler from the same
    // reader it was added to.
    _subscribedTo = &remote;
    _remoteToken = remote.RemoteDataLoaded().Add([this] { OnRemoteDataLoaded(); });
    _remoteListenerAdded = true;
}

void SlotRoller::OnRemoteDataLoaded() {
    // Settings are applied again later (a late fetch after the defaults); one roll per showing.
    StopListening();
    InitializeNewChoices();
    StartRoutine(Roll(c_spinTargetY, c_spinSpeed, [this] { ScrollBack(); }));
}

void SlotRoller::Start() {
    const SessionData& session = SessionData::Instance();
    // The title names the coming stage: with 2 finished it says stage 3.
    if (auto* title = _titleText.Get())
        title->text = "PREPARE FOR STAGE " + std::to_string(session.raceData.finishedMiniraces + 1) + "!";
    if (auto* heal = _healButton.Get()) heal->label = HealLabel(session);
    if (auto* health = _healthText.Get()) health->text = HealthLabel(session);
}

void SlotRoller::OnDisable() { StopListening(); }

void SlotRoller::StopListening() {
    // Both the data handler and OnDisable come through here; the flag makes a second call do
    // nothing.
    if (!_remoteListenerAdded) return;
    if (_subscribedTo) _subscribedTo->RemoteDataLoaded().Remove(_remoteToken);
    _subscribedTo = nullptr;
    _remoteListenerAdded = false;
}

void SlotRoller::InitializeNewChoices() {
    std::vector<Ability> pool = EligibleAbilities(SessionData::Instance());
    if (pool.empty()) engine::Log::Error("Ability pool is empty!");
    for (int draw = 0; draw < c_slotCount && !pool.empty(); ++draw) {
        // Each drawn ability leaves the pool, so no entry is offered twice. The index relies on
        // Range excluding its upper bound. A pool of 2 gives two choices, and the third
        // description is blanked below.
        const int index = engine::Random::Range(0, static_cast<int>(pool.size()));
        _abilityChoices.push_back(pool[static_cast<std::size_t>(index)]);
        pool.erase(pool.begin() + index);
    }
    for (std::size_t k = 0; k < _abilityDescriptions.size(); ++k)
        if (auto* text = _abilityDescriptions[k].Get())
            text->text = k < _abilityChoices.size() ? _abilityChoices[k].description : std::string();
    // Column k shows choice k: a choice whose id has no sprite leaves its column as authored
    // rather than shifting the later choices' sprites onto the wrong columns.
    std::array<std::vector<engine::Ref<engine::Image>>*, c_slotCount> columns{&_slot1Images, &_slot2Images,
                                                                             &_slot3Images};
    for (std::size_t k = 0; k < _abilityChoices.size(); ++k) {
        // Ids and sprites are parallel lists matched by index, and the shorter one bounds the
        // search.
        for (std::size_t s = 0; s < _abilityIds.size() && s < _abilitySprites.size(); ++s) {
            if (_abilityIds[s] != _abilityChoices[k].id) continue;
            SetSlotImages(*columns[k], _abilitySprites[s]);
            break;
        }
    }
}

// The first image carries the chosen sprite and the rest get random fillers. The sprite list must
// not be empty, which holds because the caller passes one of its entries.
void SlotRoller::SetSlotImages(std::vector<engine::Ref<engine::Image>>& images, const std::string& sprite) {
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string& look =
            i == 0 ? sprite
                   : _abilitySprites[static_cast<std::size_t>(
                         engine::Random::Range(0, static_cast<int>(_abilitySprites.size())))];
        if (auto* image = images[i].Get()) image->sprite = look;
    }
}

// Moves the columns' y in a straight line from where each stands to targetY in 1/speed seconds.
// The callback is taken by value because the routine outlives the call that started it.
engine::Routine SlotRoller::Roll(float targetY, float speed, std::function<void()> callback) {
    std::array<engine::Vector2, c_slotCount> start{};
    for (std::size_t i = 0; i < c_slotCount; ++i)
        if (auto* c = _slotImageContainers[i].Get()) start[i] = c->position;
    float t = 0;
    while (t <= 1) {
        t += engine::Time::deltaTime() * speed;
        // The last step usually carries t past 1; capping it lands the columns exactly on targetY.
        // From y 100 to 0, t 0.2 gives 80 and t 1.05 gives 0.
        const float k = std::min(t, 1.0f);
        for (std::size_t i = 0; i < c_slotCount; ++i)
            if (auto* c = _slotImageContainers[i].Get()) c->position.y = start[i].y + (targetY - start[i].y) * k;
        co_await engine::NextFrame();
    }
    // Runs one frame after the columns have reached the target, as the loop yields before it ends.
    if (callback) callback();
}

void SlotRoller::ScrollBack() {
    // The empty callback ends the chain here. The names are filled in as the return begins, not
    // when it finishes.
    StartRoutine(Roll(0, c_settleSpeed, {}));
    for (std::size_t i = 0; i < _abilityChoices.size() && i < _abilityNames.size(); ++i)
        if (auto* label = _abilityNames[i].Get()) label->text = _abilityChoices[i].name;
}

bool SlotRoller::ChooseAbility(int index) {
    // Rejects a slot that got no choice, as when the pool ran short or the settings have not
    // arrived; the session is untouched and no event is raised.
    if (index < 0 || static_cast<std::size_t>(index) >= _abilityChoices.size()) return false;
    const AbilityId id = _abilityChoices[static_cast<std::size_t>(index)].id;
    SessionData& session = SessionData::Instance();
    session.AddActiveAbility(id);
    if (id == AbilityId::HPBoost) ApplyHpBoost(session);
    abilityChosen.Invoke(static_cast<int>(id));
    return true;
}

void SlotRoller::ChooseHeal() {
    Heal(SessionData::Instance());
    // Heal has no ability record, so listeners get c_healChoice in place of an id.
    abilityChosen.Invoke(c_healChoice);
}

}  // namespace OrvaneRumblow
