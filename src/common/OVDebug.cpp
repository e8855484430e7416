/*
 * The header's templates turn streamable values into text and end in these two overloads, which
 * write it out.
 */
#include "common/OVDebug.h"

#include "platform/Log.h"

namespace OrvaneRumblow::CommonUtilsBlock {

void OVDebug::Log(std::string_view message) { engine::Log::Write(engine::LogLevel::Info, message); }

void OVDebug::LogWarning(std::string_view message) { engine::Log::Write(engine::LogLevel::Info, message); }

}  // namespace OrvaneRumblow::CommonUtilsBlock
