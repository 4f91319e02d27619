/*
 * Walks a Windows path component by component and builds the real path in resolved. A component
 * that exists as written is taken at once; otherwise the listing of its folder is searched for a
 * name that differs only in ASCII case. Listings sit in one shared cache behind a mutex and are
 * checked against the folder's modification time at each lookup. hostForgetParentListing drops one
 * outright, for a change that may be too quick to show in that time.
 */
#include "host/win32/path_resolver.h"

#include "host/win32/codepage.h"
#include "host/win32/drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct FolderListing {
    struct timespec modified;
    std::vector<std::string> names;
};

// Listings are kept per folder and re-read when the folder's modification
// time moves, so changes made behind host's back are seen as well.
class ListingCache {
public:
    // The first entry of the folder equal to name without regard to ASCII case.
    int find(const std::string& folder, const std::string& name, std::string* match)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const FolderListing* listing = current(folder);
        if (listing == nullptr)
            return 0;
        for (const std::string& entry : listing->names) {
            if (equalsNoCase(entry, name)) {
                *match = entry;
                return 1;
            }
        }
        return 0;
    }

    void forget(const std::string& folder)
    {
        std::lock_guard<std::mutex> lock(mutex);
        listings.erase(folder);
    }

private:
    // When this many folders are held, the whole cache is emptied before the next listing is
    // stored, which bounds its size without tracking use.
    static const size_t maxFolders = 256;

    static int equalsNoCase(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return 0;
        for (size_t i = 0; i < a.size(); ++i) {
            unsigned char x = (unsigned char)a[i];
            unsigned char y = (unsigned char)b[i];
            if (x >= 'A' && x <= 'Z')
                x = (unsigned char)(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = (unsigned char)(y - 'A' + 'a');
            if (x != y)
                return 0;
        }
        return 1;
    }

    // The caller must hold the mutex. The pointer leads into the map, so it is good only until the
    // map next changes. Null means that the folder is missing, is no folder or cannot be opened.
    const FolderListing* current(const std::string& folder)
    {
        // An empty folder stands for the current one, as for the first component of a relative
        // path.
        const char* osFolder = folder.empty() ? "." : folder.c_str();
        struct stat info;
        if (stat(osFolder, &info) != 0 || !S_ISDIR(info.st_mode))
            return nullptr;
        auto found = listings.find(folder);
        if (found != listings.end() && found->second.modified.tv_sec == info.st_mtim.tv_sec
            && found->second.modified.tv_nsec == info.st_mtim.tv_nsec)
            return &found->second;
        DIR* dir = opendir(osFolder);
        if (dir == nullptr)
            return nullptr;
        if (listings.size() >= maxFolders)
            listings.clear();
        FolderListing& listing = listings[folder];
        // This time was taken before the names are read, so a change made during the reading moves
        // the folder's time past it and the next lookup reads again.
        listing.modified = info.st_mtim;
        listing.names.clear();
        while (struct dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                listing.names.push_back(entry->d_name);
        }
        closedir(dir);
        // A fixed order, so that two names differing only in case resolve the same way each time.
        std::sort(listing.names.begin(), listing.names.end());
        return &listing;
    }

    std::mutex mutex;
    std::unordered_map<std::string, FolderListing> listings;
};

ListingCache& listingCache()
{
    static ListingCache cache;
    return cache;
}

int isSeparator(char c)
{
    return c == '/' || c == '\\';
}

int exists(const std::string& path)
{
    struct stat info;
    return stat(path.empty() ? "." : path.c_str(), &info) == 0;
}

}  // namespace

int hostResolvePath(const char* windowsPath, char* out, size_t outSize, int lastMayBeNew)
{
    if (windowsPath == nullptr || out == nullptr || outSize == 0)
        return 0;
    out[0] = '\0';
    // Converted first: the trail byte of a double-byte character may be 0x5C,
    // which must not be taken for a backslash.
    char utf8[4096];
    if (windowsPath[0] == '\0' || !hostCp932ToUtf8(windowsPath, utf8, sizeof utf8))
        return 0;
    const char* rest = utf8;
    std::string resolved;
    // With C mounted at "/mnt/c", "C:\Data" leaves "/mnt/c/" in resolved and "\Data" in rest.
    // Separators before a component are skipped below, so "C:Data" resolves alike.
    if (((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z')) && rest[1] == ':') {
        char mount[1024];
        if (!hostDriveMountPoint(rest[0], mount, sizeof mount))
            return 0;
        resolved = mount;
        // Trailing slashes go before one is added, so a mount point of "/" gives "/" and not "//".
        while (!resolved.empty() && resolved.back() == '/')
            resolved.pop_back();
        resolved += '/';
        rest += 2;
    } else if (isSeparator(rest[0])) {
        resolved = "/";
    }
    while (*rest != '\0') {
        while (isSeparator(*rest))
            ++rest;
        const char* end = rest;
        while (*end != '\0' && !isSeparator(*end))
            ++end;
        if (end == rest)
            break;
        std::string name(rest, (size_t)(end - rest));
        // Stays 1 when nothing but separators follows. In "a\new\" the component "new" is
        // therefore still the last one and may be missing, and the result ends without a slash.
        int last = 1;
        for (const char* after = end; *after != '\0'; ++after)
            last &= isSeparator(*after);
        std::string folder = resolved;
        // The cache knows folders without a trailing slash, except for the root itself.
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::string candidate = resolved + name;
        // The exact spelling wins over names that differ in case, and needs no listing. "." and
        // ".." are passed through, since listings leave them out.
        if (name != "." && name != ".." && !exists(candidate)) {
            std::string match;
            if (listingCache().find(folder, name, &match))
                candidate = resolved + match;
            else if (!(last && lastMayBeNew))
                return 0;
        }
        resolved = candidate;
        if (!last)
            resolved += '/';
        rest = end;
    }
    if (resolved.empty())
        resolved.push_back('.');
    // An equal size is refused too, because the terminator needs a byte. out is still the empty
    // string then.
    if (resolved.size() >= outSize)
        return 0;
    std::memcpy(out, resolved.c_str(), resolved.size() + 1);
    return 1;
}

// Spells the folder as hostResolvePath does, or the cached entry would not be found: "/a/b/" gives
// "/a", "/b" gives "/", and "b" gives the empty name of the current folder. resolvedPath must not
// be null.
void hostForgetParentListing(const char* resolvedPath)
{
    std::string path = resolvedPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        listingCache().forget("");
    else
        listingCache().forget(slash == 0 ? "/" : path.substr(0, slash));
}
