/*
 * Writes the application's version into the Text on the same object whenever the component is
 * enabled.
 */
#include "ui/menu/VersionNumber.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

void VersionNumber::OnEnable() {
    if (auto* text = GetComponent<engine::Text>()) text->text = "Version Number: " + engine::Application::version();
}

}  // namespace OrvaneRumblow
