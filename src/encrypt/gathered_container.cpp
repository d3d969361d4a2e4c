#include "encrypt/gathered_container.h"

#include <optional>
#include <string>
#include <vector>

#include "cipher/container_records.h"
#include "dialogs/result_log.h"
#include "encrypt/container_spans.h"
#include "encrypt/encrypt_log.h"
#include "encrypt/encrypt_run.h"
#include "encrypt/sealed_recount.h"
#include "os/file_services.h"
#include "encrypt/choose_destination.h"
#include "os/part_file.h"
#include "os/reachable_path.h"
#include "os/temporary_record.h"
#include "os/path_split.h"
#include "state/job_state.h"

namespace encrypt {

namespace {

// The name the result lines give the container: the file name of GatherPath.
std::wstring ContainerName()
{
    return os::SplitIntoParts(theJobState->GatherPath).FileName();
}

// The temporary beside GatherPath (os/part_file.h). The file is created here, so the
// name is the run's own. A sealed container may have to be read back
// (sealed_recount.h), so it is opened for reading too.
os::FileHandle CreateWorkFile(std::wstring& workPath, os::PartAccess access)
{
    std::vector<std::wstring> keptLeftovers;
    os::FileHandle created(os::CreatePartFile(theJobState->GatherPath, access, &workPath, &keptLeftovers));
    dialogs::LogKeptLeftovers(keptLeftovers);
    return created;
}

// Moves the container's write position back to its first byte.
bool Rewind(HANDLE container, const std::wstring& name)
{
    if (os::SeekTo(container, 0)) return true;
    dialogs::LogError(os::LastError(), name);
    return false;
}

// The header written before the first file counted every plain file of the scan;
// a file skipped while writing (recycle bin, vanished) left no entry. The header is
// written again with the entries that are really there, so a reader finds the
// folder entries right behind the last file.
bool RestateAndFlush(EncryptRun& run, const std::wstring& name)
{
    const HANDLE container = run.container.Get();
    return Rewind(container, name) &&
           RestateHeader(container, cipher::kGatheredKind, run.entriesWritten, run.bytesWritten, name) &&
           FlushContainer(container, name);
}

// A sealed container: its last chunk sealed; when the facts written at its start (the
// scan's count and total) are not those of the records written, the container is
// copied into a new work file with the right facts, which takes the first one's place.
bool FinishSealed(EncryptRun& run, const std::wstring& name)
{
    if (!run.sealedContainer.Finish(name)) return false;
    if (run.entriesWritten == theJobState->PlainFileCount && run.bytesWritten == theJobState->PlainByteTotal) {
        return FlushContainer(run.container.Get(), name);
    }
    std::wstring copyPath;
    os::FileHandle copy = CreateWorkFile(copyPath, os::PartAccess::Write);
    if (!copy.IsOpen()) {
        dialogs::LogError(os::LastError(), name);
        return false;
    }
    const bool copied = CopyWithFacts(*run.sealedRun, run.container.Get(), copy.Get(), cipher::kGatheredKind,
                                      run.entriesWritten, run.bytesWritten, name) &&
                        FlushContainer(copy.Get(), name);
    // The first container is of no use either way; the copy is now the run's work file,
    // which a failure discards.
    run.container.Reset();
    const std::wstring first = run.gatherWorkPath;
    run.gatherWorkPath = copyPath;
    run.container = std::move(copy);
    // The run goes on, so this is no roll-back line: the temporary that stays is named
    // by its full path, for the user to delete.
    if (!os::RemovePartFile(first)) dialogs::LogError(os::LastError(), os::PlainForm(first));
    return copied;
}

// True when the file at GatherPath is the one the user agreed in the Save-As dialog to
// replace; a file that took its place since is someone else's and stays.
bool ReplacesConfirmedFile()
{
    const std::optional<os::FileIdentity> confirmed = ConfirmedReplacement();
    os::FileIdentity standing;
    return confirmed && os::IdentityOf(theJobState->GatherPath, &standing) && standing == *confirmed;
}

// The whole container takes the place of GatherPath, replacing only a confirmed file.
bool PutInPlace(EncryptRun& run, const std::wstring& name)
{
    run.container.Reset();
    const os::IfExists ifExists = ReplacesConfirmedFile() ? os::IfExists::Replace : os::IfExists::Fail;
    if (os::MoveFileTo(run.gatherWorkPath.c_str(), theJobState->GatherPath, ifExists)) {
        os::ForgetTemporary(run.gatherWorkPath);
        run.gatherWorkPath.clear();
        return true;
    }
    dialogs::LogError(os::LastError(), name);
    return false;
}

}  // namespace

bool OpenGatheredContainer(EncryptRun& run)
{
    const std::wstring name = ContainerName();
    run.lastOutputName = name;
    // A file of this name that the Save-As dialog agreed to replace stays as it is
    // until the new container is whole.
    const bool sealed = run.sealedRun != nullptr;
    run.container = CreateWorkFile(run.gatherWorkPath, sealed ? os::PartAccess::ReadWrite : os::PartAccess::Write);
    if (!run.container.IsOpen()) {
        dialogs::LogError(os::LastError(), name);
        return false;
    }
    if ((sealed && !run.sealedContainer.Begin(*run.sealedRun, run.container.Get(), name)) ||
        !WriteHeader(run.Out(), cipher::kGatheredKind, theJobState->PlainFileCount, theJobState->PlainByteTotal,
                     name)) {
        DiscardGatheredContainer(run);
        return false;
    }
    return true;
}

bool CompleteGatheredContainer(EncryptRun& run)
{
    const std::wstring name = ContainerName();
    const bool whole = run.sealedRun ? FinishSealed(run, name) : RestateAndFlush(run, name);
    if (whole && PutInPlace(run, name)) return true;
    DiscardGatheredContainer(run);
    return false;
}

void DiscardGatheredContainer(EncryptRun& run)
{
    run.sealedContainer.Drop();
    run.container.Reset();
    if (run.gatherWorkPath.empty()) return;
    const bool removed = os::RemovePartFile(run.gatherWorkPath);
    const DWORD error = os::LastError();
    const std::wstring path = run.gatherWorkPath;
    run.gatherWorkPath.clear();
    if (removed) {
        LogContainersRemoved();
    } else {
        LogContainersNotRemoved({{path, error}});
    }
}

}  // namespace encrypt
