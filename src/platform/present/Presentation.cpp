/*
 * Puts the engine on a screen: one object owns the window, the GL context, the draw device, the
 * ImGui interface and the translation of SDL events into the engine's input, and opens the sound
 * output. Create tries for a window and falls back to a headless run with a null device, so it
 * does not return null. Input comes in through Pump, BeginFrame processes it, and Render draws the
 * scene, then the interface over it, then swaps and notes the frame's figures. Impl holds the
 * state, and its destructor takes down whatever part of it was set up.
 */
#include "platform/present/Presentation.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "platform/Application.h"
#include "platform/Interpolation.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/present/ImGuiGles3.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Rendering.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiEvents.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The three ranges are mapped by offset, so KeyCode must list the letters, the digits and F1 to
// F12 in an unbroken run each: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. A key with no
// match becomes None, which Pump still passes on.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// Named by place on the pad and not by label, after SDL's layout in which A is the lower button.
// Buttons without a match give nullopt, and Pump drops them.
std::optional<GamepadButton> MapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return std::nullopt;
    }
}

std::optional<GamepadAxis> MapAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

// In a headless run the window, context, pad and ImGui parts stay unset, and the code that uses
// them tests for that. OpenWindow can stop halfway, so each resource carries its own sign of being
// there, a pointer or a flag, and the destructor goes by those.
struct Presentation::Impl {
    PresentationConfig config;
    bool closed = false;
    bool overlay = false;
    FrameStats stats;
    Renderer renderer;
    std::unique_ptr<RenderDevice> device;
    Clock::time_point lastFrame = Clock::now();
    // When the next frame is due under a frame rate cap. It moves on by whole periods and not from
    // the time of waking, so small oversleeps do not add up.
    Clock::time_point nextDeadline = Clock::now();
    // Makes the first delta a nominal 1/60 s, so the time spent loading does not reach the game as
    // one huge step.
    bool firstDelta = true;

    // Window only.
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    SDL_GameController* pad = nullptr;
    bool imgui = false;
    bool sdlStarted = false;
    // Dialogs are drawn in the game's own window rather than in the system's message box: the
    // box holds the whole frame loop while it shows, and on X11 it cannot be left with Escape, nor
    // closed without one of its buttons being read as the player's answer. Here Escape and the
    // window's close box answer "no choice" (AlertDialog::kDismissed).
    std::optional<int> inGameAnswer;

    // Goes backwards through what OpenWindow did. The presenter goes first because it captures
    // this Impl. The ImGui back end must shut down while its GL context still lives, and the
    // window goes after the context; SDL_Quit is last, since the SDL calls before it need the
    // library running.
    ~Impl() {
        AlertDialog::SetPresenter(nullptr);
        if (window) Application::SetUrlOpener(nullptr);
        AudioEngine::Close();
        device.reset();  // GL objects go while the context is still there
        if (imgui) {
            if (config.gles) ImGui_ImplGles3_Shutdown();
            else ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (pad) SDL_GameControllerClose(pad);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) SDL_Quit();
    }

    std::string noWindowReason;

