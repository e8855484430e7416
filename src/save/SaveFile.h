#pragma once
// One saved record: the file's name inside the save folder and the live record object.

#include <memory>
#include <string>
#include <utility>

namespace OrvaneRumblow::LocalSaveGameBlock {

struct SaveFile {
    SaveFile() = default;
    SaveFile(std::string name, std::shared_ptr<void> record) : fileName(std::move(name)), obj(std::move(record)) {}

    std::string fileName;
    std::shared_ptr<void> obj;
};

}  // namespace OrvaneRumblow::LocalSaveGameBlock
