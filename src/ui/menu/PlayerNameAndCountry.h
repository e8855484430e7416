#pragma once
// A car's name tag: the player's own ("You", or "Team-mate") with the flag of the player's
// country, or an opponent's generated name with a flag that is never the player's. It can ride
// along with a car in the world, placed like a health bar.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PlayerDataObject;

class PlayerNameAndCountry : public engine::Behaviour {
public:
    static constexpr int c_tier1Count = 13;
    static constexpr const char* c_unknownCountry = "XX";

    engine::Ref<engine::Text> _playerName;
    engine::Ref<engine::Image> _playerCountry;
    /// Shows the flag's two-letter code beside it (the sprite alone is only colours).
    engine::Ref<engine::Text> _countryCodeText;
    /// Sprite names are two-letter country codes. The tier-1 flags, in the order of the name lists.
    std::vector<std::string> _tier1CountryFlags;
    std::vector<std::string> _countryFlags;
    std::vector<std::string> _nameStartPieces, _nameEndPieces;
    std::vector<std::string> _russiaNames, _americaNames, _chinaNames, _japanNames, _germanNames, _canadaNames,
        _southKoreaNames, _swedenNames, _ukNames, _italyNames, _brazilNames, _franceNames, _finlandNames;
    float _size = 12;
    engine::Vector2 _offset{0, 155};  ///< canvas units above the followed point (y up), times the scale
    engine::Ref<engine::Widget> _rectTransform;
    engine::Ref<engine::GameObject> _targetCanvas;
    engine::Ref<engine::GameObject> _objectToFollow;
    std::shared_ptr<PlayerDataObject> _playerData;
    std::string _name;

    void SetPlayerNameAndFlag(bool human, bool teammate, int randomTeamCountrySeed);
    void SetTarget(engine::GameObject* objectToFollow, engine::GameObject* targetCanvas);
    [[nodiscard]] const std::string& GetPlayerName() const { return _name; }
    /// The flag shown now ("" for none).
    [[nodiscard]] std::string ShownFlag() const;

    /// The player's country code, "XX" when unknown.
    [[nodiscard]] std::string PlayerCountryCode() const;
    /// The tier-1 country an opponent seeded so gets: never the player's own.
    [[nodiscard]] int OpponentCountryIndex(int seed, const std::string& playerCode) const;
    /// A name from the country's list, sometimes with a start and an end piece.
    [[nodiscard]] std::string GenerateName(int countryIndex, std::uint64_t seed) const;

protected:
    void LateUpdate() override;

private:
    [[nodiscard]] const std::vector<std::string>* NamesOf(int countryIndex) const;
    void ShowFlag(const std::string& code);
    bool _following = false;
};

}  // namespace OrvaneRumblow
