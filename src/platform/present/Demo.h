#pragma once
// A small scene that shows what the presentation layer draws: stand-in cars, a helicopter and
// props made from the mesh builder's primitives, a particle burst, floating text, and an
// interface with a label, a health bar, a button and the joystick. The screenshot test and
// `--demo` use it.

namespace engine {

class Scene;
class Button;
class FloatingJoystick;
class Text;

void BuildPresentationDemo(Scene& scene);

}  // namespace engine
