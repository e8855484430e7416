#pragma once
// Whether a remote value can be read as its key's record. A value that cannot is replaced by the
// key's shipped default alone, so one bad key never leaves callers without a record.
//
// Owners of a record type register an exact check (parse into the type); every other key is
// compared with the shape of its shipped default: the same kind of JSON value at every member
// the two share (numbers where numbers are, whole numbers where whole numbers are, ...).

#include <functional>
#include <string>
#include <string_view>

namespace OrvaneRumblow {

/// Empty text when `json` reads as the key's record, else the reason.
using RemoteRecordCheck = std::function<std::string(std::string_view json)>;

void RegisterRemoteRecordCheck(const std::string& key, RemoteRecordCheck check);
void UnregisterRemoteRecordCheck(const std::string& key);
[[nodiscard]] bool HasRemoteRecordCheck(const std::string& key);

/// Empty text when `value` fits the key's record (exact check, or shape of `defaultJson`).
std::string CheckRemoteRecord(const std::string& key, std::string_view value, std::string_view defaultJson);
/// The shape comparison alone.
std::string CompareWithDefaultShape(std::string_view value, std::string_view defaultJson);

}  // namespace OrvaneRumblow
