// The readable text form of a compiled script, described at the top of main.cpp.
#pragma once

#include <string>
#include <vector>

#include "tools/vorlinde-script/script_codec.h"

struct ScriptTextError {
    int line;  // 1-based; 0 for the whole text
    std::string message;
};

// Turns the text (UTF-8) into records, texts converted to CP932. Every faulty
// line gives one error; the records are complete only when there is none.
void compileScriptText(const std::string& text, std::vector<ScriptToolRecord>& records,
                       std::vector<ScriptTextError>& errors);

// The text form of the records, which compiles back to the same bytes.
std::string disassembleScript(const std::vector<ScriptToolRecord>& records);
