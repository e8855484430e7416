/*
 * Gives readers of remote settings one access point, which forwards to RemoteManager unless
 * another reader was installed. The choice is made on each RemoteSettings call, so a reference
 * kept from an earlier call does not follow a later installation.
 */
#include "framework/RemoteSettingsReader.h"

#include "framework/RemoteManager.h"
#include "platform/Log.h"
#include "platform/StaticState.h"

namespace Orvane {

namespace {
// The game's remote manager behind the reader seam.
class RemoteManagerReader final : public IRemoteSettingsReader {
public:
    // The flag and the event are static members of RemoteManager, so they can be used before a
    // manager instance exists.
    bool DataFetched() const override { return OrvaneRumblow::RemoteManager::dataFetched; }
    engine::Event<>& RemoteDataLoaded() override { return OrvaneRumblow::RemoteManager::remoteDataLoaded; }
    std::string GetRemoteJsonByKey(const std::string& key) override {
        if (OrvaneRumblow::RemoteManager::HasInstance())
            return OrvaneRumblow::RemoteManager::Instance().GetRemoteJsonByKey(key);
        // Without a manager nothing was ever applied; answer as the manager would.
        if (!OrvaneRumblow::RemoteManager::dataFetched) engine::Log::Error("RemoteManager: Error, no data fetched yet!");
        else engine::Log::Error("RemoteManager: Error, no json found with key {}", key);
        return {};
    }
};

// Not owned: an installed reader must outlive its use or be taken out with nullptr.
IRemoteSettingsReader* g_installed = nullptr;
const engine::StaticReset g_reset{[] { g_installed = nullptr; }};
}  // namespace

IRemoteSettingsReader& DefaultRemoteSettings();

IRemoteSettingsReader& RemoteSettings() { return g_installed ? *g_installed : DefaultRemoteSettings(); }

void SetRemoteSettingsReader(IRemoteSettingsReader* reader) { g_installed = reader; }

IRemoteSettingsReader& DefaultRemoteSettings() {
    // Holds no state of its own, so one shared object serves all callers.
    static RemoteManagerReader reader;
    return reader;
}

}  // namespace Orvane
