// Developer tool, run under a virtual X display: the menu's top strip over the upgrades or the
// garage page, laid out as the menu lays pages out (the screen less the strip and a bottom bar),
// with a player who has some coins, skill levels and parts.
//   meta_pages_screenshot <upgrades|garage> <out.png> [width height] [purchases] [energy]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ViewerWindow.h"
#include "content/Scenes.h"
#include "content/menu/CurrencyBar.h"
#include "content/menu/GaragePage.h"
#include "content/menu/UpgradesPage.h"
#include "content/scenes/ScreenLook.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Widgets.h"
#include "records/PhysicsLayers.h"
#include "save/CurrencyDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"
#include "ui/menu/PassiveSkillsController.h"

using namespace OrvaneRumblow;

int main(int argc, char** argv) {
    RegisterPhysicsLayers();
    const std::string page = argc > 1 ? argv[1] : "upgrades";
    const std::string out = argc > 2 ? argv[2] : page + ".png";
    const int width = argc > 4 ? std::atoi(argv[3]) : 1280;
    const int height = argc > 4 ? std::atoi(argv[4]) : 720;
    const int purchases = argc > 5 ? std::atoi(argv[5]) : 3;
    const int energy = argc > 6 ? std::atoi(argv[6]) : 20;
    testing_support::TempDir data;
    engine::Application::SetPersistentDataPath(data.path());

    engine::World world;
    auto presentation = viewers::OpenViewerWindow(world, width, height);
    if (!presentation) return 2;
    engine::AlertDialog::SetScriptedAnswer([](const engine::AlertRequest&) { return -1; });
    const auto frames = [&](int n) {
        for (int i = 0; i < n && presentation->PumpEvents(); ++i) world.Frame(1.0f / 60.0f);
    };
    Content::RegisterScenes();
    engine::SceneManager::LoadScene(Content::c_bootstrapScene);
    frames(30);  // saves registered, remote defaults in force
    auto& saves = LocalSaveGameBlock::SaveGameManager::Instance();
    auto currency = saves.GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
    currency->SetCoins(2500);
    currency->SetEnergy(energy);
    saves.GetSavefile<ProgressionDataObject>(SaveGameInfo::c_progressionDataID)->TopStage = 4;

    constexpr float bottomBar = 104;
    // Built in one piece, as a scene is: every component wakes once its references are set.
    world.BeginBuild();
    engine::GameObject* root = engine::GameObject::Create("Menu");
    const float scale = root->AddComponent<engine::Canvas>()->scaleFactor();
    const float canvasWidth = static_cast<float>(engine::Screen::width()) / scale;
    const float canvasHeight = static_cast<float>(engine::Screen::height()) / scale;
    const float stripHeight = height > width ? Content::c_tallCurrencyBarHeight : Content::c_currencyBarHeight;
    Content::Look::AddDesertScenery(*root);
    auto* strip = engine::GameObject::Create("TopStrip", &root->transform())->AddComponent<engine::Widget>();
    strip->anchor = strip->pivot = {0.5f, 0};
    strip->size = {canvasWidth, stripHeight};
    Content::AddCurrencyBar(strip->gameObject());
    auto* view =
        engine::GameObject::Create("Pages", &root->transform())->AddComponent<engine::PagedScrollView>();
    view->anchor = view->pivot = {0.5f, 0};
    view->position = {0, stripHeight};
    view->size = {canvasWidth, canvasHeight - stripHeight - bottomBar};
    view->pageCount = 2;
    for (const char* name : {"UpgradesPage", "GaragePage"}) {
        auto* p = engine::GameObject::Create(name, &view->transform())->AddComponent<engine::Widget>();
        p->size = view->size;
        if (std::string(name) == "UpgradesPage")
            Content::BuildUpgradesPage(p->gameObject());
        else
            Content::BuildGaragePage(p->gameObject());
    }
    auto* bar = Content::Look::AddImage(*root, "BottomBar", {0, 0}, {canvasWidth, bottomBar}, {0, 0, 0, 0.6f}, 0);
    bar->anchor = bar->pivot = {0.5f, 1};
    world.EndBuild();
    frames(5);
    if (page == "garage") {
        view->GoToPage(1, true);
        // The parts a player would fit: the coin booster and the magnet.
        for (auto* d : engine::FindObjectsOfType<engine::Dropdown>())
            d->SetValue(static_cast<int>(d->options.size()) - 1);
    }
    if (auto* skills = engine::FindObjectOfType<PassiveSkillsController>())
        for (int i = 0; i < purchases; ++i) skills->OnClickUpgradePassiveSkill();
    frames(page == "garage" ? 10 : 20);
    const bool saved = presentation->SaveScreenshot(out);
    world.RemoveSystem(*presentation);
    return saved ? 0 : 1;
}
