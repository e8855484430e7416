/*
 * Checks the name and flag that a tag shows for the human player, a team-mate and an opponent. The
 * fixture adds one tag to a canvas and shares the player's save record with it: a test writes
 * CountryCode there, calls SetPlayerNameAndFlag with a seed, then reads the flag and texts back.
 * The code has to be written before the call, since the tag picks its flag during it. The
 * remaining tests cover repeatable draws, where names come from, and the independence of the
 * game's own random sequence.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/menu/NameTag.h"
#include "platform/GameObject.h"
#include "platform/math/Random.h"
#include "platform/ui/Widgets.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"
#include "ui/menu/PlayerNameAndCountry.h"

namespace {

using namespace OrvaneRumblow;

class NameTagTest : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        StartGame();
        player = Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        tag = &Content::AddNameTag(*canvas, {0, 0});
    }
    std::shared_ptr<PlayerDataObject> player;
    PlayerNameAndCountry* tag = nullptr;
};

TEST_F(NameTagTest, TheHumansTagShowsTheirOwnFlagOrNoneWhenTheCountryIsUnknown) {
    struct Case {
        std::string countryCode;
        bool teammate;
        const char* name;
        std::string flag;
    };
    const Case cases[] = {
        {"FI", false, "You", "FI"},
        {"DK", true, "Team-mate", "DK"},  // beyond the 13 name lists, still a known flag
        {"", false, "You", ""},           // not looked up yet: "XX", which has no flag
        {"ZZ", false, "You", ""},         // a code without a flag
    };
    for (const Case& c : cases) {
        player->CountryCode = c.countryCode;
        // The first flag means the human and the second a team-mate; with both false the tag is an
        // opponent's and the seed picks its country.
        tag->SetPlayerNameAndFlag(!c.teammate, c.teammate, 3);
        EXPECT_EQ(tag->GetPlayerName(), c.name);
        EXPECT_EQ(tag->_playerName->text, c.name);
        EXPECT_EQ(tag->ShownFlag(), c.flag) << c.countryCode;
        EXPECT_EQ(tag->_countryCodeText->text, c.flag);
    }
}

TEST_F(NameTagTest, AnOpponentsFlagIsNeverThePlayersOwn) {
    std::set<std::string> codes(tag->_tier1CountryFlags.begin(), tag->_tier1CountryFlags.end());
    // XX stands here for a player whose country is not known. The loop turns it into an empty
    // CountryCode, and then no tier-1 flag is ruled out.
    codes.insert("XX");
    for (const std::string& code : codes) {
        player->CountryCode = code == "XX" ? "" : code;
        std::set<std::string> seen;
        // 220 seeds over at most 13 countries give about 17 draws each, so a country missing from
        // seen points to a rule and not to chance. The range starts below zero because negative
        // seeds must give a valid country too.
        for (int seed = -20; seed < 200; ++seed) {
            tag->SetPlayerNameAndFlag(false, false, seed);
            ASSERT_NE(tag->ShownFlag(), code) << "seed " << seed;
            ASSERT_FALSE(tag->ShownFlag().empty());
            seen.insert(tag->ShownFlag());
        }
        EXPECT_EQ(seen.size(), code == "XX" ? 13u : 12u) << "every other tier-1 country comes up";
    }
}

TEST_F(NameTagTest, TheSameSeedGivesTheSameCountryAndNamesComeFromItsList) {
    player->CountryCode = "US";
    for (int seed : {1, 2, 77}) {
        const int country = tag->OpponentCountryIndex(seed, "US");
        EXPECT_EQ(tag->OpponentCountryIndex(seed, "US"), country);
        // GenerateName takes a country index, so these pointers must stand in the order of that
        // index. A country added or moved there needs the same change here, or names are looked up
        // in the wrong list.
        const std::vector<std::string>* lists[] = {&tag->_russiaNames, &tag->_americaNames, &tag->_chinaNames,
                                                   &tag->_japanNames,  &tag->_germanNames,  &tag->_canadaNames,
                                                   &tag->_southKoreaNames, &tag->_swedenNames, &tag->_ukNames,
                                                   &tag->_italyNames,  &tag->_brazilNames,  &tag->_franceNames,
                                                   &tag->_finlandNames};
        for (std::uint64_t nameSeed = 0; nameSeed < 40; ++nameSeed) {
            const std::string name = tag->GenerateName(country, nameSeed);
            bool fromList = false;
            // A substring match is enough, so a generated name may carry more than the bare entry
            // from the list.
            for (const std::string& n : *lists[country]) fromList = fromList || name.find(n) != std::string::npos;
            EXPECT_TRUE(fromList) << name;
        }
    }
}

TEST_F(NameTagTest, ANameTagLeavesTheGamesSeededSequenceAlone) {
    engine::Random::InitState(5);
    // Comparing the generator's state, not its next number, catches even one extra draw and takes
    // none itself.
    const std::uint64_t before = engine::Random::Generator().state();
    tag->SetPlayerNameAndFlag(false, false, 9);
    EXPECT_EQ(engine::Random::Generator().state(), before) << "a seed must still replay a run";
}

TEST_F(NameTagTest, WithNoOtherFlagToDrawTheOpponentShowsNone) {
    // Thirteen copies keep the list at its usual length while leaving no flag that differs from
    // the player's own.
    tag->_tier1CountryFlags.assign(13, "SE");
    player->CountryCode = "SE";
    tag->SetPlayerNameAndFlag(false, false, 4);  // would draw for ever
    EXPECT_EQ(tag->ShownFlag(), "");
}

}  // namespace
