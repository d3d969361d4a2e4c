// Sealed containers (".smkx") for the tests under Wine, made through the cipher's own
// sealed writer (cipher::SealedRun, ContainerWriter::ForSealedStream) from the same
// descriptions of stored files and folders as the tests' ".smk" writer
// (container_writer.h), with few derivation rounds and small chunks: a few hundred
// bytes already make several chunks. For tampering, the stored layout (an 80-byte
// header, then each chunk's enciphered bytes and its 16-byte tag) and a forger that
// seals chosen pieces of the plain stream under a container's own stream key, as only
// someone with the passphrase could.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cipher/container_writing.h"
#include "cipher/crypto_primitives.h"
#include "cipher/sealed_chunk_nonce.h"
#include "cipher/sealed_header.h"
#include "cipher/sealed_keys.h"
#include "cipher/sealed_run.h"
#include "cipher/stored_entry.h"
#include "container_writer.h"

namespace test_support {

// Collects what a writer gives it.
class StringSink : public cipher::SpanSink {
public:
    bool Write(const void* bytes, std::size_t length) override
    {
        data.append(static_cast<const char*>(bytes), length);
        return true;
    }
    std::string data;
};

inline std::span<const uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The plain stream of a sealed container: the facts, then the records as ".smk" has
// them, each span as it is.
class PlainRecords {
public:
    PlainRecords(char kind, int32_t fileCount, int64_t byteTotal)
    {
        m_ok = m_writer.WriteHeader(kind, fileCount, byteTotal);
    }

    void Entry(const WrittenEntry& entry, bool withContent)
    {
        cipher::StoredNames names;
        names.wide = entry.wide;
        names.path = entry.rawPath ? *entry.rawPath : ContainerWriter::Stored(entry.path, entry.wide);
        names.base = ContainerWriter::Stored(entry.base, entry.wide);
        cipher::SourceFacts facts;
        facts.folder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        facts.attributes = entry.attributes;
        facts.size = entry.size ? *entry.size : static_cast<int64_t>(entry.content.size());
        facts.accessTime = entry.accessTime;
        facts.writeTime = entry.writeTime;
        facts.creationTime = entry.creationTime;
        cipher::EntryHeader header = cipher::MakeEntryHeader(names, facts);
        m_ok = m_ok && m_writer.WriteRecord(header, names);
        if (withContent) {
            for (std::size_t at = 0; at < entry.content.size(); at += ContainerWriter::kChunk) {
                std::string chunk = entry.content.substr(at, ContainerWriter::kChunk);
                m_ok = m_ok && m_writer.WriteChunk(reinterpret_cast<uint8_t*>(chunk.data()),
                                                   static_cast<uint32_t>(chunk.size()));
            }
        }
        m_ends.push_back(m_sink.data.size());
    }

    bool Ok() const { return m_ok; }
    // Where each entry (its record and content) ends in the plain stream, in order.
    const std::vector<std::size_t>& EntryEnds() const { return m_ends; }
    const std::string& Bytes() const { return m_sink.data; }

private:
    StringSink m_sink;
    cipher::ContainerWriter m_writer = cipher::ContainerWriter::ForSealedStream(m_sink);
    std::vector<std::size_t> m_ends;
    bool m_ok = true;
};

// One run of sealed containers under one passphrase: every container it makes shares
// the run's salt, as those of one encryption run of the program do.
class SealedWriter {
public:
    static constexpr uint8_t kChunkExponent = 8;
    static constexpr std::size_t kChunkBytes = std::size_t(1) << kChunkExponent;
    static constexpr std::size_t kStoredChunkBytes = kChunkBytes + cipher::crypto::kGcmTagBytes;

    explicit SealedWriter(std::string passphraseUtf8) : m_passphrase(std::move(passphraseUtf8))
    {
        m_started = m_run.Start(BytesOf(m_passphrase),
                                cipher::SealedRunSettings::ForTests(cipher::kMinReadableIterations, kChunkExponent));
    }

    bool Started() const { return m_started; }