    // Sets up SDL, window, context, device and ImGui in that order. On failure it returns false
    // with the cause in why and cleans up nothing itself: Create throws the whole Impl away, and
    // the destructor undoes the steps taken.
    bool OpenWindow(std::string& why) {
        const char* requested = SDL_getenv("SDL_VIDEODRIVER");
        const bool driverRequested = requested && *requested;
        if (!Presentation::DisplayAvailable(driverRequested, SDL_getenv("DISPLAY"),
                                            SDL_getenv("WAYLAND_DISPLAY"))) {
            why = "no X or Wayland display";
            return false;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            why = SDL_GetError();
            return false;
        }
        sdlStarted = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        // Checked again after SDL_Init because a display variable can be set while no display
        // answers; SDL may then have settled on a driver that shows nothing.
        if (!Presentation::DriverReachesAPerson(driver ? driver : "", driverRequested)) {
            why = fmt::format("no display; SDL fell back to its \"{}\" video driver", driver ? driver : "");
            return false;
        }
        // SDL reads these when it creates the window and the context, so they must be set before
        // both. Desktop GL is asked for as 3.3 core, ES as 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as fingers, not as a mouse
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            why = SDL_GetError();
            return false;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl) {
            why = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        // The attributes are only a request, so what came is checked. Epoxy gives the version as
        // ten times the major plus the minor, and needs a current context for it: desktop 3.2
        // reads as 32 and is refused, 3.3 reads as 33 and passes.
        if (config.gles && (epoxy_is_desktop_gl() || epoxy_gl_version() < 30)) {
            why = fmt::format("no OpenGL ES 3.0 context (got {} {}.{})", epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                              epoxy_gl_version() / 10, epoxy_gl_version() % 10);
            return false;
        }
        if (!config.gles && epoxy_gl_version() < 33) {
            why = fmt::format("OpenGL {}.{} is older than 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
            return false;
        }
        Log::Info("Presentation: drawing with {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
        device = CreateGlDevice(config.gles);
        if (!device) {
            why = "the shaders did not build";
            return false;
        }
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        imgui = true;
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini next to the game
        ImFontConfig fc;
        fc.OversampleH = 2;
        // Rasterised large and drawn smaller, so big touch labels stay sharp.
        if (std::filesystem::exists(kBoldFontPath)) io.Fonts->AddFontFromFileTTF(kBoldFontPath, 40.0f, &fc);
        else if (std::filesystem::exists(kFontPath)) io.Fonts->AddFontFromFileTTF(kFontPath, 40.0f, &fc);
        if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
        UiDraw::ApplyStyle();
        io.FontGlobalScale = 0.5f;  // the overlay's text: 20 px from the 40 px atlas
        ImGui_ImplSDL2_InitForOpenGL(window, gl);
        if (config.gles) ImGui_ImplGles3_Init("#version 300 es");
        else ImGui_ImplOpenGL3_Init("#version 330 core");
        // Does not block: it answers kNotAnswered until the drawn dialog has been answered, so the
        // frame loop goes on meanwhile. The captured pointer is why the destructor clears the
        // presenter.
        AlertDialog::SetPresenter([this](const AlertRequest&) { return TakeInGameAnswer(); });
        // SDL hands the address to the desktop's opener as one argument (no shell in between);
        // Application::OpenURL has already refused anything but a web address.
        Application::SetUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) == 0) return true;
            Log::Warning("Application.OpenURL: the browser could not be started ({})", SDL_GetError());
            return false;
        });
        UpdateScreen();
        return true;
    }

    // Hands an answer over once. Without the reset the same press would also answer the next
    // dialog in the queue.
    int TakeInGameAnswer() {
        const int answer = inGameAnswer.value_or(AlertDialog::kNotAnswered);
        inGameAnswer.reset();
        return answer;
    }

    // The waiting dialog as a centred window above everything; a press is handed to the dialog
    // at the next frame's processing.
    void DrawInGameDialog() {
        const auto& waiting = AlertDialog::pending();
        if (waiting.empty()) return;
        const AlertRequest& r = waiting.front();
        const ImGuiViewport* view = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(ImVec2(view->Size.x * 0.5f, view->Size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        // 80% of the view but at most 640 wide: a view of 600 gives 480, one of 1280 gives 640.
        // Height 0 lets the window fit its text.
        ImGui::SetNextWindowSize(ImVec2(std::min(view->Size.x * 0.8f, 640.0f), 0));
        bool open = true;
        ImGui::Begin(fmt::format("{}##alert", r.title).c_str(), &open,
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextWrapped("%s", r.message.c_str());
        ImGui::Spacing();
        for (std::size_t i = 0; i < r.buttons.size(); ++i) {
            if (i > 0) ImGui::SameLine();
            // ImGui tells widgets apart by label, and the part after ## counts but is not shown;
            // the index keeps two buttons with the same text distinct.
            if (ImGui::Button(fmt::format("{}##alert{}", r.buttons[i], i).c_str())) inGameAnswer = static_cast<int>(i);
        }
        ImGui::End();
        if (!open) inGameAnswer = AlertDialog::kDismissed;
    }

    // Sizes are in window units, with the ratio to real pixels beside them: a 1280 window with a
    // 2560 pixel drawable gives 2. Without a window the configured size stands with ratio 1, and
    // the test on w avoids a division by zero.
    void UpdateScreen() {
        int w = config.width, h = config.height, dw = w, dh = h;
        if (window) {
            SDL_GetWindowSize(window, &w, &h);
            SDL_GL_GetDrawableSize(window, &dw, &dh);
        }
        Screen::SetSize(w, h, w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f);
    }

    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT: closed = true; break;
                // A phone sends these around its home button and app switcher.
                case SDL_APP_WILLENTERBACKGROUND: Application::NotifyPaused(true); break;
                case SDL_APP_DIDENTERFOREGROUND: Application::NotifyPaused(false); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen();
                    // Key releases that happen while another window has the focus are not sent
                    // here; without the reset, keys held at that moment would stay down.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::Reset();
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::NotifyPaused(true);
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::NotifyPaused(false);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (!e.key.repeat) InputFeed::Key(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // Mouse events made from touches are skipped, or a finger would count twice,
                    // once as itself and once as the mouse.
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        InputFeed::PointerDown(kMouseFingerId, {e.button.x, e.button.y});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        InputFeed::PointerUp(kMouseFingerId, {e.button.x, e.button.y});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) InputFeed::PointerMove(kMouseFingerId, {e.motion.x, e.motion.y});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Finger ids are 64-bit; ours are small non-negative ints.
                    const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
                    // SDL gives finger positions as fractions of the window, so they are scaled to
                    // the units of the mouse positions: 0.5 across a width of 1280 is 640.
                    const Vector2 p(e.tfinger.x * static_cast<float>(Screen::width()), e.tfinger.y * static_cast<float>(Screen::height()));
                    if (e.type == SDL_FINGERDOWN) InputFeed::PointerDown(id, p);
                    else if (e.type == SDL_FINGERUP) InputFeed::PointerUp(id, p);
                    else InputFeed::PointerMove(id, p);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad) {
                        pad = SDL_GameControllerOpen(e.cdevice.which);
                        if (pad) InputFeed::GamepadConnected(true);
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    // On removal SDL puts an instance id in which, while on arrival it was a
                    // device index, so the open pad's instance id is what has to be compared.
                    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                        InputFeed::GamepadConnected(false);
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    if (auto b = MapButton(e.cbutton.button)) InputFeed::GamepadButtonChanged(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    // Sticks run from -32768 to 32767, so full right gives exactly 1 and full left
                    // a hair below -1; triggers run from 0 to 1.
                    if (auto a = MapAxis(e.caxis.axis)) InputFeed::GamepadAxisMoved(*a, static_cast<float>(e.caxis.value) / 32767.0f);
                    break;
                default: break;
            }
        }
    }

    std::string Overlay() const {
        return fmt::format("frame {:.2f} ms ({:.0f} fps)\nrender {:.2f} ms\nfixed steps {}\ndraw calls {}  batches {}\n"
                           "instances {}  triangles {}\ncomponents {}  objects {}",
                           stats.frameSeconds * 1000, stats.frameSeconds > 0 ? 1.0f / stats.frameSeconds : 0.0f,
                           stats.renderSeconds * 1000, stats.fixedSteps, stats.drawCalls, stats.batches, stats.instances,
                           stats.triangles, stats.liveComponents, stats.gameObjects);
    }
};

