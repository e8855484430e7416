/*
 * Checks that DismissMenuPrompts closes an open rating prompt and returns true, and returns false
 * when there is nothing to close. The save must then hold feedback status 2.
 */
#include <gtest/gtest.h>

#include "app/AutoplayMenu.h"
#include "content/menu/RatingPopups.h"
#include "framework/popups/PopupManager.h"
#include "platform/World.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"
#include "ui/menu/FeedbackScript.h"

namespace {

using namespace OrvaneRumblow;

class AutoplayMenuTest : public testing_support::SaveFixture {};

TEST_F(AutoplayMenuTest, TheBotClosesARatingPromptUnansweredBeforePressingPlay) {
    StartGame();
    EXPECT_FALSE(DismissMenuPrompts()) << "nothing in the way";
    Orvane::PopupManager::Instance().ShowPopup(Content::RatingPopupTemplate(), false);
    Frames(1);
    ASSERT_NE(engine::FindObjectOfType<FeedbackScript>(), nullptr);
    EXPECT_TRUE(DismissMenuPrompts());
    // The popup's object is looked for only after frames have run, giving the closing time to
    // finish.
    Frames(2);
    EXPECT_EQ(engine::FindObjectOfType<FeedbackScript>(), nullptr);
    EXPECT_EQ(Saves().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID)->FeedbackGivenStatus, 2)
        << "closed as a player closes it: asked again later";
    EXPECT_FALSE(DismissMenuPrompts());
}

}  // namespace
