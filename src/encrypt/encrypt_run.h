// The working values of one encryption run, shared by the job's steps and by the
// roll-back of a run that stops early.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cipher/sealed_run.h"
#include "os/file_services.h"
#include "os/folder_names.h"
#include "encrypt/container_spans.h"
#include "encrypt/output_naming.h"
#include "encrypt/sealed_container.h"

namespace encrypt {

struct EncryptRun {
    bool gathered = false;  // GatherIntoOne 'Y'
    OutputLayout layout = OutputLayout::BelowBase;

    os::FileHandle source;     // open while one file is read
    os::FileHandle container;  // gathered: the whole run; single-file: one file

    // A sealed run (JobState::SealedOutput 'Y'): its key, derived once, and the sealed
    // stream of the container open now. Null for ".smk".
    std::unique_ptr<cipher::SealedRun> sealedRun;
    SealedContainer sealedContainer;
    // Where the records of the open container go.
    ContainerOut Out() { return {container.Get(), sealedRun ? &sealedContainer : nullptr}; }
    // Gathered: the file the container is written to, a temporary beside GatherPath;
    // it takes GatherPath's place only when the run has completed, so a file the user
    // agreed to replace stays whole until then.
    std::wstring gatherWorkPath;
    std::wstring tempCopy;  // the copy of a locked source this run made, until deleted

    int handled = 0;  // plain files encrypted, skipped or warned about

    // Gathered container: the file entries written completely, and the sum of their
    // sizes, which the header states once the file loop has ended.
    int32_t entriesWritten = 0;
    int64_t bytesWritten = 0;
    // The container name shown in the folder entries' error lines: the OutputName of
    // the last file handled, else the container's own name.
    std::wstring lastOutputName;

    // Single-file mode: the temporary the current container is written to until it
    // is whole and takes its final name (os/part_file.h); empty between files.
    // CreatedContainers lists only containers already in place.
    std::wstring containerPart;
    // Single-file mode: the final name of the container being written, also when its
    // temporary could not be created, so that the roll-back looks at its folder.
    std::wstring containerDue;
    // Single-file mode: the names standing in the output folders, for the skip rule,
    // each folder listed once (os/folder_names.h).
    os::FolderNames outputNames;
    // Folders that did not exist before this run created them for its containers;
    // the roll-back removes only these (when empty), never a folder of the user's.
    std::vector<std::wstring> createdFolders;
};

}  // namespace encrypt
