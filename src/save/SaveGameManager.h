#pragma once
// Holds the six save records for the life of the app, hands them out by id and writes one back
// when a caller asks. Nothing is saved automatically.
//
// Files are replaced crash-safely (see platform/storage/FileStore.h). A file that cannot be read
// or parsed is never overwritten: it is moved aside under "<name>.unreadable-<time>", and the
// record comes from the backup of the last good save, or from defaults, so the game stays
// playable.

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "common/GenericSingleton.h"
#include "save/SaveFile.h"

namespace OrvaneRumblow::LocalSaveGameBlock {

/// Asking for a registered record with the wrong type is a programming error.
class SaveFileTypeMismatch : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// How the manager makes, reads and writes one record type. Defined for the six records.
struct RecordCodec {
    std::type_index type = typeid(void);
    std::string typeName;
    std::shared_ptr<void> (*make)() = nullptr;
    /// Empty text on success, else the reason.
    std::string (*deserializeInto)(void* record, std::string_view text) = nullptr;
    std::string (*serialize)(const void* record) = nullptr;
};
template <class T>
const RecordCodec& CodecOf();

class SaveGameManager : public GenericSingleton<SaveGameManager> {
public:
    /// Loads the record from its file, or creates and writes a fresh one, and registers it.
    /// False when no record could be registered. An id registered before keeps its live record
    /// (a registered record stays the same object for the life of the app).
    template <class T>
    bool InitializeSaveFile(int id, SaveFile saveFile) {
        return Initialize(id, std::move(saveFile), CodecOf<T>());
    }

    /// The live record registered under the id, or null (logged).
    template <class T>
    std::shared_ptr<T> GetSavefile(int id) {
        const Entry* e = Find(id);
        if (!e) {
            LogMissing(CodecOf<T>().typeName, id);
            return nullptr;
        }
        if (e->codec->type != typeid(T))
            throw SaveFileTypeMismatch("save file " + std::to_string(id) + " holds " + e->codec->typeName + ", not " +
                                       CodecOf<T>().typeName);
        return std::static_pointer_cast<T>(e->file.obj);
    }

    /// Writes the registered record to its file; false (logged) when it was not written.
    bool SaveGame(int id);

    /// Parses a record; null (and the reason in `error`) when the text is not one.
    template <class T>
    static std::shared_ptr<T> DeserializeSaveFile(std::string_view json, std::string* error = nullptr) {
        const RecordCodec& c = CodecOf<T>();
        auto record = c.make();
        std::string why = c.deserializeInto(record.get(), json);
        if (error) *error = why;
        return why.empty() ? std::static_pointer_cast<T>(record) : nullptr;
    }
    template <class T>
    static std::string SerializeSaveFile(const T& record) {
        return CodecOf<T>().serialize(&record);
    }

    static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr);
    static bool WriteFile(const std::string& content, const std::string& path, std::string* error = nullptr);

    [[nodiscard]] const std::string& saveFileDirectory() const { return _saveFileDirectory; }

protected:
    void Initialize() override;

private:
    struct Entry {
        SaveFile file;
        const RecordCodec* codec = nullptr;
    };
    bool Initialize(int id, SaveFile saveFile, const RecordCodec& codec);
    /// The record to use after its file turned out unusable: from the backup, else defaults.
    std::shared_ptr<void> Recover(const std::string& path, const RecordCodec& codec);
    [[nodiscard]] const Entry* Find(int id) const;
    static void LogMissing(const std::string& typeName, int id);

    std::map<int, Entry> _saveFiles;
    std::string _saveFileDirectory;
};

}  // namespace OrvaneRumblow::LocalSaveGameBlock
