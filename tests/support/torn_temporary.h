// A temporary as a run that ended in the middle (a kill, a crash) leaves it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "os/part_file.h"

namespace test_support {

// Creates the temporary of `final` as a run does (recorded as the program's), writes
// `content` into it, gives it `attributes`, and leaves it: never placed or removed.
// Returns its path. Call os::TreatRecordedRunsAsEnded() afterwards for a leftover of a
// run that ended; without it the file is a temporary of a run still going.
inline std::wstring LeaveTornTemporary(const std::wstring& final, const std::string& content,
                                       DWORD attributes = FILE_ATTRIBUTE_ARCHIVE)
{
    std::wstring part;
    std::vector<std::wstring> kept;
    os::FileHandle created(os::CreatePartFile(final, os::PartAccess::ReadWrite, &part, &kept));
    DWORD written = 0;
    os::Write(created.Get(), content.data(), static_cast<DWORD>(content.size()), &written);
    os::WriteAttributesOf(created.Get(), attributes);
    return part;
}

}  // namespace test_support
