/*
 * Finds the folder for application data or documents, creates it with its parents if needed and
 * hands out its path in code page 932. Each lookup prefers an absolute path from the environment
 * and falls back to one below the home folder. Other folder numbers find nothing and fail, as does
 * a result that is not absolute.
 */
#include "host/win32/special_folders.h"

#include "host/win32/codepage.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Without a usable HOME the user database is asked; the result is empty when that has no entry
// either.
std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    struct passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

std::string dataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    return homeFolder() + "/.local/share";
}

// XDG_DOCUMENTS_DIR from the environment, else from user-dirs.dirs, where it
// reads XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path.
std::string documentsFolder()
{
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (documents != nullptr && documents[0] == '/')
        return documents;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dirsFile = (config != nullptr && config[0] == '/' ? std::string(config) : homeFolder() + "/.config")
                           + "/user-dirs.dirs";
    std::string found;
    if (FILE* file = std::fopen(dirsFile.c_str(), "r")) {
        char line[1024];
        // Includes the opening quote, so the value starts right behind it. sizeof counts the
        // terminator, hence the - 1 where the key is compared and skipped.
        const char key[] = "XDG_DOCUMENTS_DIR=\"";
        while (std::fgets(line, sizeof line, file) != nullptr) {
            if (std::strncmp(line, key, sizeof key - 1) != 0)
                continue;
            std::string value = line + sizeof key - 1;
            size_t quote = value.find('"');
            if (quote == std::string::npos)
                continue;
            value.resize(quote);
            // With "/home/u" as home, "$HOME/Texts" keeps "/Texts" from position 5 on and becomes
            // "/home/u/Texts".
            if (value.compare(0, 5, "$HOME") == 0)
                value = homeFolder() + value.substr(5);
            // The loop reads on, so the last usable line wins, as when a shell reads the file.
            if (!value.empty() && value[0] == '/')
                found = value;
        }
        std::fclose(file);
    }
    return found.empty() ? homeFolder() + "/Documents" : found;
}

int makeFolders(const std::string& path)
{
    // Starts at 1 to pass over the root slash, then makes each folder before the one inside it,
    // since mkdir creates a single level.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        struct stat info;
        if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0777) != 0)
            return 0;
        if (slash == std::string::npos)
            return 1;
    }
}

}  // namespace

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create)
{
    (void)owner;
    (void)create;
    if (path == nullptr)
        return FALSE;
    path[0] = '\0';
    std::string found;
    if (folder == CSIDL_APPDATA || folder == CSIDL_LOCAL_APPDATA || folder == CSIDL_COMMON_APPDATA)
        found = dataFolder();
    else if (folder == CSIDL_PERSONAL)
        found = documentsFolder();
    if (found.empty() || found[0] != '/')
        return FALSE;
    // A bare "/" is kept, so the path cannot become empty.
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    if (!makeFolders(found))
        return FALSE;
    // The caller's buffer must hold MAX_PATH bytes, the size the conversion is given.
    return hostUtf8ToCp932(found.c_str(), path, MAX_PATH) ? TRUE : FALSE;
}
