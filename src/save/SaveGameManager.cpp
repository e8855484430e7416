/*
 * Reads, writes and repairs the records as JSON files without knowing their types: CodecOf
 * supplies a set of functions per record type, and the manager calls those on untyped pointers.
 * Registration takes one of three paths: a readable file is parsed, an unusable one goes through
 * Recover, and a missing one is created from defaults. SaveGame later serializes the same live
 * object that GetSavefile hands out. Initialize() has to set the folder before a record is
 * registered, since paths are built from it.
 */
#include "save/SaveGameManager.h"

#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/storage/FileStore.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/UpgradeDataObject.h"

namespace OrvaneRumblow::LocalSaveGameBlock {

namespace storage = engine::storage;
using engine::LogLevel;

namespace {
void Error(const std::string& message) { engine::Log::Write(LogLevel::Error, message); }
void Warning(const std::string& message) { engine::Log::Write(LogLevel::Warning, message); }
void Info(const std::string& message) { engine::Log::Write(LogLevel::Info, message); }
}  // namespace

namespace {
/// Collects the keys a record reads, without touching the record.
struct KeysOf {
    std::vector<const char*> keys;
    template <class U>
    void operator()(const char* key, U&) {
        keys.push_back(key);
    }
    template <class U>
    void List(const char* key, U&) {
        keys.push_back(key);
    }
    // Neither accessor is called: a setter such as SetXp would raise its change event while the
    // keys are only being listed.
    template <class Get, class Set>
    void Property(const char* key, Get&&, Set&&) {
        keys.push_back(key);
    }
};

/// Valid JSON holding none of the record's keys (`{}`, a stray document) is no save of this
/// record: taking it as one would start the player from defaults and, at the next save, push the
/// good file out of its backup. A file holding some of the keys loads, the rest keep defaults.
template <class T>
std::string DeserializeRecord(std::string_view text, T& out) {
    // Parsing and conversion report bad input by throwing; the catch turns that into the reason
    // text the callers expect. A throw during conversion can leave the record half filled, so
    // callers pass a fresh one and drop it on failure.
    try {
        const engine::json::Json j = engine::json::Json::parse(text);
        KeysOf lister;
        out.Reflect(lister);
        const bool holdsAKey = j.is_object() && std::any_of(lister.keys.begin(), lister.keys.end(),
                                                            [&](const char* key) { return j.contains(key); });
        if (!holdsAKey) return "it holds none of the keys of " + detail::ShortTypeName(typeid(T));
        engine::json::FromJson(j, out, "$");
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The lambdas capture nothing, so they convert to the plain function pointers of RecordCodec. The
// casts back to T are unchecked, so a codec may only be used on records of its own type.
template <class T>
RecordCodec MakeCodec() {
    RecordCodec c;
    c.type = typeid(T);
    c.typeName = detail::ShortTypeName(typeid(T));
    c.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    c.deserializeInto = [](void* record, std::string_view text) {
        return DeserializeRecord(text, *static_cast<T*>(record));
    };
    c.serialize = [](const void* record) { return engine::json::Serialize(*static_cast<const T*>(record)); };
    return c;
}
}  // namespace

template <class T>
const RecordCodec& CodecOf() {
    // One static per type gives each codec a single address, which the manager compares to tell
    // whether an id is registered again with the same type.
    static const RecordCodec codec = MakeCodec<T>();
    return codec;
}
// The template body lives in this file, so each record type needs its instantiation here; a new
// record without one would fail to link.
template const RecordCodec& CodecOf<PlayerDataObject>();
template const RecordCodec& CodecOf<CarDataObject>();
template const RecordCodec& CodecOf<UpgradeDataObject>();
template const RecordCodec& CodecOf<ProgressionDataObject>();
template const RecordCodec& CodecOf<CurrencyDataObject>();
template const RecordCodec& CodecOf<GameStatisticsDataObject>();

void SaveGameManager::Initialize() {
    _saveFileDirectory = engine::Application::persistentDataPath() + "/";
    engine::EnsureDirectory(engine::Application::persistentDataPath());
    // Forgets the registered entries. Callers that hold a record's shared pointer keep the object,
    // but SaveGame no longer finds it.
    _saveFiles.clear();
}

bool SaveGameManager::Initialize(int id, SaveFile saveFile, const RecordCodec& codec) {
    if (const Entry* registered = Find(id)) {
        // Callers keep the live record for as long as they need it (the player-state tracker for
        // the whole app); putting a fresh copy from the file in its place would quietly drop
        // every change they make from every later save.
        if (registered->codec != &codec) {
            engine::Log::Error("Save file {} is registered as {}, not {}; the registered record is kept", id,
                               registered->codec->typeName, codec.typeName);
            return false;
        }
        Warning("Save file " + std::to_string(id) + " (" + registered->file.fileName +
                ") is already registered; its live record is kept");
        return true;
    }
    const std::string path = _saveFileDirectory + saveFile.fileName;
    std::shared_ptr<void> record;

    const storage::ReadResult read = storage::ReadWholeFile(path);
    // A file that is there but cannot be read must go to Recover; treating it as missing would
    // write defaults in its place.
    if (read.exists) {
        if (!read.ok) {
            Error("Exception while opening savefile: " + path + " for reading. " +
                  engine::Log::Clip(read.error));
        } else {
            auto parsed = codec.make();
            const std::string why = codec.deserializeInto(parsed.get(), read.text);
            if (why.empty())
                record = std::move(parsed);
            else
                Error("Exception while deserializing savefile: " + path + ". e: " + engine::Log::Clip(why));
        }
        // Null here means the file could not be read or did not parse; both cases end in Recover.
        // If Recover also gives null, the id stays unregistered and GetSavefile returns null for
        // it.
        if (!record) {
            record = Recover(path, codec);
            if (!record) return false;
        }
    } else {
        Info("file did not Exist " + saveFile.fileName);
        record = codec.make();
        std::string text;
        try {
            text = codec.serialize(record.get());
        } catch (const std::exception& e) {
            Error("Exception while initializing savefile: " + path + ", Error: " + e.what());
            return false;
        }
        std::string why;
        // Not written is not lost: the record still serves this run, and the next save retries.
        if (!storage::ReplaceFile(path, text, why))
            Error("Exception while writing initial savefile " + path + " to disk, Error: " + why);
    }

    saveFile.obj = std::move(record);
    _saveFiles.insert_or_assign(id, Entry{std::move(saveFile), &codec});
    return true;
}

// Moves the bad file aside, tries the backup, falls back to defaults, then writes the chosen
// record under the original name. Moving comes first so that the write at the end finds no bad
// file to overwrite or to pass on as a backup.
std::shared_ptr<void> SaveGameManager::Recover(const std::string& path, const RecordCodec& codec) {
    std::string why;
    const std::string aside = storage::SetAside(path, why);
    if (aside.empty()) {
        // Leaving the file where it is beats replacing the only copy of the player's progress.
        Error("Savefile " + path + " could not be moved aside (" + why + "); it is left untouched and not loaded");
        return nullptr;
    }
    Warning("Kept unreadable savefile " + path + " as " + aside);

    const std::string backup = storage::BackupPathOf(path);
    std::shared_ptr<void> record;
    const storage::ReadResult bak = storage::ReadWholeFile(backup);
    // A backup that does not exist falls through both branches without its own message; the
    // defaults warning below still reports the outcome.
    if (bak.ok) {
        auto parsed = codec.make();
        why = codec.deserializeInto(parsed.get(), bak.text);
        if (why.empty()) {
            record = std::move(parsed);
            Warning("Savefile " + path + " restored from its backup " + backup);
        } else {
            Warning("Backup " + backup + " is unusable too: " + engine::Log::Clip(why));
        }
    } else if (bak.exists) {
        Warning("Backup " + backup + " is unusable too: " + engine::Log::Clip(bak.error));
    }
    if (!record) {
        record = codec.make();
        Warning("Savefile " + path + " starts again from defaults");
    }
    if (!storage::ReplaceFile(path, codec.serialize(record.get()), why))
        Error("Exception while writing to savefile: " + path + ". E: " + why);
    return record;
}

// The pointer leads into a std::map node, so adding other entries does not invalidate it.
const SaveGameManager::Entry* SaveGameManager::Find(int id) const {
    auto it = _saveFiles.find(id);
    return it == _saveFiles.end() ? nullptr : &it->second;
}

void SaveGameManager::LogMissing(const std::string& typeName, int id) {
    engine::Log::Error("No save file of type {} found with id {}", typeName, id);
}

bool SaveGameManager::SaveGame(int id) {
    const Entry* e = Find(id);
    if (!e) {
        engine::Log::Error("Unable to find save file with ID {} for saving", id);
        return false;
    }
    // Serializing to memory first means a throw leaves the file on disk untouched.
    std::string text;
    try {
        text = e->codec->serialize(e->file.obj.get());
    } catch (const std::exception& ex) {
        engine::Log::Error("Exception while serializing savefile with id: {}. e: {}", id, ex.what());
        return false;
    }
    const std::string path = _saveFileDirectory + e->file.fileName;
    std::string why;
    if (!storage::ReplaceFile(path, text, why)) {
        Error("Exception while writing to savefile: " + path + ". E: " + why);
        return false;
    }
    return true;
}

std::optional<std::string> SaveGameManager::ReadFile(const std::string& path, std::string* error) {
    storage::ReadResult r = storage::ReadWholeFile(path);
    // On success the error text is left as it was, so callers must judge by the optional.
    if (r.ok) return std::move(r.text);
    if (error) *error = r.exists ? r.error : "no such file: " + path;
    return std::nullopt;
}

bool SaveGameManager::WriteFile(const std::string& content, const std::string& path, std::string* error) {
    std::string why;
    const bool ok = storage::ReplaceFile(path, content, why);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace OrvaneRumblow::LocalSaveGameBlock
