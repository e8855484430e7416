#pragma once
// The presentation system: window, input, drawing, interface and sound, plugged into the
// world's loop. The same API runs in a window (SDL2 + OpenGL 3.3) or headless (null back ends:
// nothing is drawn or heard, but input routing, widgets, draw-call counting and audio timing
// behave the same, so tests and autoplay exercise the real paths).
//
//   World w; auto p = Presentation::Create(cfg); w.AddSystem(*p);
//   while (p->PumpEvents() && frame++ < N) w.Frame(p->NextFrameDelta());
//   p->SaveScreenshot("last.png");
//
// BeginFrame applies queued input, routes pointers to widgets and answers dialogs; Render draws
// the scene, the widgets and the F3 frame-time overlay, and shows the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/World.h"

namespace engine {

struct PresentationConfig {
    bool headless = false;
    int width = 960, height = 540;  ///< window size in points (the headless screen, too)
    std::string title = "Rumblow";
    bool vsync = true;
    int targetFrameRate = 60;       ///< windowed pacing; 0 or less runs as fast as vsync allows
    bool audio = true;              ///< open the sound device in a window (headless is silent)
    /// Headless: still cull and batch the scene each frame, so the draw statistics can be read.
    /// Off, a headless frame skips drawing altogether (whole-run autoplay at full speed).
    bool drawHeadless = true;
    /// An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core: what a phone has.
    bool gles = false;
};

/// What the last frame cost (the overlay shows these).
struct FrameStats {
    float frameSeconds = 0;     ///< real time between the last two frames
    float renderSeconds = 0;    ///< time spent in Render (drawing and showing)
    int fixedSteps = 0;
    int drawCalls = 0;
    int batches = 0;
    int instances = 0;
    std::int64_t triangles = 0;
    std::size_t liveComponents = 0;
    std::size_t gameObjects = 0;
};

class Presentation : public WorldSystem {
public:
    /// Falls back to the null back end, logging why, when no window or GL context can be made.
    static std::unique_ptr<Presentation> Create(const PresentationConfig& config);
    /// A real window for capturing frames (no vsync, no pacing, no sound); nullptr when no
    /// OpenGL window can be made here.
    static std::unique_ptr<Presentation> CreateCaptureWindow(int width, int height, bool gles = false);
    ~Presentation() override;
    /// Whether a window made with SDL's video `driver` is one a person can see: not SDL's
    /// offscreen or dummy driver taken by itself for want of a display, unless the driver was
    /// `requested` by name (SDL_VIDEODRIVER).
    [[nodiscard]] static bool DriverReachesAPerson(std::string_view driver, bool requested);
    /// Whether there is a display to open a window on: an X or a Wayland display named in the
    /// environment, or a video driver asked for by name (which knows where it draws).
    [[nodiscard]] static bool DisplayAvailable(bool driverRequested, const char* x11Display,
                                               const char* waylandDisplay);
    /// Why a window was asked for and none was made ("" when there is one, or none was asked for).
    [[nodiscard]] const std::string& noWindowReason() const;

    [[nodiscard]] bool headless() const;
    /// Whether the window draws through an OpenGL ES context.
    [[nodiscard]] bool gles() const;
    /// Reads window events into the input queue; false once the window is closed (or Quit()).
    bool PumpEvents();
    /// Seconds for the next World::Frame: real time in a window, paced to the target frame
    /// rate; a fixed 1/60 of virtual time headless.
    float NextFrameDelta();
    /// Saves the last shown frame as PNG; false (logged) headless or when writing fails.
    bool SaveScreenshot(const std::string& pngPath);
    /// Asks the loop to stop (PumpEvents returns false from now on).
    void Quit();

    [[nodiscard]] const FrameStats& lastFrame() const;
    [[nodiscard]] bool overlayVisible() const;
    void SetOverlayVisible(bool visible);
    /// The overlay's text as drawn (also built headless, so it can be checked).
    [[nodiscard]] std::string OverlayText() const;

    // WorldSystem
    void BeginFrame() override;
    void FixedStep(float dt) override;
    void Render() override;
    [[nodiscard]] int Order() const override { return 100; }  // after physics and the rest

    struct Impl;

private:
    explicit Presentation(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