// A window for taking pictures: no vsync, no frame cap and no sound, so frames are not held back.
// Unlike Create it returns null when no window could be opened, and the headless presentation made
// in its place is destroyed on the way out.
std::unique_ptr<Presentation> Presentation::CreateCaptureWindow(int width, int height, bool gles) {
    PresentationConfig cfg;
    cfg.gles = gles;
    cfg.headless = false;
    cfg.vsync = false;
    cfg.targetFrameRate = 0;
    cfg.audio = false;
    cfg.width = width;
    cfg.height = height;
    auto p = Create(cfg);
    if (p->headless()) return nullptr;
    return p;
}

std::unique_ptr<Presentation> Presentation::Create(const PresentationConfig& config) {
    auto impl = std::make_unique<Impl>();
    impl->config = config;
    if (!config.headless) {
        std::string why;
        if (!impl->OpenWindow(why)) {
            Log::Info("Presentation: no window ({}), running headless", why);
            // Replacing the Impl destroys the half-opened one, and with it any window, context and
            // SDL itself. Its destructor also closes the audio engine, so sound must be opened
            // after this point and not before.
            impl = std::make_unique<Impl>();
            impl->config = config;
            impl->noWindowReason = why;
            impl->config.headless = true;
        }
    }
    if (impl->config.headless) {
        impl->device = CreateNullDevice();
        impl->UpdateScreen();
        // A headless run opens silent output even with config.audio off; a windowed one opens a
        // device only if sound was asked for.
        AudioEngine::Open(AudioOutput::Silent);
    } else if (config.audio) {
        AudioEngine::Open(AudioOutput::Device);
    }
    Drawing::SetEnabled(!impl->config.headless || impl->config.drawHeadless);
    if (!Drawing::enabled()) Interpolation::SetEnabled(false);
    return std::unique_ptr<Presentation>(new Presentation(std::move(impl)));
}

