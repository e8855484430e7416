/*
 * Gives each object an id counted up from 1 and a life token whose target is cleared on
 * destruction.
 */
#include "platform/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object() : _token(std::make_shared<detail::LifeToken>()), _instanceId(g_nextInstanceId++) {
    _token->target = this;
}

Object::~Object() { _token->target = nullptr; }

}  // namespace engine
