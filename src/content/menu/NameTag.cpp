/*
 * Builds a small name tag out of a background, a flag, a country code and a name, and loads
 * country codes, names and name pieces into its PlayerNameAndCountry component. AddNameTag makes
 * the widgets, hands them to the component and then calls FillNameData. Both texts start empty, so
 * the caller has to choose the player next. CentreNameWithoutFlag belongs after that choice,
 * because it reads the flag the tag shows.
 */
#include "content/menu/NameTag.h"

#include "content/scenes/ScreenLook.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow::Content {

using namespace Look;

void FillNameData(PlayerNameAndCountry& tag) {
    // Thirteen codes, and each has a name list further down, in the same order.
    tag._tier1CountryFlags = {"RU", "US", "CN", "JP", "DE", "CA", "KR", "SE", "GB", "IT", "BR", "FR", "FI"};
    tag._countryFlags = tag._tier1CountryFlags;
    // These five get no name list here; the wider list ends up with 13 + 5 = 18 codes.
    for (const char* more : {"ES", "NL", "IE", "NO", "DK"}) tag._countryFlags.emplace_back(more);
    // Pieces carry their own spacing, so a name reads right with or without them.
    tag._nameStartPieces = {"Mad ", "Big ", "Lil' ", "Turbo ", "Doc ", "Iron ", "Dusty "};
    tag._nameEndPieces = {" 99", " Jr.", "_X", " 3000", "-Zero"};
    tag._russiaNames = {"Ivan", "Dmitri", "Olga", "Sasha", "Yuri"};
    tag._americaNames = {"Hank", "Dolly", "Buck", "Tex", "Maddie"};
    tag._chinaNames = {"Wei", "Li Na", "Jun", "Mei", "Hao"};
    tag._japanNames = {"Kenji", "Yuki", "Haruto", "Aiko", "Ren"};
    tag._germanNames = {"Klaus", "Greta", "Jonas", "Heike", "Fritz"};
    tag._canadaNames = {"Mack", "Josee", "Gord", "Tessa", "Luc"};
    tag._southKoreaNames = {"Min-jun", "Ji-woo", "Seo-yeon", "Do-hyun", "Ha-eun"};
    tag._swedenNames = {"Lars", "Astrid", "Sven", "Freja", "Nils"};
    tag._ukNames = {"Nigel", "Poppy", "Alfie", "Maisie", "Reg"};
    tag._italyNames = {"Luca", "Giulia", "Enzo", "Chiara", "Tonio"};
    tag._brazilNames = {"Thiago", "Bia", "Caio", "Lara", "Rafa"};
    tag._franceNames = {"Jules", "Manon", "Hugo", "Camille", "Remy"};
    tag._finlandNames = {"Mikko", "Aino", "Kimi", "Sanni", "Jussi"};
}

PlayerNameAndCountry& AddNameTag(engine::GameObject& parent, engine::Vector2 at) {
    auto* back = AddImage(parent, "NameTag", at, {260, 44}, {0, 0, 0, 0.6f}, 22);
    engine::GameObject& tagObject = back->gameObject();
    // The flag spans 12 to 48 from the left edge and the code starts at 54, while the name is
    // pinned near the right edge.
    auto* flag = AddImage(tagObject, "Flag", {12, 0}, {36, 24}, engine::Color::White(), 3);
    flag->anchor = {0, 0.5f};
    flag->pivot = {0, 0.5f};
    auto* code = AddText(tagObject, "CountryCode", "", {54, 0}, {36, 30}, 18, c_dimText);
    code->anchor = {0, 0.5f};
    code->pivot = {0, 0.5f};
    code->alignment = engine::TextAnchor::Left;
    auto* name = AddText(tagObject, "PlayerName", "", {-14, 0}, {160, 34}, 21, c_text);
    name->anchor = {1, 0.5f};
    name->pivot = {1, 0.5f};
    name->alignment = engine::TextAnchor::Right;
    auto* tag = tagObject.AddComponent<PlayerNameAndCountry>();
    tag->_playerName = name;
    tag->_playerCountry = flag;
    tag->_countryCodeText = code;
    tag->_rectTransform = back;
    FillNameData(*tag);
    return *tag;
}

void CentreNameWithoutFlag(PlayerNameAndCountry& tag) {
    if (!tag.ShownFlag().empty()) return;
    if (engine::Text* name = tag._playerName.Get()) {
        // Anchor and pivot change together: with the right-hand pivot kept, position zero would
        // put the name's right edge in the middle.
        name->anchor = name->pivot = {0.5f, 0.5f};
        name->position = {0, 0};
        name->alignment = engine::TextAnchor::Center;
    }
}

}  // namespace OrvaneRumblow::Content
