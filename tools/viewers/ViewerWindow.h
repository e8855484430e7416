#pragma once
// The capture window every viewer draws into, with the one error a viewer can meet before it
// draws anything.

#include <cstdio>
#include <memory>

#include "platform/World.h"
#include "platform/present/Presentation.h"

namespace viewers {

/// A hidden window of `width` × `height` drawing `world`; nullptr (said on stderr) when no OpenGL
/// window opens, e.g. outside a display.
inline std::unique_ptr<engine::Presentation> OpenViewerWindow(engine::World& world, int width, int height) {
    auto presentation = engine::Presentation::CreateCaptureWindow(width, height);
    if (!presentation) {
        std::fprintf(stderr, "no OpenGL window\n");
        return nullptr;
    }
    world.AddSystem(*presentation);
    return presentation;
}

}  // namespace viewers
