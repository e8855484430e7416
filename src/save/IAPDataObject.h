#pragma once
// Placeholder component some store screens carry; it stores nothing and does nothing.

#include "platform/Component.h"

namespace OrvaneRumblow {

class IAPDataObject : public engine::Behaviour {};

}  // namespace OrvaneRumblow
