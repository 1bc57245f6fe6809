// The rules of the save-as dialog's name: where the file goes and which
// names it takes. The folder is fixed; the name gets ".txt" appended.
#pragma once

#include <string>
#include <string_view>

// Characters no file name may hold: \ / : * ? " < > |, and an empty name.
bool validSaveAsName(std::u16string_view name);

// The most characters a name may have in `folder`: the folder, the
// backslash, the name and ".txt" together fit a path of MAX_PATH - 1
// characters, so the extension is always appended and the path always fits.
size_t saveAsNameLimit(std::u16string_view folder);

// folder \ name.txt, whatever the name already ends with; empty for a name
// that is invalid or longer than the limit.
std::u16string saveAsPath(std::u16string_view folder, std::u16string_view name);
