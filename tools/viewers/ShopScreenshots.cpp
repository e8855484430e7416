// Developer tool, run under a virtual X display: the shop page in a page-sized frame, the test
// store's confirmation dialog over it, or the test ad, at any window size.
//   shop_screenshot <page|dialog|ad> <out.png> [width height]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "content/Scenes.h"
#include "content/menu/ShopPage.h"
#include "content/scenes/ScreenLook.h"
#include "framework/ads/AdsManager.h"
#include "framework/iap/IapManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Widgets.h"
#include "records/PhysicsLayers.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"

namespace {

using namespace OrvaneRumblow;

/// Canvas units the menu keeps above and below its pages (the currency strip and the button bar).
constexpr float c_topStrip = 84, c_bottomBar = 104;

// Finds the buy button by its place in the tree: a button named Buy whose parent is named Item_
// plus the id, so coins_small is looked for under Item_coins_small. Needs a current world with the
// shop page already built. Returns null when there is no such item, which callers must check.
engine::Button* BuyButtonOf(const std::string& id) {
    engine::GameObject* item = nullptr;
    // The parent is tested before its name is read, as a button at the top of the tree has none.
    // The loop does not stop at a match, so with two of the same name the last one found wins.
    for (auto* b : engine::World::Current().FindObjectsOfType<engine::Button>())
        if (b->gameObject().name() == "Buy" && b->transform().parent() &&
            b->transform().parent()->gameObject().name() == "Item_" + id)
            item = &b->gameObject();
    return item ? item->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

// Boots the game's services through the bootstrap scene, then builds the shop page on a canvas of
// its own, without the rest of the menu. A view other than dialog or ad gives the plain page.
int main(int argc, char** argv) {
    RegisterPhysicsLayers();
    const std::string view = argc > 1 ? argv[1] : "page";
    const std::string out = argc > 2 ? argv[2] : view + ".png";
    const int width = argc > 4 ? std::atoi(argv[3]) : 1280;
    const int height = argc > 4 ? std::atoi(argv[4]) : 720;
    engine::Log::Configure("", true);
    testing_support::TempDir data;
    engine::Application::SetPersistentDataPath(data.path());
    engine::Settings::Load(engine::Application::assetsPath() + "/settings.json", "");

    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, width, height);
    if (!presentation) return 2;
    auto frames = [&](int n) {
        for (int i = 0; i < n && presentation->PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    };
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest&) { return -1; });
    Content::RegisterScenes();
    engine::SceneManager::LoadScene(Content::c_bootstrapScene);
    // Half a second for the bootstrap scene to do its work before the wallet is asked for.
    frames(30);
    if (auto wallet = LocalSaveGameBlock::SaveGameManager::Instance().GetSavefile<CurrencyDataObject>(
            SaveGameInfo::c_currencyDataID)) {
        // Fixed balances, set before the page is built, so every picture starts from the same
        // wallet.
        wallet->SetCoins(240);
        wallet->SetGems(12);
    }

    engine::GameObject* root = engine::GameObject::Create("Menu");
    root->AddComponent<engine::Canvas>();
    Content::Look::AddBackdrop(*root, "Backdrop", Content::Look::c_skyTop);
    // Pixels divided by the scale give canvas units, which the layout uses: a window 1440 high at
    // scale 2 is 720 units, leaving 720 - 84 - 104 = 532 for the page.
    const float scale = root->GetComponent<engine::Canvas>()->scaleFactor();
    const float canvasH = static_cast<float>(engine::Screen::height()) / scale;
    const float canvasW = static_cast<float>(engine::Screen::width()) / scale;
    engine::Image* page = Content::Look::AddImage(*root, "ShopPageFrame", {0, c_topStrip},
                                                  {canvasW, canvasH - c_topStrip - c_bottomBar}, {1, 1, 1, 0.04f}, 0);
    // Anchor and pivot both at the top centre, so the frame's y offset is measured down from the
    // canvas top and clears the strip.
    page->anchor = page->pivot = {0.5f, 0};
    Content::BuildShopPage(page->gameObject());
    frames(120);  // the store opens and the video loads

    if (view == "dialog") {
        // If the item is not on the page, nothing is clicked and the picture shows the page alone.
        if (engine::Button* b = BuyButtonOf("coins_small")) b->Click();
        frames(3);
    } else if (view == "ad") {
        if (engine::Button* b = BuyButtonOf("coins_video")) b->Click();
        frames(60 * 4);  // past the point where the ad may be closed
    }
    // Run for all views, so the plain page gets these two frames as well.
    frames(2);
    if (!presentation->SaveScreenshot(out)) {
        std::fprintf(stderr, "could not write %s\n", out.c_str());
        return 1;
    }
    // The path is printed only once the picture has been written, so output here means success.
    std::printf("%s\n", out.c_str());
    return 0;
}
