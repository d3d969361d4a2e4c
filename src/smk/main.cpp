// smk: lists, tests, extracts and creates ".smk" containers from a command line.
#include <string>
#include <vector>

#include "smk/commands.h"

#ifdef _WIN32
#include "smk/utf_text.h"

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int at = 1; at < argc; ++at) {
        const std::wstring wide(argv[at]);
        arguments.push_back(smk::Utf16ToUtf8(std::u16string(wide.begin(), wide.end())));
    }
    return smk::RunTool(arguments);
}
#else
int main(int argc, char** argv)
{
    return smk::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
