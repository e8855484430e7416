/*
 * Fills the session's remote tables and keeps the abilities picked in a run. OnEnable loads at
 * once when the remote data is already there and otherwise subscribes to its arrival; OnDisable
 * ends that subscription.
 */
#include "session/SessionData.h"

#include "framework/ReadJsonToObject.h"
#include "framework/RemoteSettingsReader.h"
#include "platform/Log.h"
#include "session/DifficultyTable.h"

namespace OrvaneRumblow {

void SessionData::OnEnable() {
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    if (remote.DataFetched()) {
        LoadRemoteData();
        return;
    }
    // Remembered so that OnDisable removes the token from the very reader it was added to.
    _subscribedTo = &remote;
    _remoteToken = remote.RemoteDataLoaded().Add([this] { LoadRemoteData(); });
    _remoteListenerAdded = true;
}

void SessionData::OnDisable() {
    if (!_remoteListenerAdded) return;
    if (_subscribedTo) _subscribedTo->RemoteDataLoaded().Remove(_remoteToken);
    _subscribedTo = nullptr;
    _remoteListenerAdded = false;
}

void SessionData::LoadRemoteData() {
    Orvane::IRemoteSettingsReader& remote = Orvane::RemoteSettings();
    abilities = Orvane::ReadJsonToObject<std::vector<Ability>>(remote.GetRemoteJsonByKey(c_abilitiesKey));
    difficulties = Orvane::ReadJsonToObject<std::vector<Difficulty>>(remote.GetRemoteJsonByKey(c_difficultyKey));
    // The check also sorts the rows, and CurrentDifficulty looks its row up in the checked table.
    if (difficulties)
        for (const std::string& fault : CheckDifficultyRows(*difficulties)) engine::Log::Error("{}", fault);
}

const Difficulty* SessionData::CurrentDifficulty() const {
    return difficulties ? DifficultyRowForStage(*difficulties, raceData.finishedMiniraces + 1) : nullptr;
}

float SessionData::EnemyHandicap() const { return EnemyHandicapFactor(CurrentDifficulty()); }

void SessionData::AddActiveAbility(AbilityId abilityId) {
    if (abilityLevels.contains(abilityId)) {
        abilityLevels[abilityId] += 1;
        return;
    }
    if (abilities) {
        for (const Ability& a : *abilities)
            if (a.id == abilityId) activeAbilities.push_back(a);
    }
    // The level is recorded even when the catalogue is absent or lacks the ID; a second pick then
    // gives level 2 and adds nothing to activeAbilities.
    abilityLevels[abilityId] = 1;
}

void SessionData::ClearActiveAbilities() {
    activeAbilities.clear();
    abilityLevels.clear();
}

}  // namespace OrvaneRumblow
