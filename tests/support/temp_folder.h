// A temporary folder for one test, removed afterwards; optionally the
// current folder while it lives, as the game folder is for the engine.
#pragma once

#include <string>

class TempFolder {
public:
    explicit TempFolder(bool makeCurrent = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    // Writes a file below the folder (relative path with "/"), making its folders.
    void write(const std::string& relative, const std::string& data) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string root;
    std::string previous;
};
