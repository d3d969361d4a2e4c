#include "scan/online_only.h"

#include "os/stored_attributes.h"

namespace scan {

namespace {

OnlineOnlyFiles g_found;

}  // namespace

bool IsOnlineOnly(DWORD attributes)
{
    constexpr DWORD kDataElsewhere = os::kAttrOffline | os::kAttrRecallOnOpen | os::kAttrRecallOnDataAccess;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & kDataElsewhere) != 0;
}

OnlineOnlyFiles FoundOnlineOnly()
{
    return g_found;
}

void ForgetOnlineOnly()
{
    g_found = OnlineOnlyFiles{};
}

void NoteIfOnlineOnly(DWORD attributes, int64_t size)
{
    if (!IsOnlineOnly(attributes)) return;
    ++g_found.count;
    if (size > 0) g_found.bytes += size;
}

}  // namespace scan
