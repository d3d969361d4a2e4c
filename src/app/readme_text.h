// The text of the read-me file that start-up writes beside the program once:
// sections in a fixed order, each opening with its heading line, separated by lines
// of 80 hyphen-minus characters, every line ended by "\r\n".
#pragma once

#include <string>

namespace app {

// The whole read-me as UTF-16 text. It holds only characters that code page 932
// (Shift-JIS) has, so that the file says exactly this.
std::wstring ReadmeText();

}  // namespace app
