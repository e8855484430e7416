// One loader per build (FUZZ_TARGET): whatever the bytes, reading never crashes, and whatever
// reads back writes out as text that reads again to the same thing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/RemoteConfigInAppPurchase.h"
#include "framework/RemoteRecordCheck.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/remote/RemoteConfigDocument.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/UpgradeDataObject.h"

namespace {

// DeserializeInto returns an empty string on success and a reason otherwise. The two passes are
// compared as text, so T needs no equality operator.
template <class T>
void RoundTrip(std::string_view text) {
    T first;
    // Rejecting the input is a valid outcome; only text that was accepted has to survive the round
    // trip.
    if (!engine::json::DeserializeInto(text, first).empty()) return;
    const std::string written = engine::json::Serialize(first);
    T second;
    const std::string why = engine::json::DeserializeInto(written, second);
    // Aborting is how the fuzzer learns of a failure: either our own output was refused, or the
    // second writing differs from the first.
    if (!why.empty() || engine::json::Serialize(second) != written) std::abort();
}

// Nothing is written back here. Each value goes through the integer lookup and is compared with
// itself as the default shape; the results are dropped, since only a crash counts.
void Document(std::string_view text) {
    std::string error;
    auto doc = engine::remote::RemoteConfigDocument::Parse(text, error);
    if (!doc) return;
    for (const auto& [key, value] : doc->values) {
        (void)doc->FindInt(key);
        (void)OrvaneRumblow::CompareWithDefaultShape(value, value);
    }
}

}  // namespace

// libFuzzer calls this once before the first input, so logging is set up for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::Configure("", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes have no terminating zero, so the length must travel with them, and the view is
    // valid only during this call.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace OrvaneRumblow;
#if FUZZ_TARGET == 1
    RoundTrip<PlayerDataObject>(text);
#elif FUZZ_TARGET == 2
    RoundTrip<CarDataObject>(text);
#elif FUZZ_TARGET == 3
    RoundTrip<UpgradeDataObject>(text);
#elif FUZZ_TARGET == 4
    RoundTrip<ProgressionDataObject>(text);
#elif FUZZ_TARGET == 5
    RoundTrip<CurrencyDataObject>(text);
#elif FUZZ_TARGET == 6
    RoundTrip<GameStatisticsDataObject>(text);
#elif FUZZ_TARGET == 7
    Document(text);
#elif FUZZ_TARGET == 8
    RoundTrip<Orvane::RemoteConfigInAppPurchase>(text);
#endif
    return 0;
}
