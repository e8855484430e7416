#pragma once
// Settings the game keeps outside its code: remote-config address, geolocation endpoint, ad game
// id, web pages, store mode. Layers, later ones winning: assets/settings.json, then a user
// settings file (--settings FILE), then values set on the command line.

#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    /// Loads the shipped file and then the user file (either may be empty: skipped).
    /// A file that exists but cannot be parsed is reported and skipped; returns false then.
    static bool Load(const std::string& shippedFile, const std::string& userFile);
    static void Set(std::string key, std::string value);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view fallback = {});
    [[nodiscard]] static bool GetBool(std::string_view key, bool fallback = false);
    [[nodiscard]] static double GetNumber(std::string_view key, double fallback = 0);
    [[nodiscard]] static bool Has(std::string_view key);
    static void Clear();
};

}  // namespace engine
