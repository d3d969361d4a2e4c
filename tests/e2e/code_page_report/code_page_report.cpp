// Writes the ANSI code page that Wine gives this program, in decimal, into the file
// named by its one argument. A scenario that starts a program under another locale
// starts this one the same way first, to prove that the locale took effect. The text
// is written beside the file and then moved into place, so that a reader never sees
// it half written.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) return 2;
    const std::wstring target = argv[1];
    const std::wstring partial = target + L".part";
    const std::string text = std::to_string(GetACP());
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const bool whole =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    if (!whole || !MoveFileW(partial.c_str(), target.c_str())) {
        DeleteFileW(partial.c_str());
        return 1;
    }
    return 0;
}
