/*
 * Gives a test a private directory that lives as long as the object: the constructor makes it, the
 * helpers read and write files inside it by bare name, and the destructor deletes the tree.
 */
#pragma once
// A fresh folder under the system temp folder, removed with everything in it at the end.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rumblow-test-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so the name is kept only after it succeeds; a
        // failure ends the whole test process.
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, since an
        // exception leaving a destructor would end the process.
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return _path; }
    [[nodiscard]] std::string File(const std::string& name) const { return _path + "/" + name; }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(File(name), std::ios::binary) << content;
    }
    [[nodiscard]] std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    [[nodiscard]] bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

private:
    std::string _path;
};

}  // namespace testing_support