Presentation::Presentation(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

bool Presentation::DisplayAvailable(bool driverRequested, const char* x11Display,
                                    const char* waylandDisplay) {
    auto set = [](const char* v) { return v && *v; };
    return driverRequested || set(x11Display) || set(waylandDisplay);
}

const std::string& Presentation::noWindowReason() const {
    return _impl->noWindowReason;
}

bool Presentation::DriverReachesAPerson(std::string_view driver, bool requested) {
    // SDL takes these by itself when there is no X or Wayland display: a window there is seen by
    // nobody, and a dialog in it is never answered. Asked for by name, they are what was wanted.
    const bool invisible = driver == "offscreen" || driver == "dummy" || driver.empty();
    return requested || !invisible;
}

Presentation::~Presentation() {
    // Create may have turned these process-wide switches off; turned on again, they do not carry
    // over to whatever runs next. This body runs before _impl is destroyed, so the world lets go
    // of this system while its state still exists.
    Drawing::SetEnabled(true);
    Interpolation::SetEnabled(true);
    // The world keeps a plain pointer to its systems.
    if (World* w = World::CurrentOrNull()) w->RemoveSystem(*this);
}

bool Presentation::headless() const { return _impl->config.headless; }
bool Presentation::gles() const { return !_impl->config.headless && _impl->config.gles; }

// A headless run polls no events, so there only Quit can make this return false.
bool Presentation::PumpEvents() {
    if (!_impl->config.headless) _impl->Pump();
    return !_impl->closed;
}

void Presentation::Quit() { _impl->closed = true; }

// Returns the seconds since the previous call, waiting first if a frame rate is set. Headless it
// returns 1/60 at once, so such runs step alike whatever the machine's speed. A long stall comes
// back in full: the delta is not clamped here.
float Presentation::NextFrameDelta() {
    auto& m = *_impl;
    if (m.config.headless) return 1.0f / 60.0f;
    auto now = Clock::now();
    if (m.config.targetFrameRate > 0 && !m.firstDelta) {
        // Sleep most of the wait and spin the rest: sleeps overshoot by a millisecond or so.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m.config.targetFrameRate));
        // Up to one period of lateness is made good: at 60 frames a second, a frame 5 ms late is
        // followed by a deadline 11.7 ms from now.
        m.nextDeadline += period;
        if (m.nextDeadline < now - period) m.nextDeadline = now;  // fell far behind: do not race to catch up
        while (now < m.nextDeadline) {
            const auto left = m.nextDeadline - now;
            if (left > std::chrono::milliseconds(2)) std::this_thread::sleep_for(left - std::chrono::milliseconds(1));
            else std::this_thread::yield();
            now = Clock::now();
        }
    } else {
        m.nextDeadline = now;
    }
    const float dt = m.firstDelta ? 1.0f / 60.0f : std::chrono::duration<float>(now - m.lastFrame).count();
    m.firstDelta = false;
    m.lastFrame = now;
    return dt;
}

bool Presentation::SaveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!_impl->device || !_impl->device->ReadFrame(rgba, w, h)) {
        Log::Warning("Presentation.SaveScreenshot(): no drawn frame to save (headless)");
        return false;
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque, whatever alpha the UI left
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("Presentation.SaveScreenshot(): could not write {}", path);
        return false;
    }
    Log::Info("Presentation.SaveScreenshot(): saved {} ({}x{})", path, w, h);
    return true;
}

