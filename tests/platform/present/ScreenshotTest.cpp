// Runs under a virtual X display (see CMakeLists.txt): draws the demo scene in a real window
// with OpenGL and checks the saved PNG. Skips when no GL context can be made.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>

#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/present/Demo.h"
#include "platform/present/Presentation.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "support/EngineWorldFixture.h"

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

class ScreenshotTest : public testing_support::EngineWorldFixture {
protected:
    void SetUp() override {
        EngineWorldFixture::SetUp();
        PresentationConfig cfg;
        cfg.headless = false;
        cfg.vsync = false;
        cfg.targetFrameRate = 0;
        cfg.audio = false;
        presentation = Presentation::Create(cfg);
        if (presentation->headless()) {
            // Say why, so a skip in CI can be told apart from a broken window layer.
            std::string why;
            for (const auto& e : log.Entries()) why += "\n  " + e.message;
            GTEST_SKIP() << "no OpenGL window here; the presentation said:" << why;
        }
        world->AddSystem(*presentation);
    }
    void TearDown() override {
        if (presentation) world->RemoveSystem(*presentation);
        EngineWorldFixture::TearDown();
        presentation.reset();
    }

    // Mean colour of a screen rectangle (points), read back from the PNG.
    Rgb Mean(Vector2 min, Vector2 size) const {
        const float sx = static_cast<float>(w) / static_cast<float>(Screen::width());
        const float sy = static_cast<float>(h) / static_cast<float>(Screen::height());
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = static_cast<int>(min.y * sy); y < static_cast<int>((min.y + size.y) * sy); ++y)
            for (int x = static_cast<int>(min.x * sx); x < static_cast<int>((min.x + size.x) * sx); ++x) {
                const unsigned char* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
                r += p[0];
                g += p[1];
                b += p[2];
                ++n;
            }
        return n ? Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)} : Rgb{0, 0, 0};
    }

    std::unique_ptr<Presentation> presentation;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
};

TEST_F(ScreenshotTest, DemoSceneShowsSkyGroundModelsAndInterface) {
    SceneManager::RegisterScene("PresentationDemo", [](Scene& s) { BuildPresentationDemo(s); });
    SceneManager::LoadScene("PresentationDemo");
    for (int i = 0; i < 10 && presentation->PumpEvents(); ++i) world->Frame(presentation->NextFrameDelta());

    const auto path = std::filesystem::path(::testing::TempDir()) / "rumblow_demo.png";
    ASSERT_TRUE(presentation->SaveScreenshot(path.string()));
    int channels = 0;
    pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);

    // Not blank: the frame has many distinct colours.
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 7) colours.insert(pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2]);
    EXPECT_GT(colours.size(), 200u);

    // Sky (fog colour) across the top corners, grass at the bottom corners, between the
    // interface elements.
    const Rgb sky = Mean({800, 90}, {60, 20});
    EXPECT_GT(sky.b, sky.r + 30);
    EXPECT_GT(sky.b, 180);
    const Rgb grass = Mean({700, 330}, {60, 20});
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b + 30);

    // The fire button is its red, and its label is white text on it.
    auto* fire = world->Find("FireButton")->GetComponent<Button>();
    const UiRect r = fire->ScreenRect();
    const Rgb edge = Mean(r.min + Vector2(6, 6), {20, 20});
    EXPECT_GT(edge.r, 180);
    EXPECT_LT(edge.g, 110);
    const Rgb label = Mean(r.center() - Vector2(30, 10), {60, 20});
    EXPECT_GT(label.g, edge.g + 20);  // white glyphs lift the mean

    // The player's red car sits in the lower middle of the view: the top of its body, behind the cabin.
    const Vector3 car = Camera::main()->WorldToScreenPoint(world->Find("PlayerCar")->transform().TransformPoint({0, 0.8f, -1.55f}));
    const Rgb body = Mean({car.x - 6, car.y - 2}, {12, 4});
    EXPECT_GT(body.r, body.g + 40);

    // The health bar's green fill is drawn to 70 %.
    auto* bar = world->Find("HealthBar")->GetComponent<Image>();
    const UiRect br = bar->ScreenRect();
    EXPECT_GT(Mean(br.min + Vector2(10, 8), {30, 10}).g, 170);
    const Rgb empty = Mean(br.min + Vector2(br.size.x * 0.85f, 8), {20, 10});
    EXPECT_LT(empty.g, 80);

    stbi_image_free(pixels);
}

