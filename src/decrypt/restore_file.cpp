#include "decrypt/restore_file.h"

#include <cstring>

#include "state/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/content_spans.h"
#include "decrypt/decrypt_log.h"
#include "decrypt/output_volume.h"
#include "decrypt/restore_progress.h"
#include "decrypt/restored_times.h"
#include "os/folder_chain.h"
#include "os/session_end.h"
#include "os/stored_attributes.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

constexpr size_t kLongestPath = kPathCapacity - 1;

// The output of one record while it is written.
struct Output {
    std::wstring path;
    std::wstring name;
    os::FileHandle handle;
    bool created = false;  // this run created the file at `path`

    // Closes and deletes the file, but only one this run created.
    void Discard()
    {
        handle.Reset();
        if (created) os::RemoveFile(path.c_str());
        created = false;
    }
};

// Reads the next chunk of `want` bytes, deciphers it by itself, writes and flushes it.
bool CopyChunk(ContainerReading& container, Output& output, DWORD want)
{
    BYTE* buffer = theJobState->WorkBuffer;
    // Only the bytes this chunk uses: clearing the whole megabyte for every small
    // file would cost more than its own work.
    std::memset(buffer, 0, want);
    DWORD got = 0;
    const auto read = container.readsMayWait ? &os::ReadAnswering : &os::Read;
    if (!read(container.handle.Get(), buffer, want, &got)) {
        dialogs::LogError(os::LastError(), container.fileName);
        return false;
    }
    container.consumed += got;
    if (got < want) {
        LogShortRead(container.fileName);
        return false;
    }
    cipher::DecipherBuffer(buffer, got, theJobState->CurrentKey);
    DWORD written = 0;
    if (!os::Write(output.handle.Get(), buffer, got, &written)) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    if (written < got) {
        dialogs::LogShortWrite(output.name);
        return false;
    }
    if (!os::Flush(output.handle.Get())) {
        dialogs::LogError(os::LastError(), output.name);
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

// What putting the stored times and attributes on the output gave, for the lines
// that follow the success line.
struct Finish {
    TimesRestored times = TimesRestored::Set;
    DWORD timesError = 0;
    bool attributesSet = true;
    DWORD attributesError = 0;
};

// Times first, the attributes last, so that a read-only file still gets its times:
// on the open output when it stays open until then, else by its path. The sync
// client's bits are never given: the restored file holds all its content.
Finish GiveBackTimesAndAttributes(const Output& output, const cipher::EntryHeader& header)
{
    Finish finish;
    const bool open = output.handle.IsOpen();
    finish.times = open ? RestoreTimesOf(output.handle.Get(), header.Stat) : RestoreTimes(output.path, header.Stat);
    if (finish.times == TimesRestored::Failed) finish.timesError = os::LastError();
    const DWORD attributes = os::AttributesToRestore(header.Attributes);
    finish.attributesSet = open ? os::WriteAttributesOf(output.handle.Get(), attributes)
                                : os::WriteAttributes(output.path.c_str(), attributes);
    if (!finish.attributesSet) finish.attributesError = os::LastError();
    return finish;
}

void LogFinish(const Output& output, const Finish& finish)
{
    if (finish.times == TimesRestored::Unusable) LogUnusableTimes(output.name);
    if (finish.times == TimesRestored::Failed) dialogs::LogWarning(finish.timesError, output.name);
    if (!finish.attributesSet) dialogs::LogWarning(finish.attributesError, output.name);
}

// After the content: compression on the open file; the times and attributes on it
// too unless the file system's encryption is due, which needs the file closed and
// comes before them. Then the success line and the lines of the times and attributes.
bool FinishOutput(Output& output, const cipher::EntryHeader& header, const os::VolumeInfo& volume)
{
    if (WantsCompression(header.Attributes, volume) && !os::SetCompression(output.handle.Get())) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    const bool encrypting = WantsEncryption(header.Attributes, volume);
    Finish finish;
    if (!encrypting) finish = GiveBackTimesAndAttributes(output, header);
    output.handle.Reset();
    if (encrypting && !os::EncryptInPlace(output.path.c_str())) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    dialogs::LogSuccess(output.name);
    if (encrypting) finish = GiveBackTimesAndAttributes(output, header);
    LogFinish(output, finish);
    return true;
}

enum class Creation { Created, SomethingThere, Failed };

// The output as a new file; nothing that exists is replaced. Only when that fails
// is the path looked at: something there (file or folder) is for the Skip line, else
// the create's own error (left in the last error) is for the Error line.
Creation CreateOutput(Output& output, const std::wstring& folder, FileRecordsState& state, bool chainMade)
{
    output.handle = os::FileHandle(os::CreateForReadWrite(output.path.c_str(), os::IfExists::Fail));
    if (!output.handle.IsOpen() && !chainMade && os::LastError() == ERROR_PATH_NOT_FOUND) {
        os::CreateFolderChain(folder.c_str());
        output.handle = os::FileHandle(os::CreateForReadWrite(output.path.c_str(), os::IfExists::Fail));
    }
    if (output.handle.IsOpen()) {
        output.created = true;
        state.folderMade = folder;
        return Creation::Created;
    }
    const DWORD error = os::LastError();
    if (os::Exists(output.path.c_str())) return Creation::SomethingThere;
    SetLastError(error);
    return Creation::Failed;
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

FileOutcome RestoreFile(ContainerReading& container, const StoredRecord& record, const std::wstring& destination,
                        FileRecordsState& state)
{
    Output output;
    output.path = OutputPathOf(destination, record);
    output.name = OutputNameOf(output.path);
    if (output.path.size() > kLongestPath) {
        dialogs::LogError(ERROR_FILENAME_EXCED_RANGE, output.name);
        return PassOver(container, record);
    }
    const std::wstring folder = output.path.substr(0, output.path.find_last_of(L'\\'));
    const bool chainMade = folder != state.folderMade;
    if (chainMade) os::CreateFolderChain(folder.c_str());
    os::VolumeInfo volume;
    if (!state.volumes.Query(output.path, &volume)) {
        dialogs::LogError(os::LastError(), output.name);
        return FileOutcome::Stop;
    }
    dialogs::BarSteps steps = ShowRestoreProgress(theJobState->ActiveProgressDlg, output.path, record.Size(),
                                                  CurrentFileNumber(), RunFileTotal());
    switch (CreateOutput(output, folder, state, chainMade)) {
    case Creation::Created:
        break;
    case Creation::SomethingThere:
        dialogs::LogSkip(output.name);
        return PassOver(container, record);
    case Creation::Failed:
        dialogs::LogError(os::LastError(), output.name);
        state.volumes.Forget();
        return PassOver(container, record);
    }
    // The file is not whole until it is finished: an end of the session removes it.
    const os::UndoAtSessionEnd undo([&output] { output.Discard(); });
    if (!CopyContent(container, output, record.Size(), steps) || !FinishOutput(output, record.header, volume)) {
        output.Discard();
        return FileOutcome::Stop;
    }
    return FileOutcome::Next;
}

}  // namespace decrypt