const FrameStats& Presentation::lastFrame() const { return _impl->stats; }
bool Presentation::overlayVisible() const { return _impl->overlay; }
void Presentation::SetOverlayVisible(bool visible) { _impl->overlay = visible; }
std::string Presentation::OverlayText() const { return _impl->Overlay(); }

// The order matters: NewFrame opens the input frame before F3 and the interface read it, and the
// dialogs come last to collect an answer clicked in the previous Render.
void Presentation::BeginFrame() {
    // Nothing is drawn in a headless run that skips drawing: no poses to keep for it.
    if (Drawing::enabled()) Interpolation::BeginFrame();
    Input::NewFrame();
    if (Input::GetKeyDown(KeyCode::F3)) _impl->overlay = !_impl->overlay;
    UiEvents::Process();
    AlertDialog::Process();
}

void Presentation::FixedStep(float) {
    // Runs after physics (a higher Order), so the step's poses are written back.
    if (Drawing::enabled()) Interpolation::EndStep();
}

void Presentation::Render() {
    auto& m = *_impl;
    const auto start = Clock::now();
    World& world = World::Current();
    int dw = Screen::width(), dh = Screen::height();
    if (m.window) SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    const RenderStats rs = m.window || m.config.drawHeadless ? m.renderer.Render(*m.device, dw, dh) : RenderStats{};

    if (m.window) {
        m.device->BeginOverlay();
        // Both back ends must start their frame before ImGui::NewFrame, which takes the display
        // size, time and input they leave in its state.
        if (m.config.gles) ImGui_ImplGles3_NewFrame();
        else ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        UiDraw::DrawAll();
        m.DrawInGameDialog();
        if (m.overlay) {
            ImGui::SetNextWindowPos(ImVec2(8, 8));
            ImGui::SetNextWindowBgAlpha(0.7f);
            ImGui::Begin("##frametime", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
            ImGui::TextUnformatted(m.Overlay().c_str());
            ImGui::End();
        }
        ImGui::Render();
        if (m.config.gles) ImGui_ImplGles3_RenderDrawData(ImGui::GetDrawData());
        else ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        m.device->Present(dw, dh);
        SDL_GL_SwapWindow(m.window);
    }
    // Runs in a headless frame too, and on unscaled time, so this update does not follow the
    // game's time scale.
    AudioEngine::Update(Time::unscaledDeltaTime());

    // Filled in after drawing, so the overlay shows the figures of the frame before. The render
    // time includes the audio update and the buffer swap, and with vsync also any waiting in the
    // swap.
    m.stats.frameSeconds = Time::unscaledDeltaTime();
    m.stats.renderSeconds = std::chrono::duration<float>(Clock::now() - start).count();
    m.stats.fixedSteps = Time::fixedStepsThisFrame();
    m.stats.drawCalls = rs.drawCalls;
    m.stats.batches = rs.batches;
    m.stats.instances = rs.instances;
    m.stats.triangles = rs.triangles;
    m.stats.liveComponents = world.LiveComponentCount();
    m.stats.gameObjects = world.GameObjectCount();
}

}  // namespace engine
