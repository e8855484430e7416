#pragma once
// A world set up the way the game is when a race scene loads: save records registered in a temp
// data folder, the shipped remote configuration in place, and helpers to read what was saved.

#include <string>

#include "framework/RemoteManager.h"
#include "platform/Application.h"
#include "platform/Json.h"
#include "save/GameStatisticsDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

namespace race_testing {

class RaceFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetPersistentDataPath(dir.path());
        engine::GameObject::Create("SaveGameInfo")->AddComponent<OrvaneRumblow::SaveGameInfo>();
        Frames(1);
        OrvaneRumblow::RemoteManager::dataFetched = true;
        auto& remote = OrvaneRumblow::RemoteManager::Instance();
        remote.remoteObjects = OrvaneRumblow::RemoteManager::ShippedRemoteObjects();
        for (auto& o : remote.remoteObjects) o.json = o.defaultValues;
    }

    OrvaneRumblow::LocalSaveGameBlock::SaveGameManager& Saves() {
        return OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::Instance();
    }
    std::shared_ptr<OrvaneRumblow::GameStatisticsDataObject> Statistics() {
        return Saves().GetSavefile<OrvaneRumblow::GameStatisticsDataObject>(OrvaneRumblow::SaveGameInfo::c_gameStatisticsDataID);
    }
    std::shared_ptr<OrvaneRumblow::ProgressionDataObject> Progression() {
        return Saves().GetSavefile<OrvaneRumblow::ProgressionDataObject>(OrvaneRumblow::SaveGameInfo::c_progressionDataID);
    }
    /// The record as it is on disk now (not the live copy).
    template <class T>
    std::shared_ptr<T> OnDisk(const std::string& fileName) {
        return OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<T>(dir.Read(fileName));
    }
    OrvaneRumblow::RaceData& Race() { return OrvaneRumblow::SessionData::Instance().raceData; }

    testing_support::TempDir dir;
};

}  // namespace race_testing
