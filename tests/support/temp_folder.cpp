/*
 * Makes a uniquely named folder under the system's temporary directory and removes it with its
 * contents on destruction. Relative names are resolved against root, while previous remembers the
 * folder to return to and stays empty if the current folder was not changed.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder(bool makeCurrent)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlinde-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    root = pattern;
    if (makeCurrent) {
        previous = std::filesystem::current_path().string();
        std::filesystem::current_path(root);
    }
}

TempFolder::~TempFolder()
{
    // Leave the folder before deleting it.
    if (!previous.empty())
        std::filesystem::current_path(previous);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

void TempFolder::write(const std::string& relative, const std::string& data) const
{
    std::filesystem::path file = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << data;
}

std::string TempFolder::read(const std::string& relative) const
{
    std::ifstream in(std::filesystem::path(root) / relative, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempFolder::exists(const std::string& relative) const
{
    return std::filesystem::exists(std::filesystem::path(root) / relative);
}
