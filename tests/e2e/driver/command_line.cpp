#include "command_line.h"

namespace e2e {

namespace {

bool NeedsQuotes(std::wstring_view argument)
{
    return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring_view::npos;
}

}  // namespace

std::wstring QuoteArgument(std::wstring_view argument)
{
    if (!NeedsQuotes(argument)) return std::wstring(argument);

    std::wstring quoted = L"\"";
    size_t pendingBackslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++pendingBackslashes;
            continue;
        }
        if (c == L'"') {
            // Backslashes before a quote are escapes: double them, then escape the quote.
            quoted.append(pendingBackslashes * 2 + 1, L'\\');
        } else {
            quoted.append(pendingBackslashes, L'\\');
        }
        pendingBackslashes = 0;
        quoted.push_back(c);
    }
    // Backslashes before the closing quote would escape it: double them.
    quoted.append(pendingBackslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring BuildCommandLine(std::wstring_view program, const std::vector<std::wstring>& arguments)
{
    // The program name is split by simpler rules (no escapes), so it is always quoted
    // and must not contain a quote itself, which no Windows path can.
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    for (const std::wstring& argument : arguments) {
        commandLine.push_back(L' ');
        commandLine += QuoteArgument(argument);
    }
    return commandLine;
}

}  // namespace e2e
