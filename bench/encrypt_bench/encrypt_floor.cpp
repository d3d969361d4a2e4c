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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kChunk = 1048576;

void Combine(std::vector<uint8_t>& chunk, const std::vector<uint8_t>& stream, DWORD length)
{
    for (DWORD k = 0; k < length; ++k) chunk[k] ^= stream[k];
}

HANDLE OpenOutput(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Big(const wchar_t* input, const wchar_t* output, std::vector<uint8_t>& chunk, const std::vector<uint8_t>& stream)
{
    HANDLE source = CreateFileW(input, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    HANDLE target = OpenOutput(output);
    if (source == INVALID_HANDLE_VALUE || target == INVALID_HANDLE_VALUE) return false;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, chunk.data(), kChunk, &got, nullptr)) return false;
        if (got == 0) break;
        Combine(chunk, stream, got);
        DWORD written = 0;
        if (!WriteFile(target, chunk.data(), got, &written, nullptr) || written != got) return false;
        if (!FlushFileBuffers(target)) return false;
    }
    CloseHandle(source);
    CloseHandle(target);
    return true;
}

bool Small(std::wstring folder, const wchar_t* output, std::vector<uint8_t>& chunk, const std::vector<uint8_t>& stream)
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
    HANDLE target = OpenOutput(output);
    if (target == INVALID_HANDLE_VALUE) return false;
    for (const std::wstring& name : names) {
        HANDLE source = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (source == INVALID_HANDLE_VALUE) return false;
        DWORD got = 0;
        const BOOL read = ReadFile(source, chunk.data(), kChunk, &got, nullptr);
        CloseHandle(source);
        if (!read) return false;
        Combine(chunk, stream, got);
        DWORD written = 0;
        if (!WriteFile(target, chunk.data(), got, &written, nullptr) || written != got) return false;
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
    std::vector<uint8_t> chunk(kChunk);
    std::vector<uint8_t> stream(kChunk);
    for (DWORD k = 0; k < kChunk; ++k) stream[k] = uint8_t(k * 131 + 7);
    const std::wstring mode = argv[1];
    const auto start = std::chrono::steady_clock::now();
    const bool done = mode == L"big" ? Big(argv[2], argv[3], chunk, stream) : Small(argv[2], argv[3], chunk, stream);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    DeleteFileW(argv[3]);
    if (!done) {
        std::fprintf(stderr, "encrypt_floor: failed (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("floor=%.3f\n", seconds);
    return 0;
}
