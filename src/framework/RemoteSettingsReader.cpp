#include "framework/RemoteSettingsReader.h"

#include "platform/StaticState.h"

namespace Orvane {

namespace {
// Until the remote manager provides the default, nothing is ever fetched.
class NoRemoteSettings final : public IRemoteSettingsReader {
public:
    bool DataFetched() const override { return false; }
    engine::Event<>& RemoteDataLoaded() override { return _loaded; }
    std::string GetRemoteJsonByKey(const std::string&) override { return {}; }

private:
    engine::StaticEvent<> _loaded;
};

IRemoteSettingsReader* g_installed = nullptr;
const engine::StaticReset g_reset{[] { g_installed = nullptr; }};
}  // namespace

IRemoteSettingsReader& DefaultRemoteSettings();

IRemoteSettingsReader& RemoteSettings() { return g_installed ? *g_installed : DefaultRemoteSettings(); }

void SetRemoteSettingsReader(IRemoteSettingsReader* reader) { g_installed = reader; }

// Replaced by the remote manager's adapter when it lands in this library.
IRemoteSettingsReader& DefaultRemoteSettings() {
    static NoRemoteSettings none;
    return none;
}

}  // namespace Orvane
