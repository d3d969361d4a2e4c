// Restoring one stored file whose record has been read and whose stored path is
// confined below the destination: its output path, folders, progress, the skip rule,
// its content chunk by chunk, compression, file-system encryption, the success line,
// its times and, last, its attributes.
#pragma once

#include <string>

#include "decrypt/container_reading.h"
#include "decrypt/output_volume.h"
#include "decrypt/stored_record.h"
#include "os/folder_names.h"

namespace decrypt {

// What the file records of one container share while they are restored.
struct FileRecordsState {
    OutputVolumes volumes;
    // The folder the last file of this container was created in: it exists, so the
    // next file for the same folder does not make its folder chain again. Should it
    // have gone meanwhile, the create says so and the chain is made after all.
    std::wstring folderMade;
    // The names standing in the folders written into, for the skip rule.
    os::FolderNames names;
};

enum class FileOutcome {
    Next,  // restored, skipped, or not creatable: its line is logged, the content passed
    Stop,  // the container cannot go on: the Error line is logged, this record's own
           // output (if this run created it) is deleted
};

// The output path of a confined record: `destination`, a backslash and the record's
// relative part.
std::wstring OutputPathOf(const std::wstring& destination, const StoredRecord& record);

// The name and extension of an output path, as the result lines name a file.
std::wstring OutputNameOf(const std::wstring& outputPath);

// Passes over what is left of the current file record's content. False with its
// Error line (or the short-read line) logged when the container cannot go on.
bool PassOverContent(ContainerReading& container);

// Restores the file of `record`, reading its content from `container`. An output
// that would not fit 259 characters is not cut to another name: it gets its Error
// line and the content is passed over. An existing file or folder is never touched:
// something at the output path is a Skip; otherwise the file is written under a
// temporary name and moved to the output path without replacing when it is whole
// (content, compression, encryption, the container's mark of the web, times and
// attributes). A name that appeared meanwhile keeps what it holds: the temporary is
// removed and the Skip line written. Only the temporary is ever deleted. Times,
// attributes or a mark that cannot be set give a Warning line; the file stays.
FileOutcome RestoreFile(ContainerReading& container, const StoredRecord& record, const std::wstring& destination,
                        FileRecordsState& state);

}  // namespace decrypt
