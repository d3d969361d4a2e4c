#include "decrypt/restore_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "decrypt/decrypt_log.h"
#include "decrypt/output_volume.h"
#include "decrypt/restore_progress.h"
#include "decrypt/restored_times.h"
#include "os/folder_chain.h"
#include "os/part_file.h"
#include "os/reachable_path.h"
#include "os/zone_mark.h"
#include "os/session_end.h"
#include "os/stored_attributes.h"
#include "dialogs/result_log.h"

namespace decrypt {

namespace {

constexpr size_t kLongestPath = kPathCapacity - 1;

// The output of one record while it is written: under its temporary name `part`
// until it is whole, then moved to `path`.
struct Output {
    std::wstring path;
    std::wstring name;
    std::wstring part;  // the temporary this run created; empty once moved or removed
    os::FileHandle handle;

    // Closes and deletes the temporary. One that stays is named with the system's
    // text, so no line claims it gone.
    void Discard()
    {
        handle.Reset();
        if (part.empty()) return;
        // The full path, as a person writes it: the user has to find and delete the
        // temporary by hand.
        if (!os::RemovePartFile(part)) dialogs::LogError(os::LastError(), os::PlainForm(part));
        part.clear();
    }
};

// The line of a content read that did not come whole: the system's error of a
// failed read (a sealed chunk that did not verify: the changed-or-damaged line), or
// the short-read line when the container ended early.
void LogContentVerdict(const ContainerReading& container, cipher::ContentVerdict verdict)
{
    if (verdict == cipher::ContentVerdict::SourceFailed) LogSourceFailure(container);
    if (verdict == cipher::ContentVerdict::EndedEarly) LogShortRead(container.fileName);
}

// Every chunk of a file's content verified before its bytes reached the temporary;
// the one file of a sealed single-file container waits, too, for the proof that the
// stream ends with it, before it takes its name.
bool WholeStreamVerified(ContainerReading& container)
{
    return !container.Sealed() || container.kind == cipher::kGatheredKind || StreamEndsWithRecords(container);
}

// Reads and deciphers the next chunk (the reader cuts the content where the writer
// did), then writes and flushes it. `length` receives its length, 0 for no content.
bool CopyChunk(ContainerReading& container, Output& output, uint32_t& length)
{
    BYTE* buffer = theJobState->WorkBuffer;
    container.source.answering = container.readsMayWait;
    const cipher::ContentVerdict verdict = container.Records().ReadChunk(buffer, length);
    container.source.answering = false;
    if (verdict != cipher::ContentVerdict::Chunk) {
        LogContentVerdict(container, verdict);
        return false;
    }
    if (length == 0) return true;
    DWORD written = 0;
    if (!os::Write(output.handle.Get(), buffer, length, &written)) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    if (written < length) {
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
bool CopyContent(ContainerReading& container, Output& output, dialogs::BarSteps& steps)
{
    do {
        uint32_t length = 0;
        if (!CopyChunk(container, output, length)) return false;
        steps.Step();
    } while (container.Records().ContentLeft() > 0);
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
    finish.times = open ? RestoreTimesOf(output.handle.Get(), header.Stat) : RestoreTimes(output.part, header.Stat);
    if (finish.times == TimesRestored::Failed) finish.timesError = os::LastError();
    const DWORD attributes = os::AttributesToRestore(header.Attributes);
    finish.attributesSet = open ? os::WriteAttributesOf(output.handle.Get(), attributes)
                                : os::WriteAttributes(output.part.c_str(), attributes);
    if (!finish.attributesSet) finish.attributesError = os::LastError();
    return finish;
}

void LogFinish(const Output& output, const Finish& finish)
{
    if (finish.times == TimesRestored::Unusable) LogUnusableTimes(output.name);
    if (finish.times == TimesRestored::Failed) dialogs::LogWarning(finish.timesError, output.name);
    if (!finish.attributesSet) dialogs::LogWarning(finish.attributesError, output.name);
}

// What finishing the temporary gave, for the lines that follow the success line.
struct Finished {
    Finish finish;
    bool marked = true;  // the mark of the web given, or none was due
    DWORD markError = 0;
};

// After the content: compression on the open file; the times and attributes on it
// too unless the file system's encryption or the mark of the web is due: both need
// the file closed and come before them (writing the mark would change the times,
// and a read-only file takes no mark). Otherwise the file stays open for its move
// into place.
bool FinishOutput(Output& output, const cipher::EntryHeader& header, const os::VolumeInfo& volume,
                  const std::string& zoneMark, Finished& finished)
{
    if (WantsCompression(header.Attributes, volume) && !os::SetCompression(output.handle.Get())) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    const bool encrypting = WantsEncryption(header.Attributes, volume);
    const bool marking = !zoneMark.empty();
    const bool byPath = encrypting || marking;
    if (!byPath) {
        finished.finish = GiveBackTimesAndAttributes(output, header);
        return true;
    }
    output.handle.Reset();
    if (encrypting && !os::EncryptInPlace(output.part.c_str())) {
        dialogs::LogError(os::LastError(), output.name);
        return false;
    }
    if (marking && !os::WriteZoneMark(output.part.c_str(), zoneMark)) {
        finished.marked = false;
        finished.markError = os::LastError();
    }
    finished.finish = GiveBackTimesAndAttributes(output, header);
    return true;
}

enum class Placing { Placed, NameTaken, Failed };

// The whole file takes its final name, through its handle while it is still open;
// a name that appeared meanwhile is left as it is, the temporary removed and the
// Skip line written.
Placing PlaceOutput(Output& output)
{
    const os::Placement placement = output.handle.IsOpen()
                                        ? os::PutOpenFileInPlace(output.handle.Get(), output.part, output.path)
                                        : os::PutInPlace(output.part, output.path);
    switch (placement) {
    case os::Placement::Placed:
        output.handle.Reset();
        output.part.clear();
        return Placing::Placed;
    case os::Placement::NameTaken:
        output.Discard();
        dialogs::LogSkip(output.name);
        return Placing::NameTaken;
    case os::Placement::Failed:
        break;
    }
    dialogs::LogError(os::LastError(), output.name);
    return Placing::Failed;
}

void LogRestored(const Output& output, const Finished& finished)
{
    dialogs::LogSuccess(output.name);
    LogFinish(output, finished.finish);
    if (!finished.marked) dialogs::LogWarning(finished.markError, output.name);
}

enum class Creation { Created, SomethingThere, Failed };

// Names the files that stood under a temporary's name and stay; a file this run
// restored there itself (a container holding "a.vkpart" and then "a") is no leftover.
void LogKeptLeftovers(const std::vector<std::wstring>& kept, const FileRecordsState& state)
{
    std::vector<std::wstring> others;
    for (const std::wstring& path : kept) {
        if (!state.names.Placed(os::PlainForm(path))) others.push_back(path);
    }
    dialogs::LogKeptLeftovers(others);
}

// Something (file or folder) at the output path is for the Skip line; the folder's
// names are listed once for all its files (os/folder_names.h). Otherwise the
// output is created under its temporary name (os/part_file.h), so that a run that
// ends in the middle leaves no torn file under the final name; the create's error
// (left in the last error) is for the Error line.
Creation CreateOutput(Output& output, const std::wstring& folder, FileRecordsState& state, bool chainMade)
{
    if (state.names.Taken(output.path)) return Creation::SomethingThere;
    std::vector<std::wstring> kept;
    output.handle = os::FileHandle(os::CreatePartFile(output.path, os::PartAccess::ReadWrite, &output.part, &kept));
    if (!output.handle.IsOpen() && !chainMade && os::LastError() == ERROR_PATH_NOT_FOUND) {
        os::CreateFolderChain(folder.c_str());
        output.handle = os::FileHandle(os::CreatePartFile(output.path, os::PartAccess::ReadWrite, &output.part, &kept));
    }
    const DWORD error = os::LastError();
    LogKeptLeftovers(kept, state);
    SetLastError(error);
    if (output.handle.IsOpen()) {
        state.folderMade = folder;
        return Creation::Created;
    }
    return Creation::Failed;
}

// A file that is not restored: its content is passed over.
FileOutcome PassOver(ContainerReading& container)
{
    return PassOverContent(container) ? FileOutcome::Next : FileOutcome::Stop;
}

}  // namespace

bool PassOverContent(ContainerReading& container)
{
    const cipher::ContentVerdict verdict = container.Records().SkipContent();
    LogContentVerdict(container, verdict);
    return verdict == cipher::ContentVerdict::Chunk;
}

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
        return PassOver(container);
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
        return PassOver(container);
    case Creation::Failed:
        dialogs::LogError(os::LastError(), output.name);
        state.volumes.Forget();
        return PassOver(container);
    }
    Finished finished;
    // The file is not whole until it is finished: an end of the session removes it.
    const os::UndoAtSessionEnd undo([&output] { output.Discard(); });
    if (!CopyContent(container, output, steps) || !WholeStreamVerified(container) ||
        !FinishOutput(output, record.header, volume, container.zoneMark, finished)) {
        output.Discard();
        return FileOutcome::Stop;
    }
    switch (PlaceOutput(output)) {
    case Placing::Placed:
        state.names.Note(output.path);
        LogRestored(output, finished);
        return FileOutcome::Next;
    case Placing::NameTaken:
        return FileOutcome::Next;
    case Placing::Failed:
        break;
    }
    output.Discard();
    return FileOutcome::Stop;
}

}  // namespace decrypt
