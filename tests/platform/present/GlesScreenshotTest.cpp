// Runs under a virtual X display (see CMakeLists.txt): the demo scene, its models, fog, particles,
// interface and an image pass over it all, drawn through desktop OpenGL and through OpenGL ES 3.0, must come
// out as the same picture. Skips, saying why, where either context cannot be made.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/present/Demo.h"
#include "platform/present/Presentation.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"

namespace {

using namespace engine;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::string path;
};

// The demo's 12th frame at a fixed 1/60 s a frame, or why no window of that kind could be made.
bool Draw(bool gles, Picture& out, std::string& why) {
    ResetStaticState();
    LogCapture log;
    auto world = std::make_unique<World>();
    auto presentation = Presentation::CreateCaptureWindow(640, 360, gles);
    if (!presentation) {
        for (const auto& e : log.Entries()) why += "\n  " + e.message;
        world.reset();
        ResetStaticState();
        return false;
    }
    EXPECT_EQ(presentation->gles(), gles);
    world->AddSystem(*presentation);
    SceneManager::RegisterScene("PresentationDemo", [](Scene& s) { BuildPresentationDemo(s); });
    SceneManager::LoadScene("PresentationDemo");
    // The race's kind of image pass too, so the full-screen shader is compared as well.
    auto* pass = Camera::main()->gameObject().AddComponent<FullScreenPass>();
    pass->material = std::make_shared<Material>("Grade", ShaderKind::FullScreen);
    pass->material->color = {1.04f, 1.0f, 0.94f, 1};
    pass->material->SetFloat("_Saturation", 1.2f);
    pass->material->SetFloat("_Vignette", 0.45f);
    for (int i = 0; i < 12 && presentation->PumpEvents(); ++i) world->Frame(1.0f / 60.0f);
    out.path = (std::filesystem::path(::testing::TempDir()) /
                (gles ? "rumblow_demo_gles.png" : "rumblow_demo_gl.png"))
                   .string();
    const bool saved = presentation->SaveScreenshot(out.path);
    world->RemoveSystem(*presentation);
    world.reset();
    presentation.reset();
    ResetStaticState();
    if (!saved) {
        why = "the frame could not be saved";
        return false;
    }
    int channels = 0;
    unsigned char* px = stbi_load(out.path.c_str(), &out.width, &out.height, &channels, 3);
    if (!px) {
        why = "the saved frame could not be read";
        return false;
    }
    out.rgb.assign(px, px + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    stbi_image_free(px);
    return true;
}

TEST(GlesScreenshotTest, TheSameFrameOnOpenGlEsMatchesDesktopOpenGl) {
    Picture desktop, es;
    std::string why;
    if (!Draw(false, desktop, why)) GTEST_SKIP() << "no desktop OpenGL window here:" << why;
    if (!Draw(true, es, why)) GTEST_SKIP() << "no OpenGL ES 3.0 window here:" << why;

    ASSERT_EQ(es.width, desktop.width);
    ASSERT_EQ(es.height, desktop.height);
    ASSERT_EQ(es.rgb.size(), desktop.rgb.size());
    // Not two blank pictures that agree: the frame has sky, ground, models and interface.
    long distinct = 0;
    for (std::size_t i = 3; i < desktop.rgb.size(); i += 3 * 97)
        if (std::abs(desktop.rgb[i] - desktop.rgb[i - 3]) > 8) ++distinct;
    EXPECT_GT(distinct, 50);

    // Near-identical: rounding may differ by a step or two; a missing model, a wrong blend or
    // fog computed at another precision shows as many pixels far apart.
    long total = 0, far = 0;
    const std::size_t pixels = desktop.rgb.size() / 3;
    for (std::size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(desktop.rgb[p * 3 + c] - es.rgb[p * 3 + c]);
            total += d;
            worst = std::max(worst, d);
        }
        if (worst > 24) ++far;
    }
    const double meanDifference = static_cast<double>(total) / static_cast<double>(desktop.rgb.size());
    EXPECT_LT(meanDifference, 1.0) << desktop.path << " vs " << es.path;
    EXPECT_LT(static_cast<double>(far) / static_cast<double>(pixels), 0.002)
        << desktop.path << " vs " << es.path;
}

}  // namespace
