// Normalised dial strings (at most 20 keypad characters) as the dial commands
// write them.
#pragma once

#include "win32/types.h"

class AtStream;
// Writes a normalised dial string to the stream in the OEM code page; at most
// 23 characters are taken.
void writeAnsiText(const WCHAR* text, AtStream& stream);
// Sees each normalised dial string before it is dialled; does nothing.
void dialStringHook(const WCHAR* text);
