// The floor of the restore benchmark: only the work that no restoration of the same
// files can avoid, under the same Wine, on the same tmpfs files, in the same run.
//
//     decrypt_floor.exe big <container> <output file>
//         1 MiB chunks of the container: read, combine with a key-stream-sized block
//         by exclusive or, write, flush the output (the program flushes after every
//         chunk too); the output is deleted afterwards
//     decrypt_floor.exe small <container> <output folder> <count>
//         <count> files of 4 KiB, one after the other from the one container: read,
//         combine, create the file <output folder>\f<n>.dat as a new file, write, close;
//         the files stay for the script to remove
//
// Prints "floor=<seconds>" from its first file call to the last close.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "floor_work.h"

namespace {

using floor_work::Buffers;

constexpr DWORD kSmallFileBytes = 4096;

bool Small(const wchar_t* container, std::wstring folder, int count, Buffers& buffers)
{
    if (folder.back() != L'\\') folder += L'\\';
    HANDLE source = floor_work::OpenInput(container);
    if (source == INVALID_HANDLE_VALUE) return false;
    bool done = true;
    wchar_t name[32];
    for (int n = 0; done && n < count; ++n) {
        std::swprintf(name, sizeof name / sizeof name[0], L"f%05d.dat", n);
        HANDLE target = floor_work::OpenOutput((folder + name).c_str(), CREATE_NEW);
        if (target == INVALID_HANDLE_VALUE) {
            done = false;
            break;
        }
        DWORD got = 0;
        done = floor_work::MoveCombined(source, target, buffers, kSmallFileBytes, &got) && got == kSmallFileBytes;
        CloseHandle(target);
    }
    CloseHandle(source);
    return done;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (!(mode == L"big" && argc == 4) && !(mode == L"small" && argc == 5)) {
        std::fprintf(stderr, "usage: decrypt_floor.exe big <container> <output file>\n"
                             "       decrypt_floor.exe small <container> <output folder> <count>\n");
        return 2;
    }
    Buffers buffers;
    if (mode == L"big") {
        const int result = floor_work::TimedAndPrinted(
            "decrypt_floor", [&] { return floor_work::ChunksFlushed(argv[2], argv[3], buffers); });
        DeleteFileW(argv[3]);
        return result;
    }
    const int count = _wtoi(argv[4]);
    return floor_work::TimedAndPrinted("decrypt_floor", [&] { return Small(argv[2], argv[3], count, buffers); });
}
