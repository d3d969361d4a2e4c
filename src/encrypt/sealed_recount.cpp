#include "encrypt/sealed_recount.h"

#include <cstddef>
#include <vector>

#include "cipher/byte_source.h"
#include "cipher/sealed_key_cache.h"
#include "cipher/sealed_opening.h"
#include "cipher/sealed_records.h"
#include "dialogs/result_log.h"
#include "encrypt/container_spans.h"
#include "encrypt/sealed_container.h"
#include "os/file_services.h"

namespace encrypt {

namespace {

constexpr std::size_t kCopyPieceBytes = 64 * 1024;

// The container file from its position on, read as a reader of the format asks.
class FileBytes final : public cipher::ByteSource {
public:
    explicit FileBytes(HANDLE file) : m_file(file) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        std::size_t got = 0;
        while (got < length) {
            DWORD moved = 0;
            const DWORD want = static_cast<DWORD>(length - got);
            if (!os::Read(m_file, static_cast<uint8_t*>(bytes) + got, want, &moved)) {
                m_error = os::LastError();
                return -1;
            }
            if (moved == 0) break;
            got += moved;
        }
        return static_cast<std::ptrdiff_t>(got);
    }
    DWORD Error() const { return m_error; }

private:
    HANDLE m_file;
    DWORD m_error = ERROR_SUCCESS;
};

// The run's own key for its own container: no second derivation.
class OwnRunKey final : public cipher::RunKeySource {
public:
    explicit OwnRunKey(const cipher::SealedRun& run) : m_run(run) {}
    bool RunKeyFor(const cipher::SealedRunParameters& run, cipher::crypto::Key256& runKey) override
    {
        return m_run.RunKeyFor(run, runKey);
    }

private:
    const cipher::SealedRun& m_run;
};

// The error of a read of `from` that failed: the file's own, or a chunk that did not
// verify.
DWORD ReadFailure(const FileBytes& file, cipher::SealedStreamFault fault)
{
    return fault == cipher::SealedStreamFault::ReadFailed && file.Error() != ERROR_SUCCESS ? file.Error()
                                                                                           : ERROR_FILE_CORRUPT;
}

}  // namespace

bool CopyWithFacts(const cipher::SealedRun& run, HANDLE from, HANDLE to, char kind, int32_t fileCount,
                   int64_t byteTotal, const std::wstring& subject)
{
    if (!os::SeekTo(from, 0)) {
        dialogs::LogError(os::LastError(), subject);
        return false;
    }
    FileBytes stored(from);
    OwnRunKey keys(run);
    cipher::SealedOpening opening = cipher::OpenSealedContainer(stored, keys);
    if (opening.verdict != cipher::SealedOpenVerdict::Opened) {
        const bool readFailed = opening.verdict == cipher::SealedOpenVerdict::ReadFailed;
        dialogs::LogError(readFailed ? stored.Error() : ERROR_FILE_CORRUPT, subject);
        return false;
    }
    cipher::SealedChunkSource& plain = *opening.stream;
    std::vector<uint8_t> piece(kCopyPieceBytes);
    // The facts as stored are passed over; the new ones take their place.
    if (plain.Read(piece.data(), cipher::kSealedFactsBytes) != static_cast<std::ptrdiff_t>(cipher::kSealedFactsBytes)) {
        dialogs::LogError(ReadFailure(stored, plain.Fault()), subject);
        return false;
    }
    SealedContainer copy;
    if (!copy.Begin(run, to, subject) || !WriteHeader(ContainerOut{to, &copy}, kind, fileCount, byteTotal, subject)) {
        return false;
    }
    for (;;) {
        const std::ptrdiff_t got = plain.Read(piece.data(), piece.size());
        if (got < 0) {
            dialogs::LogError(ReadFailure(stored, plain.Fault()), subject);
            return false;
        }
        // 0 only after the last chunk verified: the whole container was read.
        if (got == 0) break;
        if (!copy.Stream(subject).Write(piece.data(), static_cast<std::size_t>(got))) {
            if (!copy.FileFailed()) dialogs::LogError(ERROR_ENCRYPTION_FAILED, subject);
            return false;
        }
    }
    return copy.Finish(subject);
}

}  // namespace encrypt
