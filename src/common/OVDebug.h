#pragma once
// Logging shortcuts used across the game. Both write information entries: the game's warnings
// are notes for developers, not faults.

#include <sstream>
#include <string>
#include <string_view>

namespace OrvaneRumblow::CommonUtilsBlock {

class OVDebug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);

    /// Anything that can be streamed: its text form.
    template <class T>
    static void Log(const T& message) {
        Log(std::string_view(ToText(message)));
    }
    template <class T>
    static void LogWarning(const T& message) {
        LogWarning(std::string_view(ToText(message)));
    }

private:
    template <class T>
    static std::string ToText(const T& value) {
        std::ostringstream os;
        os << value;
        return os.str();
    }
};

}  // namespace OrvaneRumblow::CommonUtilsBlock
