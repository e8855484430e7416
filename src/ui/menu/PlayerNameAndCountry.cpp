/*
 * Chooses a name and flag for a car's tag and keeps the tag over the car on screen. For an
 * opponent the given seed fixes the country while the clock seeds the name, so the same seed
 * repeats the flag but not necessarily the name. SetTarget puts the tag on a canvas and starts the
 * following; from then on LateUpdate projects the followed object each frame and destroys the tag
 * once that object is gone.
 */
#include "ui/menu/PlayerNameAndCountry.h"

#include <algorithm>
#include <chrono>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/render/Rendering.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

namespace {
// A generator of its own: a name tag must not move the game's seeded sequence, or a seed would
// no longer replay a run.
std::uint64_t TicksNow() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The list must not be empty; GenerateName checks that before each call.
const std::string& Pick(const std::vector<std::string>& list, engine::Pcg32& rng) {
    return list[rng.NextBelow(static_cast<std::uint32_t>(list.size()))];
}
}  // namespace

std::string PlayerNameAndCountry::PlayerCountryCode() const {
    std::shared_ptr<PlayerDataObject> player = _playerData;
    // The save is only a fallback for when no player data was assigned, and the result is not
    // kept, so a later call looks it up again.
    if (!player && SaveGameManager::HasInstance())
        player = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    if (!player || player->CountryCode.empty()) return c_unknownCountry;
    return player->CountryCode;
}

int PlayerNameAndCountry::OpponentCountryIndex(int seed, const std::string& playerCode) const {
    // The cap at 13 keeps the index within the name lists; with fewer flags the draw is among
    // those present.
    const int count = std::min(static_cast<int>(_tier1CountryFlags.size()), c_tier1Count);
    // With no other flag to draw the draw would never end; show none instead.
    const bool another = std::any_of(_tier1CountryFlags.begin(), _tier1CountryFlags.begin() + count,
                                     [&](const std::string& f) { return f != playerCode; });
    if (!another) return -1;
    engine::Pcg32 rng(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
    int index = 0;
    // Draws again while the flag is the player's own. The check above ensures another flag exists,
    // and the same seed, flags and player code give the same index.
    do {
        index = static_cast<int>(rng.NextBelow(static_cast<std::uint32_t>(count)));
    } while (_tier1CountryFlags[static_cast<std::size_t>(index)] == playerCode);
    return index;
}

const std::vector<std::string>* PlayerNameAndCountry::NamesOf(int countryIndex) const {
    // The country index picks directly from this table, so 3 gives _japanNames; reordering it
    // would pair flags with the wrong names.
    const std::vector<std::string>* lists[c_tier1Count] = {
        &_russiaNames, &_americaNames, &_chinaNames, &_japanNames,  &_germanNames, &_canadaNames, &_southKoreaNames,
        &_swedenNames, &_ukNames,      &_italyNames, &_brazilNames, &_franceNames, &_finlandNames};
    if (countryIndex < 0 || countryIndex >= c_tier1Count) return nullptr;
    return lists[countryIndex];
}

std::string PlayerNameAndCountry::GenerateName(int countryIndex, std::uint64_t seed) const {
    engine::Pcg32 rng(seed);
    // Each piece has a one in two chance, so about a quarter of names get both. The two draws come
    // first, whatever the lists hold.
    const bool withStart = rng.NextBelow(2) == 0;
    const bool withEnd = rng.NextBelow(2) == 0;
    std::string name;
    if (withStart && !_nameStartPieces.empty()) name += Pick(_nameStartPieces, rng);
    if (const auto* names = NamesOf(countryIndex); names && !names->empty()) name += Pick(*names, rng);
    if (withEnd && !_nameEndPieces.empty()) name += Pick(_nameEndPieces, rng);
    return name;
}

void PlayerNameAndCountry::ShowFlag(const std::string& code) {
    // A code that is not among the known flags hides both the image and the label instead of
    // leaving the last ones up.
    const bool known = std::find(_countryFlags.begin(), _countryFlags.end(), code) != _countryFlags.end();
    if (engine::Image* flag = _playerCountry.Get()) {
        flag->sprite = known ? code : std::string();
        flag->SetEnabled(known);
    }
    if (engine::Text* label = _countryCodeText.Get()) {
        label->text = known ? code : std::string();
        label->SetEnabled(known);
    }
}

std::string PlayerNameAndCountry::ShownFlag() const {
    const engine::Image* flag = _playerCountry.Get();
    return flag && flag->enabled() ? flag->sprite : std::string();
}

void PlayerNameAndCountry::SetPlayerNameAndFlag(bool human, bool teammate, int randomTeamCountrySeed) {
    const std::string code = PlayerCountryCode();
    if (human || teammate) {
        ShowFlag(code);
        // When both flags are set, the team-mate name wins.
        _name = teammate ? "Team-mate" : "You";
    } else {
        // An index of -1 gives an empty flag code and no country list, so the name is made of
        // start and end pieces alone and may be empty.
        const int index = OpponentCountryIndex(randomTeamCountrySeed, code);
        ShowFlag(index >= 0 ? _tier1CountryFlags[static_cast<std::size_t>(index)] : std::string());
        _name = GenerateName(index, TicksNow());
    }
    if (engine::Text* label = _playerName.Get()) label->text = _name;
}

void PlayerNameAndCountry::SetTarget(engine::GameObject* objectToFollow, engine::GameObject* targetCanvas) {
    _objectToFollow = objectToFollow;
    _targetCanvas = targetCanvas;
    if (targetCanvas) gameObject().transform().SetParent(&targetCanvas->transform(), false);
    if (engine::Widget* rect = _rectTransform.Get()) rect->position = {0, 0};
    _following = true;
}

void PlayerNameAndCountry::LateUpdate() {
    // Until SetTarget has run, the tag stays where it was placed; otherwise the missing target
    // below would destroy it.
    if (!_following) return;
    engine::GameObject* target = _objectToFollow.Get();
    if (!target) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::Widget* rect = _rectTransform.Get();
    const engine::Camera* cam = engine::Camera::main();
    if (!rect || !cam) return;
    const engine::Vector3 world = target->transform().position();
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    // A point behind the camera still projects to screen coordinates, so depth decides whether the
    // tag shows. It comes back when the car is in front again.
    rect->SetEnabled(s.z > 0);
    if (s.z <= 0) return;
    // Converts pixels to canvas units; the lower bound keeps the division below from using zero.
    const float units = std::max(rect->scaleFactor(), 1e-3f);
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const float distance = std::max(glm::distance(cam->transform().position(), world), 0.01f);
    // The offset shrinks with distance: at size 12 and 24 units away the scale is 0.5, so an
    // offset of 155 becomes 77.5.
    const float scale = _size / distance;
    // The label is anchored at the canvas centre with y down; the projected point has y up.
    rect->position = engine::Vector2(s.x - screen.x * 0.5f, screen.y * 0.5f - s.y) / units +
                     engine::Vector2(_offset.x, -_offset.y) * scale;
}

}  // namespace OrvaneRumblow
