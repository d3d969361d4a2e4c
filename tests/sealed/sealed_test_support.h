// What the sealed format's tests share: bytes from hex, memory sinks and sources, and a
// container made in memory under a passphrase with few rounds and small chunks (so that a
// few hundred bytes already make several chunks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/byte_source.h"
#include "cipher/container_writing.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_opening.h"
#include "cipher/sealed_run.h"

namespace sealed_test {

using Bytes = std::vector<uint8_t>;

inline Bytes FromHex(std::string_view hex)
{
    Bytes bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
        bytes.push_back(uint8_t(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
    }
    return bytes;
}

inline Bytes BytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Plain bytes that differ at every offset, so a moved or repeated piece shows.
inline Bytes Pattern(std::size_t length, uint32_t seed = 1)
{
    Bytes bytes(length);
    uint32_t value = seed;
    for (auto& byte : bytes) {
        value = value * 1664525u + 1013904223u;
        byte = uint8_t(value >> 24);
    }
    return bytes;
}

class MemorySink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        if (failAfterWrites == 0) return false;
        --failAfterWrites;
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), first, first + length);
        return true;
    }
    Bytes data;
    int failAfterWrites = 1 << 30;
};

// Gives its bytes in pieces of at most `piece` bytes (a file read gives what it has),
// and fails once `failAt` bytes have been given, when that is set.
class MemorySource : public cipher::ByteSource {
public:
    explicit MemorySource(Bytes bytes, std::size_t piece = SIZE_MAX) : m_bytes(std::move(bytes)), m_piece(piece) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        if (m_offset >= failAt) return -1;
        const std::size_t take = std::min({length, m_piece, m_bytes.size() - m_offset, failAt - m_offset});
        if (take > 0) std::memcpy(bytes, m_bytes.data() + m_offset, take);
        m_offset += take;
        return std::ptrdiff_t(take);
    }
    std::size_t failAt = SIZE_MAX;

private:
    Bytes m_bytes;
    std::size_t m_piece;
    std::size_t m_offset = 0;
};

inline constexpr uint32_t kTestIterations = cipher::kMinReadableIterations;
inline constexpr uint8_t kTestChunkExponent = cipher::kMinChunkExponent;
inline constexpr std::size_t kTestChunkBytes = std::size_t(1) << kTestChunkExponent;
inline constexpr std::size_t kTestStoredChunkBytes = kTestChunkBytes + 16;

inline cipher::SealedRunSettings TestSettings()
{
    return cipher::SealedRunSettings::ForTests(kTestIterations, kTestChunkExponent);
}

// A whole container of `plain` from a started run, written in pieces of `piece` bytes.
inline Bytes SealWith(const cipher::SealedRun& run, const Bytes& plain, std::size_t piece = 97)
{
    MemorySink sink;
    auto stream = run.BeginContainer(sink);
    if (!stream) return {};
    for (std::size_t offset = 0; offset < plain.size(); offset += piece) {
        if (!stream->Write(plain.data() + offset, std::min(piece, plain.size() - offset))) return {};
    }
    if (!stream->Finish()) return {};
    return sink.data;
}

// What reading a container back gave: the verdict of its opening, the plain bytes given
// out, and how the stream ended.
struct ReadBack {
    cipher::SealedOpenVerdict verdict = cipher::SealedOpenVerdict::NotSealed;
    Bytes plain;
    bool ended = false;  // Read returned 0 after the last chunk
    cipher::SealedStreamFault fault = cipher::SealedStreamFault::None;
};

// Opens `stored` through `keys` and reads its stream to the end or the first fault, in
// reads of `piece` bytes.
inline ReadBack ReadAll(const Bytes& stored, cipher::RunKeySource& keys, std::size_t piece = 61)
{
    ReadBack result;
    MemorySource source(stored, 113);
    cipher::SealedOpening opening = cipher::OpenSealedContainer(source, keys);
    result.verdict = opening.verdict;
    if (!opening.stream) return result;
    Bytes buffer(piece);
    for (;;) {
        const std::ptrdiff_t got = opening.stream->Read(buffer.data(), buffer.size());
        if (got <= 0) {
            result.ended = got == 0;
            break;
        }
        result.plain.insert(result.plain.end(), buffer.begin(), buffer.begin() + got);
    }
    result.fault = opening.stream->Fault();
    return result;
}

inline ReadBack ReadAll(const Bytes& stored, std::string_view passphrase, std::size_t piece = 61)
{
    cipher::PassphraseKeyCache keys(BytesOf(passphrase));
    return ReadAll(stored, keys, piece);
}

}  // namespace sealed_test
