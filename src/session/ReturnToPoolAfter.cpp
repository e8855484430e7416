/*
 * Waits out the timer, then hands the object back to the pool of its ID.
 */
#include "session/ReturnToPoolAfter.h"

#include "session/GlobalObjectPool.h"

namespace OrvaneRumblow {

engine::Routine ReturnToPoolAfter::ReturnLater() {
    co_await engine::WaitSeconds(_timer);
    GlobalObjectPool::Instance().ReturnObject(_pool, gameObject());
}

}  // namespace OrvaneRumblow
