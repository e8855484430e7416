/*
 * Follows the rating prompt from the moment the menu decides to ask, through the star form, to
 * what is saved and logged. Tests prepare the player's save record, open the form through the
 * PopupManager or let a RatingPromptChecker do so, and click buttons by name. They then compare
 * three places: the shared record in memory, the save file read back from disk, and the
 * RatingGiven events in the analytics log. FeedbackGivenStatus links the steps: it is 1 after
 * sending and 2 after closing unsent, and decides whether and when the menu asks again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "content/menu/RatingPopups.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/PlayerStateManager.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/analytics/KilnAnalytics.h"
#include "platform/ui/Widgets.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"
#include "ui/menu/FeedbackScript.h"
#include "ui/menu/RatingPromptChecker.h"
#include "ui/menu/StarRating.h"

namespace {

using namespace OrvaneRumblow;
using Json = nlohmann::ordered_json;

class RatingPromptTest : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Orvane::PlayerStateManager::InstallSaveGameInitializer();
        StartGame();
        Orvane::AnalyticsManager& analytics = Orvane::AnalyticsManager::Instance();
        analytics.Init();
        // Start-up of the analytics may take several frames, so it is polled with a short sleep,
        // at most 500 times. If it does not finish, the assertion below ends SetUp and GoogleTest
        // skips the test body.
        for (int i = 0; i < 500 && !analytics.Initialized(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(analytics.Initialized());
        player = Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
        ASSERT_NE(player, nullptr);
    }
    FeedbackScript* OpenForm() {
        Orvane::PopupManager::Instance().ShowPopup(Content::RatingPopupTemplate(), false);
        // One frame passes before the search, so that the popup just asked for is there to be
        // found.
        Frames(1);
        return engine::FindObjectOfType<FeedbackScript>();
    }
    /// The button of that name in the open popups.
    static engine::Button* ButtonNamed(const std::string& name) {
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    void Click(const std::string& name) {
        engine::Button* b = ButtonNamed(name);
        // An ASSERT leaves just this function: a test goes on after a missing button, with the
        // failure noted under its name. Both the form and the thank-you note have a
        // PositiveButton, so what a click does depends on which popup is open.
        ASSERT_NE(b, nullptr) << name;
        b->Click();
        Frames(2);
    }
    std::vector<Json> RatingEvents() {
        // Buffered events have to be written out before the file is read, or the latest rating
        // could be missing.
        engine::analytics::kiln::KilnAnalytics::Flush();
        std::vector<Json> out;
        std::ifstream in(engine::analytics::kiln::KilnAnalytics::LogPath());
        // The log holds one JSON object per line. It is read from the start on each call, so the
        // count covers all ratings of the test so far, not just those since the last call.
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && Json::parse(line).value("name", "") == "RatingGiven") out.push_back(Json::parse(line)["params"]);
        return out;
    }
    std::shared_ptr<PlayerDataObject> Saved() {
        // Builds a separate object from the file, so it shows what was written and not what the
        // shared player record holds.
        return LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<PlayerDataObject>(dir.Read("PlayerData"));
    }
    static std::vector<bool> Lit(const StarRating& stars) {
        std::vector<bool> lit;
        for (std::size_t i = 0; i < stars.StarIcons.size(); ++i) {
            // Each star has a lit and an unlit icon at the same index, and exactly one of them
            // must be active.
            EXPECT_NE(stars.StarIcons[i]->activeSelf(), stars.InactiveIcons[i]->activeSelf()) << "star " << i << " shows one look";
            lit.push_back(stars.StarIcons[i]->activeSelf());
        }
        return lit;
    }
    static std::string Notice(const FeedbackScript& form) { return form._noticeText->text; }
    static Orvane::Popup* ShowingPopup() { return Orvane::PopupManager::Instance().GetActivePopup(); }

    std::shared_ptr<PlayerDataObject> player;
};

TEST_F(RatingPromptTest, ThreeStarsSentAreLoggedStoredAndThankedOnce) {
    player->TotalPlayTime = 1000;
    FeedbackScript* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Notice(*form), FeedbackScript::c_howTo);
    EXPECT_EQ(Lit(*form->_starRating), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_FALSE(form->_sendButton->interactable) << "nothing to send before a star is lit";
    EXPECT_FLOAT_EQ(player->TotalPlayTimeWhenPrompted, 1000) << "the prompt's play time is noted when it shows";

    Click("Star3");
    EXPECT_EQ(Lit(*form->_starRating), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(Notice(*form), FeedbackScript::c_whatFor);
    EXPECT_TRUE(form->_sendButton->interactable);
    Click("PositiveButton");

    const auto events = RatingEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Json::array({Json{{"name", "StarAmount"}, {"type", "int32"}, {"value", 3}}})));
    // The save keeps the star's index from zero while the event carries the number of stars: the
    // third star is stored as 2 and logged as 3.
    EXPECT_EQ(player->StarRatingGiven, 2);
    EXPECT_EQ(player->FeedbackGivenStatus, 1);
    auto saved = Saved();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->StarRatingGiven, 2) << "record 1 is saved at once";
    EXPECT_EQ(saved->FeedbackGivenStatus, 1);
    ASSERT_NE(ShowingPopup(), nullptr);
    EXPECT_EQ(ShowingPopup()->PopupScreenName(), "ThankYouPopup") << "the form closed and the note took its place";

    // Sending again (the form reopened) changes and logs nothing; closing keeps the rating.
    Click("PositiveButton");  // the note's OK
    form = OpenForm();
    EXPECT_EQ(Notice(*form), FeedbackScript::c_alreadySent);
    EXPECT_EQ(Lit(*form->_starRating), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_FALSE(form->_sendButton->interactable);
    // Called directly because the button is disabled and a click would not prove that the handler
    // itself refuses a second rating.
    form->OnClickSend();
    // Closing normally sets status 2; after a rating was sent it has to stay at 1, or the menu
    // would ask again.
    Click("NegativeButton");
    EXPECT_EQ(RatingEvents().size(), 1u);
    EXPECT_EQ(player->FeedbackGivenStatus, 1);
    EXPECT_EQ(ShowingPopup(), nullptr);
}

TEST_F(RatingPromptTest, ClosingWithoutSendingAsksAgainLaterAndLogsNothing) {
    player->TotalPlayTime = 1200;
    OpenForm();
    Click("Star5");
    // The play time noted at opening was 1200. Closing replaces it with 1260, so the wait for the
    // next prompt counts from the close.
    player->TotalPlayTime = 1260;  // a minute with the form open
    Click("NegativeButton");
    EXPECT_EQ(player->FeedbackGivenStatus, 2);
    EXPECT_EQ(player->StarRatingGiven, -1) << "a star lit but not sent is no rating";
    EXPECT_FLOAT_EQ(player->TotalPlayTimeWhenPrompted, 1260);
    auto saved = Saved();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->FeedbackGivenStatus, 2);
    EXPECT_TRUE(RatingEvents().empty());
    EXPECT_EQ(ShowingPopup(), nullptr) << "no thank-you for a closed form";
}

TEST_F(RatingPromptTest, TheMenuAsksASecondAfterOpeningOnlyWhenThePlayerHasPlayedLongEnough) {
    struct Case {
        int status;
        float sincePrompt;
        bool asks;
    };
    // Play time keeps counting while the menu waits, so the cases keep clear of the thresholds
    // (900 s after no answer, 3600 s after a closed form), which the tracker's own tests pin.
    const Case cases[] = {{0, 850, false}, {0, 950, true}, {2, 3500, false}, {2, 3700, true}, {1, 99999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << ", " << c.sincePrompt << " s since the last prompt");
        player->FeedbackGivenStatus = c.status;
        // Starting from 100 and not from 0 tells the time since the prompt apart from the total.
        // In the first case the total is 950, above the 900 threshold, but just 850 have passed,
        // so the menu must not ask.
        player->TotalPlayTimeWhenPrompted = 100;
        player->TotalPlayTime = 100 + c.sincePrompt;
        auto* menu = engine::GameObject::Create("Menu");
        auto* checker = menu->AddComponent<RatingPromptChecker>();
        auto* opener = menu->AddComponent<PopupOpener>();
        opener->popupTemplate = Content::RatingPopupTemplate();
        checker->_ratingPopupOpener = opener;
        // 0.9 and then 0.2 more seconds put the two checks on either side of the one-second delay.
        Seconds(0.9f);
        EXPECT_EQ(ShowingPopup(), nullptr) << "not in the first second";
        Seconds(0.2f);
        Orvane::Popup* shown = ShowingPopup();
        EXPECT_EQ(shown != nullptr, c.asks);
        if (shown) {
            // Each case begins by expecting no popup, so one that was shown has to be gone before
            // the next menu is made.
            shown->Destroy();
            Frames(1);
        }
        engine::Destroy(menu);
        Frames(1);
    }
}

TEST_F(RatingPromptTest, StarsUpToTheClickedOneAreLit) {
    StarRating& stars = *OpenForm()->_starRating;
    // The index counts from zero, so index n lights n + 1 stars and -1 lights none. The order
    // matters: going from 4 to 1 has to switch three stars off again, which lighting alone would
    // miss.
    const std::pair<int, std::vector<bool>> cases[] = {
        {0, {true, false, false, false, false}},
        {4, {true, true, true, true, true}},
        {1, {true, true, false, false, false}},  // fewer after more
        {-1, {false, false, false, false, false}},
    };
    for (const auto& [index, lit] : cases) {
        // The same form is used for all cases and no frame runs before the check, so the click has
        // to update the icons at once.
        stars.OnClickStar(index);
        EXPECT_EQ(Lit(stars), lit) << index;
        EXPECT_EQ(stars.GetRating(), index);
    }
}

}  // namespace
