#include "decrypt/restore_file.h"

#include <cstring>

#include "app/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/content_spans.h"
#include "decrypt/decrypt_log.h"
#include "decrypt/output_volume.h"
#include "decrypt/restore_progress.h"
#include "decrypt/restored_times.h"
#include "dialogs/files/folder_chain.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

constexpr size_t kLongestPath = kPathCapacity - 1;

// The output of one record while it is written.
struct Output {
    std::wstring path;
    std::wstring name;
    files::FileHandle handle;
    bool created = false;           // this run created the file at `path`

    // Closes and deletes the file, but only one this run created.
    void Discard()
    {
        handle.Reset();
        if (created) files::RemoveFile(path.c_str());
        created = false;
    }
};

// Reads the next chunk of `want` bytes, deciphers it by itself, writes and flushes it.
bool CopyChunk(ContainerReading& container, Output& output, DWORD want)
{
    BYTE* buffer = theJobState->WorkBuffer;
    std::memset(buffer, 0, kWorkBufferSize);
    DWORD got = 0;
    if (!files::Read(container.handle.Get(), buffer, want, &got)) {
        dialogs::LogError(files::LastError(), container.fileName);
        return false;
    }
    container.consumed += got;
    if (got < want) {
        LogShortRead(container.fileName);
        return false;
    }
    cipher::DecipherBuffer(buffer, got, theJobState->CurrentKey);
    DWORD written = 0;
    if (!files::Write(output.handle.Get(), buffer, got, &written)) {
        dialogs::LogError(files::LastError(), output.name);
        return false;
    }
    if (written < got) {
        dialogs::LogShortWrite(output.name);
        return false;
    }
    if (!files::Flush(output.handle.Get())) {
        dialogs::LogError(files::LastError(), output.name);
        return false;
    }
    return true;
}

// The content in chunks of 1 MiB, each enciphered by itself when it was stored. An
// empty file makes one pass that moves nothing.
bool CopyContent(ContainerReading& container, Output& output, int64_t size, dialogs::BarSteps& steps)
{
    uint64_t due = static_cast<uint64_t>(size);
    do {
        const DWORD want = cipher::NextChunkLength(due);
        if (want > 0 && !CopyChunk(container, output, want)) return false;
        steps.Step();
        due -= want;
    } while (due > 0);
    return true;
}

// Compression on the open file, then (closed) the file system's encryption.
bool GiveBackStorageState(Output& output, DWORD attributes, const files::VolumeInfo& volume)
{
    if (WantsCompression(attributes, volume) && !files::SetCompression(output.handle.Get())) {
        dialogs::LogError(files::LastError(), output.name);
        return false;
    }
    output.handle.Reset();
    if (WantsEncryption(attributes, volume) && !files::EncryptInPlace(output.path.c_str())) {
        dialogs::LogError(files::LastError(), output.name);
        return false;
    }
    return true;
}

// Times first, the attributes last, so that a read-only file still gets its times.
void GiveBackTimesAndAttributes(const Output& output, const cipher::EntryHeader& header)
{
    switch (RestoreTimes(output.path, header.Stat)) {
    case TimesRestored::Set:
        break;
    case TimesRestored::Unusable:
        LogUnusableTimes(output.name);
        break;
    case TimesRestored::Failed:
        dialogs::LogWarning(files::LastError(), output.name);
        break;
    }
    if (!files::WriteAttributes(output.path.c_str(), header.Attributes)) {
        dialogs::LogWarning(files::LastError(), output.name);
    }
}

// A file that is not restored: its content is passed over.
FileOutcome PassOver(ContainerReading& container, const StoredRecord& record)
{
    return SkipContent(container, record.Size()) ? FileOutcome::Next : FileOutcome::Stop;
}

}  // namespace

std::wstring OutputPathOf(const std::wstring& destination, const StoredRecord& record)
{
    return destination + L"\\" + record.relative;
}

std::wstring OutputNameOf(const std::wstring& outputPath)
{
    const size_t cut = outputPath.find_last_of(L'\\');
    return cut == std::wstring::npos ? outputPath : outputPath.substr(cut + 1);
}

FileOutcome RestoreFile(ContainerReading& container, const StoredRecord& record, const std::wstring& destination)
{
    Output output;
    output.path = OutputPathOf(destination, record);
    output.name = OutputNameOf(output.path);
    if (output.path.size() > kLongestPath) {
        dialogs::LogError(ERROR_FILENAME_EXCED_RANGE, output.name);
        return PassOver(container, record);
    }
    files::CreateFolderChain(output.path.substr(0, output.path.find_last_of(L'\\')).c_str());
    files::VolumeInfo volume;
    if (!QueryOutputVolume(output.path, &volume)) {
        dialogs::LogError(files::LastError(), output.name);
        return FileOutcome::Stop;
    }
    dialogs::BarSteps steps = ShowRestoreProgress(theJobState->ActiveProgressDlg, output.path, record.Size(),
                                             CurrentFileNumber(), RunFileTotal());
    if (files::Exists(output.path.c_str())) {
        dialogs::LogSkip(output.name);
        return PassOver(container, record);
    }
    // A new file only: one that appeared since the look above is not replaced.
    output.handle = files::FileHandle(files::CreateForReadWrite(output.path.c_str(), files::IfExists::Fail));
    if (!output.handle.IsOpen()) {
        dialogs::LogError(files::LastError(), output.name);
        return PassOver(container, record);
    }
    output.created = true;
    if (!CopyContent(container, output, record.Size(), steps) ||
        !GiveBackStorageState(output, record.header.Attributes, volume)) {
        output.Discard();
        return FileOutcome::Stop;
    }
    dialogs::LogSuccess(output.name);
    GiveBackTimesAndAttributes(output, record.header);
    return FileOutcome::Next;
}

}  // namespace decrypt
