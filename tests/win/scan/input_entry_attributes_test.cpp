// The attributes the scan records for an entry, as a container will store them: the
// file's or folder's own, without the bits a sync client keeps on what it manages
// (added here through the seam, as the local file system cannot set them), and the
// mark of "unknown" for attributes that cannot be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "state/input_entry.h"
#include "scan/input_entry_fill.h"
#include "os/file_fault_seam.h"
#include "scratch_folder.h"
#include "sync_client_attributes.h"

using os::Fault;
using os::Op;
using test_support::kAllSyncBits;
using test_support::kSyncOffline;
using test_support::kSyncPinned;
using test_support::kSyncRecallOnDataAccess;
using test_support::kSyncRecallOnOpen;
using test_support::kSyncUnpinned;
using test_support::ScratchFolder;

TEST(InputEntryAttributes, SyncClientBitsAreLeftOutAndEverythingElseIsKept)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"cloud.txt", "c");
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    const std::wstring folder = scratch.MakeFolder(L"cloud-folder");
    const scan::BaseFolder base = scan::MakeBaseFolder(file.c_str());
    struct Case {
        const char* what;
        std::wstring path;
        DWORD added;
    };
    const Case cases[] = {
        {"offline file", file, kSyncOffline},
        {"recall on open", file, kSyncRecallOnOpen},
        {"pinned", file, kSyncPinned},
        {"unpinned", file, kSyncUnpinned},
        {"recall on data access", file, kSyncRecallOnDataAccess},
        {"all on a file", file, kAllSyncBits},
        {"all on a folder", folder, kAllSyncBits},
        {"none", file, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD own = GetFileAttributesW(c.path.c_str());
        ASSERT_NE(own, INVALID_FILE_ATTRIBUTES);
        os::FaultGuard guard;
        const size_t fault = guard.Add(Fault::Attributes(c.added));
        state::InputEntry entry{};

        scan::FillInputEntry(entry, c.path, base);

        EXPECT_GE(guard.TimesFired(fault), 1);
        EXPECT_EQ(entry.Header.Attributes, own);
    }
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(InputEntryAttributes, UnreadableAttributesAreStoredAsUnknown)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"hidden-from-us.txt", "h");
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::ReadAttributes, ERROR_ACCESS_DENIED));
    state::InputEntry entry{};

    scan::FillInputEntry(entry, file, scan::MakeBaseFolder(file.c_str()));

    EXPECT_EQ(entry.Header.Attributes, INVALID_FILE_ATTRIBUTES);
}
