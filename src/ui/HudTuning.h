#pragma once
// The race screen's tunables as data (assets/ui/hud.json): when the player's health bar starts
// warning, how it pulses and flashes, and how far the HUD keeps from the screen's edges.

#include <string>

namespace OrvaneRumblow {

/// Canvas units kept clear along each edge: a phone's notch and rounded corners.
struct SafeAreaInsets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    template <class V>
    void Reflect(V& v) {
        v("left", left);
        v("top", top);
        v("right", right);
        v("bottom", bottom);
    }
};

struct HudTuning {
    float lowHealthShare = 0.3f;            ///< share of the maximum at or below which the bar warns
    float lowHealthPulsesPerSecond = 2.0f;  ///< how fast the warning pulses
    float hitFlashSeconds = 0.25f;          ///< how long the bar lights up after a hit
    SafeAreaInsets safeAreaInsets;

    template <class V>
    void Reflect(V& v) {
        v("lowHealthShare", lowHealthShare);
        v("lowHealthPulsesPerSecond", lowHealthPulsesPerSecond);
        v("hitFlashSeconds", hitFlashSeconds);
        v("safeAreaInsets", safeAreaInsets);
    }

    /// Reads a tuning file; on failure logs why and returns false, leaving `out` as it was.
    static bool Load(const std::string& path, HudTuning& out);
    /// The shipped tuning, or the built-in defaults when the file is missing or broken.
    static const HudTuning& Shipped();
};

}  // namespace OrvaneRumblow
