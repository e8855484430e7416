#pragma once
// What readers of remote tuning records need from the remote-settings manager: whether data has
// been applied, the notification that it was (raised again on every later application), and the
// JSON text under a key. Components that load remote records use this seam, so they can be tested
// with a fake reader.

#include <string>

#include "platform/Event.h"

namespace Orvane {

class IRemoteSettingsReader {
public:
    virtual ~IRemoteSettingsReader() = default;
    [[nodiscard]] virtual bool DataFetched() const = 0;
    /// Raised every time settings have been applied.
    virtual engine::Event<>& RemoteDataLoaded() = 0;
    /// The JSON text in force for the key, or empty text.
    virtual std::string GetRemoteJsonByKey(const std::string& key) = 0;
};

/// The reader in use: the one installed with SetRemoteSettingsReader, else the game's remote
/// manager.
IRemoteSettingsReader& RemoteSettings();
/// Installs a reader (tests install fakes); nullptr goes back to the default.
void SetRemoteSettingsReader(IRemoteSettingsReader* reader);

}  // namespace Orvane
