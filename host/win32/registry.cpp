/*
 * Keeps the registry in a text file that is read anew for each call that looks at keys or values.
 * Such a call takes the one lock, loads the file into a Store, searches it from the front and,
 * after a change, writes the whole Store back. Nothing is cached between calls: an opened key is
 * just a path, and the file decides what exists. The lock is a mutex, so it orders the threads of
 * this process.
 */
#include "host/win32/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// One opened key: the full path of the key, its root included ("HKLM\...").
struct HostRegistryKey {
    std::string path;
};

namespace {

// The file holds one record a line, fields split by tabs:
//   K <key path>
//   V <key path> <value name> <type> <data in hex>
// Key paths begin with their root ("HKLM" or "HKCU").
const size_t maxDataSize = 4096;
const long maxFileSize = 1 << 20;

struct Value {
    std::string key;
    std::string name;
    DWORD type;
    std::string data;
};

struct Store {
    std::vector<std::string> keys;
    std::vector<Value> values;
};

// Guards the store file and overridePath. A change holds it from load to save, otherwise two
// threads could load the same state and the later save would undo the earlier one.
std::mutex& storeLock()
{
    static std::mutex lock;
    return lock;
}

std::string& overridePath()
{
    static std::string path;
    return path;
}

// Call with storeLock held, since overridePath is read here. An XDG_CONFIG_HOME that is not
// absolute is passed over in favour of HOME.
std::string storePath()
{
    if (!overridePath().empty())
        return overridePath();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/vorlinde/registry";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/vorlinde/registry";
}

// Folds only A to Z, by adding 32 (65 for 'A' becomes 97 for 'a'), so the locale has no say. Other
// bytes must be equal.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = (unsigned char)a[i];
        unsigned char y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Names may hold any byte but the separators of the file.
bool usableName(const char* name)
{
    // A tab would shift the fields of a record, and a line break would end it early.
    for (const char* c = name; *c != '\0'; ++c)
        if (*c == '\t' || *c == '\n' || *c == '\r')
            return false;
    return true;
}

// saveStore writes lower case digits; upper case is read as well. -1 marks any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Refuses an odd number of digits or more than 4096 bytes. "4a6F" gives the bytes 0x4a and 0x6f.
// After a bad digit out may hold the bytes before it, so use it only when the result is true.
bool decodeHex(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0 || text.size() / 2 > maxDataSize)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back((char)(high * 16 + low));
    }
    return true;
}

// Keeps empty fields, which loadStore relies on when it counts them: a V record with an empty name
// and no data still splits into five. An empty line gives one empty field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A missing file is an empty store; lines that do not parse are dropped.
Store loadStore()
{
    Store store;
    FILE* file = std::fopen(storePath().c_str(), "rb");
    if (file == nullptr)
        return store;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && (long)text.size() < maxFileSize)
        text.append(chunk, got);
    std::fclose(file);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline.
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> fields = splitTabs(text.substr(start, end - start));
        start = end + 1;
        if (fields.size() == 2 && fields[0] == "K") {
            store.keys.push_back(fields[1]);
        } else if (fields.size() == 5 && fields[0] == "V") {
            // A type field that does not start with a number reads as 0, which is REG_NONE.
            Value value{fields[1], fields[2], (DWORD)std::strtoul(fields[3].c_str(), nullptr, 10), {}};
            if (decodeHex(fields[4], value.data))
                store.values.push_back(value);
        }
    }
    return store;
}

// Takes "/a/b" as "/a" and then "/a/b". The search starts at 1 to pass over the root slash, and
// the round that finds no further slash handles the whole path and ends the loop.
bool makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        struct stat info;
        if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0755) != 0)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Written whole to a temporary file that then replaces the store, so that a
// failed write never leaves half a store.
bool saveStore(const Store& store)
{
    const std::string path = storePath();
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    std::string text;
    for (const std::string& key : store.keys)
        text += "K\t" + key + "\n";
    static const char digits[] = "0123456789abcdef";
    for (const Value& value : store.values) {
        text += "V\t" + value.key + "\t" + value.name + "\t" + std::to_string(value.type) + "\t";
        // The bytes are taken as unsigned, because a negative char would index in front of digits.
        // 0x4f becomes '4' and 'f'.
        for (unsigned char byte : value.data) {
            text.push_back(digits[byte >> 4]);
            text.push_back(digits[byte & 15]);
        }
        text += "\n";
    }
    // Lies in the same folder as the store, so the rename stays within one file system and swaps
    // the file in one step.
    const std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Each call stands left of the &&, so it runs even after an earlier failure and the file is
    // closed in any case. The fsync comes before the rename, so that the store's name does not
    // lead to data that has not reached the disk.
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool keyExists(const Store& store, const std::string& path)
{
    for (const std::string& key : store.keys)
        if (sameName(key, path))
            return true;
    return false;
}

// The full path of subKey below key, or false for a key that is no root and
// no opened key, or a name that the file cannot hold.
bool fullPath(HKEY key, LPCSTR subKey, std::string& out)
{
    // The roots are compared first, because they are fixed numbers cast to pointers and must not
    // be dereferenced. Any other non-null key is taken to be one that was opened here and not yet
    // closed.
    if (key == HKEY_LOCAL_MACHINE)
        out = "HKLM";
    else if (key == HKEY_CURRENT_USER)
        out = "HKCU";
    else if (key != nullptr)
        out = key->path;
    else
        return false;
    // Both ways out in one: a null subKey means the key itself and gives true, an unusable name
    // gives false.
    if (subKey == nullptr || !usableName(subKey))
        return subKey == nullptr;
    // Empty parts ("a\\b", a leading or trailing backslash) are skipped.
    std::string part;
    // Under HKCU, "\Software\\App\" becomes "HKCU\Software\App". The terminator closes the last
    // part just as a backslash would.
    for (const char* c = subKey;; ++c) {
        if (*c == '\\' || *c == '\0') {
            if (!part.empty())
                out += "\\" + part;
            part.clear();
            if (*c == '\0')
                return true;
        } else {
            part.push_back(*c);
        }
    }
}

bool validKey(HKEY key)
{
    return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key != nullptr;
}

}  // namespace

