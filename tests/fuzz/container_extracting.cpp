#include "container_extracting.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "cipher/buffer_cipher.h"
#include "cipher/code_page_932.h"
#include "cipher/container_writing.h"
#include "cipher/content_spans.h"
#include "cipher/entry_record.h"
#include "cipher/record_codec.h"
#include "smk/commands.h"
#include "smk/exit_status.h"
#include "smk/output_tree.h"
#include "smk/platform.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr char kKey[] = "FuzzKey9";
constexpr char kHeaderKey[] = "VornaKey";
// Records beyond this stay plain: the extract sees them as damage and stops.
constexpr int kMaxRecords = 64;

[[noreturn]] void BrokenPromise(const std::string& what)
{
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    std::abort();
}

void Expect(bool holds, const std::string& what)
{
    if (!holds) BrokenPromise(what);
}

// The stored container made of the plain bytes, and the content every file record
// that a reader accepts should come back with, by the path below the destination
// (the first record of a path wins: later ones find it there and are skipped).
struct StoredForm {
    std::vector<uint8_t> bytes;
    std::map<fs::path, std::string> expectedFiles;
};

void EncipherSpan(std::vector<uint8_t>& bytes, std::size_t offset, std::size_t length)
{
    if (length > 0) cipher::EncipherBuffer(bytes.data() + offset, static_cast<uint32_t>(length), kKey);
}

fs::path RelativePathOf(const std::u16string& relative)
{
    fs::path path;
    for (const std::u16string& part : smk::SplitRelative(relative)) path /= smk::PathFromUtf16(part);
    return path;
}

// Enciphers the records after the header span by span, as the reader deciphers them:
// the plain kind and file count decide where folder records begin and where a
// single-file container ends.
void EncipherRecords(const cipher::ContainerHeader& plain, StoredForm& form)
{
    std::vector<uint8_t>& bytes = form.bytes;
    const char kind = plain.Kind;
    const int32_t fileCount = plain.FileCount;
    int64_t filesLeft = fileCount > 0 ? fileCount : 0;
    std::size_t offset = cipher::kContainerHeaderBytes;
    for (int record = 0; record < kMaxRecords; ++record) {
        if (filesLeft == 0 && (kind != cipher::kGatheredKind || offset == bytes.size())) return;
        if (bytes.size() - offset < cipher::kEntryHeaderBytes) return;
        const cipher::RecordKind recordKind = filesLeft > 0 ? cipher::RecordKind::File : cipher::RecordKind::Folder;
        uint8_t headerBytes[cipher::kEntryHeaderBytes];
        std::memcpy(headerBytes, bytes.data() + offset, sizeof headerBytes);
        EncipherSpan(bytes, offset, sizeof headerBytes);
        offset += sizeof headerBytes;
        const cipher::EntryHeaderCheck check =
            cipher::CheckEntryHeader(headerBytes, recordKind, int64_t(bytes.size() - offset));
        if (check.refusal != cipher::RecordRefusal::None) return;
        const uint32_t pathBytes = check.header.PathBytes;
        const uint32_t baseBytes = check.header.BaseBytes;
        const int64_t size = check.header.Stat.Size;
        const cipher::ConfinedPath confined = cipher::ConfineStoredNames(
            check.header.WideNames == 1, std::span<const uint8_t>(bytes.data() + offset, pathBytes),
            std::span<const uint8_t>(bytes.data() + offset + pathBytes, baseBytes), kind, cipher::Cp932ToUtf16);
        EncipherSpan(bytes, offset, pathBytes);
        EncipherSpan(bytes, offset + pathBytes, baseBytes);
        offset += pathBytes + baseBytes;
        if (recordKind == cipher::RecordKind::Folder) continue;
        --filesLeft;
        if (confined.refusal == cipher::RecordRefusal::None) {
            form.expectedFiles.emplace(RelativePathOf(confined.relative),
                                       std::string(bytes.begin() + offset, bytes.begin() + offset + size));
        }
        for (uint64_t due = uint64_t(size); due > 0;) {
            const uint32_t length = cipher::NextChunkLength(due);
            EncipherSpan(bytes, offset, length);
            offset += length;
            due -= length;
        }
    }
}

// Takes the one header the writer writes.
struct HeaderBytes : cipher::SpanSink {
    uint8_t bytes[cipher::kContainerHeaderBytes] = {};
    bool Write(const void* data, std::size_t length) override
    {
        if (length != sizeof bytes) return false;
        std::memcpy(bytes, data, length);
        return true;
    }
};

// False when the plain header names a kind that no stored header can hold.
bool MakeStoredForm(const uint8_t* data, std::size_t size, StoredForm& form)
{
    if (size < cipher::kContainerHeaderBytes) return false;
    uint8_t plainHeader[cipher::kContainerHeaderBytes];
    std::memcpy(plainHeader, data, sizeof plainHeader);
    const cipher::ContainerHeader plain = cipher::DecodeContainerHeader(plainHeader);
    HeaderBytes storedHeader;
    if (!cipher::ContainerWriter(storedHeader, kKey, kHeaderKey)
             .WriteHeader(plain.Kind, plain.FileCount, plain.ByteTotal)) {
        return false;
    }
    form.bytes.assign(data, data + size);
    std::memcpy(form.bytes.data(), storedHeader.bytes, sizeof storedHeader.bytes);
    EncipherRecords(plain, form);
    return true;
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the extract left: below the destination only plain files and folders, every
// file one that an accepted record names, with that record's content.
void CheckDestination(const fs::path& destination, const StoredForm& form)
{
    for (auto it = fs::recursive_directory_iterator(destination); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status status = it->symlink_status();
        const fs::path relative = it->path().lexically_relative(destination);
        Expect(fs::is_regular_file(status) || fs::is_directory(status),
               "only plain files and folders are written: " + relative.string());
        if (!fs::is_regular_file(status)) continue;
        const auto expected = form.expectedFiles.find(relative);
        Expect(expected != form.expectedFiles.end(),
               "a restored file is named by an accepted record: " + relative.string());
        Expect(FileBytes(it->path()) == expected->second,
               "a restored file holds its record's content: " + relative.string());
    }
}

// A folder of its own for one run, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder() : m_path(fs::temp_directory_path() / ("smk-extract-fuzz-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

void ExtractContainerBytes(const uint8_t* data, std::size_t size)
{
    StoredForm form;
    if (!MakeStoredForm(data, size, form)) return;
    ScratchFolder scratch;
    const fs::path container = scratch.Path() / "input.smk";
    const fs::path destination = scratch.Path() / "out";
    {
        std::ofstream out(container, std::ios::binary);
        out.write(reinterpret_cast<const char*>(form.bytes.data()), std::streamsize(form.bytes.size()));
        Expect(bool(out), "the container is written to the scratch folder");
    }

    smk::Options options;
    options.command = smk::Command::Extract;
    options.quiet = true;
    options.destination = destination.string();
    options.operands = {container.string()};
    smk::Keys keys;
    keys.smkKey = kKey;
    keys.passphrase = kKey;
    const int status = smk::RunExtract(options, keys, kHeaderKey);
    // The header carries the key: the container opens, whatever its records hold.
    Expect(status == smk::kExitDone || status == smk::kExitPartly,
           "a container that opens ends with status 0 or 1, not " + std::to_string(status));

    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) left.push_back(entry.path());
    std::sort(left.begin(), left.end());
    Expect(left == std::vector<fs::path>{container, destination},
           "nothing is written beside the destination (temporaries included)");
    CheckDestination(destination, form);
}

}  // namespace fuzz
