// Restoring one stored folder of a gathered container whose record has been read and
// whose stored path is confined below the destination: the folder, with every
// missing folder above it, and its compression and file-system encryption.
#pragma once

#include <string>

#include "decrypt/output_volume.h"
#include "decrypt/stored_record.h"

namespace decrypt {

enum class FolderOutcome {
    Next,  // restored, or passed over with its Error line
    Stop,  // the container cannot go on: the Error line is logged
};

// A folder record may come before the record of the folder that holds it, so the
// whole chain of folders is made. A file that stands where the folder belongs costs
// that folder only and is left as it is. `volumes` keeps the volumes asked for the
// container's records.
FolderOutcome RestoreFolder(const StoredRecord& record, const std::wstring& destination, OutputVolumes& volumes);

}  // namespace decrypt