// An empty path acts like null, since storePath takes an empty override for none.
void hostSetRegistryFile(const char* path)
{
    std::lock_guard<std::mutex> guard(storeLock());
    overridePath() = path != nullptr ? path : "";
}

// On success the caller owns the new handle and returns it through RegCloseKey; on failure *result
// is null.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path;
    if (!fullPath(key, subKey, path))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(storeLock());
    const Store store = loadStore();
    // A path without a backslash is a root, which exists without a record in the file.
    if (path.find('\\') != std::string::npos && !keyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    *result = new HostRegistryKey{path};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result,
                     LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string path;
    if (!fullPath(key, subKey, path))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(storeLock());
    Store store = loadStore();
    const bool existed = keyExists(store, path);
    // Only a missing key causes a write. In "HKCU\A\B" the backslash at 4 ends the bare root and
    // is passed over, the one at 6 adds "HKCU\A" if it is missing, and the full path is added
    // last. If the save fails, no handle is made.
    if (!existed) {
        // Every key on the way exists too, as on Windows.
        for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
            if (!keyExists(store, path.substr(0, slash)) && slash > 4)
                store.keys.push_back(path.substr(0, slash));
        store.keys.push_back(path);
        if (!saveStore(store))
            return ERROR_ACCESS_DENIED;
    }
    if (disposition != nullptr)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new HostRegistryKey{path};
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (!validKey(key) || (data != nullptr && size == nullptr))
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (!fullPath(key, nullptr, path))
        return ERROR_INVALID_HANDLE;
    // A null name and an empty one both mean the key's unnamed value.
    const std::string valueName = name != nullptr ? name : "";
    std::lock_guard<std::mutex> guard(storeLock());
    const Store store = loadStore();
    for (const Value& value : store.values) {
        if (!sameName(value.key, path) || !sameName(value.name, valueName))
            continue;
        // Set before the size is looked at, so the caller learns the type even with
        // ERROR_MORE_DATA.
        if (type != nullptr)
            *type = value.type;
        if (size == nullptr)
            return ERROR_SUCCESS;
        // Read before *size is overwritten with the stored size. With room for 4 bytes and 10
        // stored, *size becomes 10 and data is left untouched.
        const DWORD room = *size;
        *size = (DWORD)value.data.size();
        if (data == nullptr)
            return ERROR_SUCCESS;
        if (room < value.data.size())
            return ERROR_MORE_DATA;
        std::memcpy(data, value.data.data(), value.data.size());
        return ERROR_SUCCESS;
    }
    // A key that is gone ends here as well, just like a missing value.
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    const std::string valueName = name != nullptr ? name : "";
    if (!validKey(key) || !usableName(valueName.c_str()) || size > maxDataSize
        || (data == nullptr && size != 0))
        return ERROR_INVALID_PARAMETER;
    std::string path;
    if (!fullPath(key, nullptr, path))
        return ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(storeLock());
    Store store = loadStore();
    // A handle does not keep its key alive in the file, so the key is looked up again before a
    // value is stored under it.
    if (path.find('\\') != std::string::npos && !keyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    // data may be null when size is 0, and is not handed to std::string then.
    const std::string bytes = size != 0 ? std::string((const char*)data, size) : std::string();
    bool replaced = false;
    // Goes on after a match, so that repeated records in the file all get the new value. The name
    // keeps the spelling it was first stored with.
    for (Value& value : store.values) {
        if (sameName(value.key, path) && sameName(value.name, valueName)) {
            value.type = type;
            value.data = bytes;
            replaced = true;
        }
    }
    if (!replaced)
        store.values.push_back(Value{path, valueName, type, bytes});
    return saveStore(store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key)
{
    // The roots were never allocated, so closing them does nothing. Any other key is deleted and
    // must not be used or closed again.
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    if (key == nullptr)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
