// vorlinde-script: compiles the readable text form of a scenario script into
// the compiled file the engine loads, and shows a compiled file in that form.
//
//   vorlinde-script compile in.txt out    text (UTF-8) -> compiled script
//   vorlinde-script disasm in             compiled script -> text on stdout
//
// The text form, one record per line:
//
//   GROUP CODE FIELD FIELD ...    a record; GROUP and CODE are numbers 0..65535
//   label NAME                    a label: group 0x10, code 0, payload NAME
//   # ...                         a comment, also after a record
//
// Numbers are decimal or 0x hexadecimal. The fields are laid one after the
// other into the payload:
//
//   u8:V  u16:V  u32:V            little-endian integers of 1, 2 or 4 bytes;
//   i8:V  i16:V  i32:V            any value of the signed or unsigned range fits
//                                 (u32:-1 is ff ff ff ff); the i forms are how the
//                                 disassembler shows signed fields
//   str:"テキスト"                text, written in CP932; no terminator is added.
//                                 \" is a quote, \\ a backslash, \xHH one raw
//                                 byte; any other backslash stays as it is, so
//                                 the message line break is written \n
//   bytes:0a0b0c                  raw bytes, two hexadecimal digits each
//
// A label NAME is one word without quotes; other names are written as
// 0x10 0 str:"...". A payload holds at most 4096 bytes. Payloads are stored
// rotated (game/script/script_scramble.h); group, code and lengths plain.
//
// The disassembler shows the fields of the known commands by type and the rest
// as bytes; its output compiles back to the same file. A script should carry
// its script number (0x50 20 u16:N) as its first record; compile warns when
// none is there.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/vorlinde-script/script_codec.h"
#include "tools/vorlinde-script/script_text.h"

namespace {

int readFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    bytes.clear();
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    int ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int writeFile(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return 0;
    int ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

int compile(const char* inPath, const char* outPath)
{
    std::vector<uint8_t> source;
    if (!readFile(inPath, source)) {
        std::fprintf(stderr, "%s: cannot read\n", inPath);
        return 1;
    }
    std::vector<ScriptToolRecord> records;
    std::vector<ScriptTextError> errors;
    compileScriptText(std::string(source.begin(), source.end()), records, errors);
    for (const ScriptTextError& error : errors) {
        if (error.line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", inPath, error.line, error.message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", inPath, error.message.c_str());
    }
    if (!errors.empty())
        return 1;
    int numbered = 0;
    for (const ScriptToolRecord& record : records)
        numbered |= record.group == 0x50 && record.code == 20;
    if (!numbered)
        std::fprintf(stderr, "%s: warning: no script number (0x50 20); the script takes the previous one's\n",
                     inPath);
    // A script's row of read-text marks has one bit for each of its first 4096 records.
    if (records.size() > 4096)
        std::fprintf(stderr, "%s: warning: %zu records; those past 4096 keep no read-text marks\n", inPath,
                     records.size());
    std::vector<uint8_t> image;
    if (!encodeScript(records, image) || !writeFile(outPath, image)) {
        std::fprintf(stderr, "%s: cannot write\n", outPath);
        return 1;
    }
    return 0;
}

int disassemble(const char* inPath)
{
    std::vector<uint8_t> image;
    if (!readFile(inPath, image)) {
        std::fprintf(stderr, "%s: cannot read\n", inPath);
        return 1;
    }
    std::vector<ScriptToolRecord> records;
    size_t used = 0;
    std::string error;
    if (!decodeScript(image, records, used, error)) {
        std::fprintf(stderr, "%s: %s\n", inPath, error.c_str());
        return 1;
    }
    if (used < image.size())
        std::fprintf(stderr, "%s: warning: %zu bytes after the last record\n", inPath, image.size() - used);
    std::fputs(disassembleScript(records).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "compile" && argc == 4)
        return compile(argv[2], argv[3]);
    if (command == "disasm" && argc == 3)
        return disassemble(argv[2]);
    std::fprintf(stderr, "usage: vorlinde-script compile in.txt out\n       vorlinde-script disasm in\n");
    return 2;
}
