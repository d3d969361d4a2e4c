// One container while the decryption job reads it: the open handle, its name for the
// result lines, the header's facts, and how far into the file the reading has come,
// which bounds every length and size that a record states.
#pragma once

#include <cstdint>
#include <string>

#include "os/file_services.h"

namespace decrypt {

struct ContainerReading {
    os::FileHandle handle;  // read access, others may read; closed on every way out
    std::wstring path;
    std::wstring fileName;  // name and extension, for the result lines
    char kind = 0;          // 'Y' gathered, 'N' single-file
    int32_t fileCount = 0;  // the header's count of file records
    int64_t size = 0;       // bytes of the container when it was opened
    int64_t consumed = 0;   // bytes read or skipped so far
    // The container's mark of the web (os/zone_mark.h), empty when it has none; every
    // file restored from it gets the same mark.
    std::string zoneMark;
    // Its data may first have to come from a server or a cloud (os::ReadsMayWait):
    // the content is read off the window's thread.
    bool readsMayWait = false;

    int64_t BytesLeft() const { return size - consumed; }
};

}  // namespace decrypt
