// The stored form of script payloads: each byte has its eight bits rotated left
// by one fixed amount. The loader turns them back; the script compiler in
// tools/vorlinde-script applies the rotation, so both take it from here.
#pragma once

#include <cstdint>

constexpr int scriptRotation = 3;

constexpr uint8_t scrambleScriptByte(uint8_t b)
{
    return (uint8_t)((b << scriptRotation) | (b >> (8 - scriptRotation)));
}

constexpr uint8_t unscrambleScriptByte(uint8_t b)
{
    return (uint8_t)((b >> scriptRotation) | (b << (8 - scriptRotation)));
}
