// What the floor programs of the encryption and restore benchmarks share: the chunk
// size, a stand-in key stream combined by exclusive or, the file calls they make the
// way the program makes them, and the timing and printing of their own work.
//
// A floor does only the work that no program handling the same files can avoid, under
// the same Wine, on the same tmpfs files, in the same run; the benchmark prints the
// program's time next to it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace floor_work {

constexpr DWORD kChunk = 1048576;

// A chunk buffer and a key-stream-sized block to combine it with.
struct Buffers {
    std::vector<uint8_t> chunk = std::vector<uint8_t>(kChunk);
    std::vector<uint8_t> stream = MakeStream();

    static std::vector<uint8_t> MakeStream()
    {
        std::vector<uint8_t> stream(kChunk);
        for (DWORD k = 0; k < kChunk; ++k) stream[k] = uint8_t(k * 131 + 7);
        return stream;
    }
};

inline void Combine(Buffers& buffers, DWORD length)
{
    for (DWORD k = 0; k < length; ++k) buffers.chunk[k] ^= buffers.stream[k];
}

inline HANDLE OpenInput(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// An output written the way the program writes its outputs: `disposition`
// CREATE_ALWAYS (a container) or CREATE_NEW (a restored file).
inline HANDLE OpenOutput(const wchar_t* path, DWORD disposition = CREATE_ALWAYS)
{
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads `length` bytes (fewer at the end of the file), combines and writes them.
// False on a failed call or a short write; `*got` receives the bytes read.
inline bool MoveCombined(HANDLE source, HANDLE target, Buffers& buffers, DWORD length, DWORD* got)
{
    *got = 0;
    if (!ReadFile(source, buffers.chunk.data(), length, got, nullptr)) return false;
    Combine(buffers, *got);
    DWORD written = 0;
    return WriteFile(target, buffers.chunk.data(), *got, &written, nullptr) && written == *got;
}

// 1 MiB chunks from `input` to `output`: read, combined, written, and the output
// flushed after every chunk (the program flushes after every chunk too).
inline bool ChunksFlushed(const wchar_t* input, const wchar_t* output, Buffers& buffers)
{
    HANDLE source = OpenInput(input);
    HANDLE target = OpenOutput(output);
    bool done = source != INVALID_HANDLE_VALUE && target != INVALID_HANDLE_VALUE;
    for (DWORD got = 0; done;) {
        done = MoveCombined(source, target, buffers, kChunk, &got);
        if (got == 0) break;
        done = done && FlushFileBuffers(target);
    }
    if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
    if (target != INVALID_HANDLE_VALUE) CloseHandle(target);
    return done;
}

// Runs `work` and prints "floor=<seconds>" of it; 1 with the error code when it failed.
template <typename Work> int TimedAndPrinted(const char* name, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    const bool done = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) {
        std::fprintf(stderr, "%s: failed (error %lu)\n", name, GetLastError());
        return 1;
    }
    std::printf("floor=%.3f\n", seconds);
    return 0;
}

}  // namespace floor_work
