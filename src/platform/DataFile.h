#pragma once
// Authored data files (tuning, layouts) read at start like every other file: only a regular file
// within the size cap, never a pipe or device that would hold the start or fill memory.

#include <string>
#include <string_view>
#include <utility>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/storage/FileStore.h"

namespace engine {

/// Reads the record in the JSON file at `path` over `read` (the values a missing key keeps) and
/// moves it into `out`. On any failure it logs why, naming the file as `what`, and leaves `out`
/// as it was.
template <class T>
bool LoadDataFile(const std::string& path, std::string_view what, T read, T& out) {
    const storage::ReadResult file = storage::ReadWholeFile(path);
    if (!file.ok) {
        if (file.exists)
            Log::Error("{} cannot be read: {}", what, file.error);
        else
            Log::Error("{} not found: {}", what, path);
        return false;
    }
    const std::string error = json::DeserializeInto(file.text, read);
    if (!error.empty()) {
        Log::Error("{} {} does not parse: {}", what, path, error);
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace engine