TEST_F(ScreenshotTest, FullScreenPassTintsTheFrameAndTheOverlayShows) {
    SceneManager::RegisterScene("PresentationDemo", [](Scene& s) { BuildPresentationDemo(s); });
    SceneManager::LoadScene("PresentationDemo");
    auto* pass = Camera::main()->gameObject().AddComponent<FullScreenPass>();
    pass->material = std::make_shared<Material>("Hurt", ShaderKind::FullScreen);
    pass->material->color = {1, 0.3f, 0.3f, 1};
    pass->material->SetFloat("_Intensity", 1);
    presentation->SetOverlayVisible(true);
    for (int i = 0; i < 5 && presentation->PumpEvents(); ++i) world->Frame(presentation->NextFrameDelta());

    const auto path = std::filesystem::path(::testing::TempDir()) / "rumblow_demo_pass.png";
    ASSERT_TRUE(presentation->SaveScreenshot(path.string()));
    int channels = 0;
    pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    const Rgb sky = Mean({800, 90}, {60, 20});
    EXPECT_GT(sky.r, sky.b + 50);  // the blue sky went red
    // The overlay's dark panel sits in the top-left corner, over the health bar.
    const Rgb panel = Mean({12, 12}, {6, 6});
    EXPECT_LT(panel.r + panel.g + panel.b, 150);
    EXPECT_GE(presentation->lastFrame().drawCalls, 2);
    stbi_image_free(pixels);
}

TEST_F(ScreenshotTest, AParticleIsASoftRoundPuffNotASquare) {
    GameObject* camObject = GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = Color::Black();
    RenderSettings::fog = false;
    // One white particle, 2 m across, 5 m ahead and standing still: a third of the picture high.
    GameObject* puff = GameObject::Create("Puff");
    puff->transform().SetPosition({0, 0, 5});
    auto* ps = puff->AddComponent<ParticleSystem>();
    ps->main.startSpeed = {0, 0};
    ps->main.startLifetime = {100, 100};
    ps->main.startSize = {2, 2};
    ps->main.endSizeFactor = 1;
    ps->main.startColor = ps->main.endColor = Color::White();
    ps->Emit(1);
    for (int i = 0; i < 3 && presentation->PumpEvents(); ++i) world->Frame(presentation->NextFrameDelta());

    const auto path = std::filesystem::path(::testing::TempDir()) / "rumblow_particle.png";
    ASSERT_TRUE(presentation->SaveScreenshot(path.string()));
    int channels = 0;
    pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    const float cx = static_cast<float>(Screen::width()) / 2, cy = static_cast<float>(Screen::height()) / 2;
    // The quad's half-width on screen, in points.
    const float half = static_cast<float>(Screen::height()) / 2 / (5 * std::tan(glm::radians(30.0f)));
    auto at = [&](float fx, float fy) { return Mean({cx + fx * half - 2, cy + fy * half - 2}, {4, 4}); };
    EXPECT_GT(at(0, 0).r, 200) << "the middle of the puff is bright";
    const Rgb corner = at(0.8f, 0.8f), rim = at(0.95f, 0), halfway = at(0.55f, 0);
    EXPECT_LT(corner.r, 20) << "the quad's corner shows: a square";
    EXPECT_LT(rim.r, 40) << "the edge is hard";
    EXPECT_GT(halfway.r, 40);
    EXPECT_LT(halfway.r, at(0, 0).r - 40) << "no falloff from the middle to the rim";
    stbi_image_free(pixels);
}

}  // namespace