    // A container whose plain stream is `plain`; empty when the writer failed.
    std::string Seal(const std::string& plain) const
    {
        StringSink file;
        std::unique_ptr<cipher::SealedChunkSink> stream = m_run.BeginContainer(file);
        if (!stream || !stream->Write(plain.data(), plain.size()) || !stream->Finish()) return std::string();
        return file.data;
    }

    std::string Gathered(const std::vector<WrittenEntry>& files, const std::vector<WrittenEntry>& folders = {}) const
    {
        int64_t total = 0;
        for (const WrittenEntry& file : files) total += static_cast<int64_t>(file.content.size());
        PlainRecords records('Y', static_cast<int32_t>(files.size()), total);
        for (const WrittenEntry& file : files) records.Entry(file, true);
        for (const WrittenEntry& folder : folders) records.Entry(folder, false);
        return records.Ok() ? Seal(records.Bytes()) : std::string();
    }

    std::string Single(const WrittenEntry& file) const
    {
        PlainRecords records('N', 1, static_cast<int64_t>(file.content.size()));
        records.Entry(file, true);
        return records.Ok() ? Seal(records.Bytes()) : std::string();
    }

    // Where chunk `number` begins in a stored container.
    static std::size_t ChunkOffset(std::size_t number)
    {
        return cipher::kSealedHeaderBytes + number * kStoredChunkBytes;
    }

    // How many chunks a stored container holds.
    static std::size_t ChunkCount(const std::string& stored)
    {
        const std::size_t body = stored.size() - cipher::kSealedHeaderBytes;
        return (body + kStoredChunkBytes - 1) / kStoredChunkBytes;
    }

    const std::string& Passphrase() const { return m_passphrase; }

private:
    std::string m_passphrase;
    cipher::SealedRun m_run;
    bool m_started = false;
};

// Seals chosen pieces of a plain stream under the stream key of an existing
// container (its header is kept): chunks in any order, with any number and any
// last-chunk flag.
class ChunkForger {
public:
    struct Chunk {
        uint64_t number;
        bool last;
        std::size_t plainOffset;
        std::size_t plainLength;
    };

    ChunkForger(const std::string& container, const std::string& passphraseUtf8)
    {
        const auto bytes = BytesOf(container);
        cipher::SealedHeader header;
        if (cipher::ReadSealedHeaderFields(bytes, header) != cipher::SealedHeaderCheck::Recognised) return;
        cipher::crypto::Key256 runKey;
        cipher::ContainerKeys keys;
        if (!cipher::DeriveRunKey(BytesOf(passphraseUtf8), header.run, runKey)) return;
        if (!cipher::DeriveContainerKeys(runKey, bytes.first<cipher::kSealedFieldBytes>(), keys)) return;
        m_streamKey = keys.stream;
        m_header = container.substr(0, cipher::kSealedHeaderBytes);
        m_ready = true;
    }

    bool Ready() const { return m_ready; }

    std::string Container(const std::string& plain, const std::vector<Chunk>& chunks) const
    {
        cipher::crypto::Aes256Gcm aead(m_streamKey.Span());
        std::string stored = m_header;
        for (const Chunk& chunk : chunks) {
            const cipher::ChunkNonce nonce = cipher::SealedChunkNonce(chunk.number, chunk.last);
            std::vector<uint8_t> sealed(chunk.plainLength + cipher::crypto::kGcmTagBytes);
            const auto piece = BytesOf(plain).subspan(chunk.plainOffset, chunk.plainLength);
            if (!aead.Seal(nonce, {}, piece, sealed.data(),
                           std::span<uint8_t, cipher::crypto::kGcmTagBytes>(sealed.data() + chunk.plainLength,
                                                                            cipher::crypto::kGcmTagBytes))) {
                return std::string();
            }
            stored.append(reinterpret_cast<const char*>(sealed.data()), sealed.size());
        }
        return stored;
    }

private:
    cipher::crypto::Key256 m_streamKey;
    std::string m_header;
    bool m_ready = false;
};

}  // namespace test_support
