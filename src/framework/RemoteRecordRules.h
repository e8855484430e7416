#pragma once
// What each remote tuning key may hold, beyond reading as its record: finite numbers in the ranges
// a designer could mean, lists with the entries the game needs, counts the game can loop over.
// InstallRemoteRecordChecks registers one check per key (the shape of its shipped default, then
// these bounds) and has the remote service repair every document with them before it is in force
// or cached.

#include <string>
#include <vector>

#include "platform/remote/RemoteConfigDocument.h"

namespace OrvaneRumblow {

/// The most purchase-catalogue entries (iap_data_0 ...) the game reads.
inline constexpr int c_maxCatalogueEntries = 64;
/// How much of a refused value a warning quotes.
inline constexpr std::size_t c_refusedValueQuote = 300;

/// Registers the checks of every key that has none yet, and sets the service's document check.
void InstallRemoteRecordChecks();

/// Empty text when `json` keeps the key's bounds (keys without bounds always do).
std::string CheckRemoteRecordBounds(const std::string& key, std::string_view json);

/// Replaces each checked value that fails by its shipped one (or drops it when nothing ships),
/// returning one warning per replaced key naming the key, the reason and the refused value.
std::vector<std::string> RepairRemoteDocument(engine::remote::RemoteConfigDocument& document,
                                              const engine::remote::RemoteConfigDocument& shipped);

}  // namespace OrvaneRumblow
