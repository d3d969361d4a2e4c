// The floor of the encryption benchmark: only the work that no encryption of the same
// inputs can avoid, under the same Wine, on the same tmpfs files, in the same run.
//
//     encrypt_floor.exe big <file> <output>
//         1 MiB chunks: read, combine with a key-stream-sized block by exclusive or,
//         write, flush the output (the program flushes after every chunk too)
//     encrypt_floor.exe small <folder> <output>
//         the folder's files listed, then per file: open, read, combine, write into
//         the one output, close
//
// Prints "floor=<seconds>" from its first file call to the output's close.
#include <windows.h>

#include <string>
#include <vector>

#include "floor_work.h"

namespace {

using floor_work::Buffers;

bool Small(std::wstring folder, const wchar_t* output, Buffers& buffers)
{
    if (folder.back() != L'\\') folder += L'\\';
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((folder + L"*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) return false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(folder + found.cFileName);
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    HANDLE target = floor_work::OpenOutput(output);
    if (target == INVALID_HANDLE_VALUE) return false;
    for (const std::wstring& name : names) {
        HANDLE source = floor_work::OpenInput(name.c_str());
        if (source == INVALID_HANDLE_VALUE) return false;
        DWORD got = 0;
        const bool moved = floor_work::MoveCombined(source, target, buffers, floor_work::kChunk, &got);
        CloseHandle(source);
        if (!moved) return false;
    }
    CloseHandle(target);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: encrypt_floor.exe big|small <input> <output>\n");
        return 2;
    }
    Buffers buffers;
    const std::wstring mode = argv[1];
    const int result = floor_work::TimedAndPrinted("encrypt_floor", [&] {
        return mode == L"big" ? floor_work::ChunksFlushed(argv[2], argv[3], buffers) : Small(argv[2], argv[3], buffers);
    });
    DeleteFileW(argv[3]);
    return result;
}
