// The one shared record of a program run. Start-up allocates it zero-filled; every
// subsystem reads and writes its fields directly through theJobState.
#pragma once

#include <windows.h>

#include <cstdint>

#include "cipher/passphrase_rules.h"
#include "state/limits.h"

class CStringArray;
namespace dialogs {
class RunProgress;
}
namespace state {
struct InputEntry;
}

inline constexpr UINT WM_RUNJOBS = WM_USER + 3;
inline constexpr DWORD kWorkBufferSize = 1048576;

struct JobState {
    BYTE* WorkBuffer;      // 1 MiB scratch buffer for file content and the read-me text
    char CurrentKey[128];  // narrow key of the running job
    // The sealed format's passphrase of the running job: its UTF-8 bytes as typed
    // (cipher/passphrase_rules.h), NUL-terminated; empty when the typed key is no
    // passphrase.
    char Passphrase[cipher::kMaxPassphraseBytes + 1];
    char SealedOutput;         // 'Y' when this run makes sealed containers
    char HeaderKey[32];        // narrow key of every container header
    char TitleText[64];        // narrow program title
    BYTE KeyEntryArea[16384];  // key dialogs' scratch: typed key at 0, confirmation at 1024
    wchar_t ReadmePath[kPathCapacity];
    wchar_t ReadmeViewerPath[kPathCapacity];
    wchar_t ReadmeCommandLine[1024];
    wchar_t CaptionText[512];  // product name: caption of every message box
    wchar_t ModulePath[kPathCapacity];
    wchar_t TempFolder[kPathCapacity];  // long form, no trailing backslash
    wchar_t GatherFolder[kPathCapacity];
    wchar_t DestFolder[kPathCapacity];  // encryption destination, no trailing backslash
    wchar_t GatherPath[kPathCapacity];
    wchar_t GatherName[kPathCapacity];
    int32_t EntriesDone;
    int32_t SameKeyForAll;
    int32_t FolderCount;
    int32_t FileCount;
    int32_t ContainerEntryTotal;
    int32_t PlainFileCount;
    int64_t PlainByteTotal;
    int32_t ContainerCount;
    char GatherIntoOne;             // 'Y', 'N', or 0 before the key dialog sets it
    state::InputEntry* EntryTable;  // FileCount file entries, then FolderCount folder entries
    OSVERSIONINFOW OsVersion;
    CStringArray* InputPaths;
    CStringArray* ResultLog;
    dialogs::RunProgress* ActiveProgressDlg;  // the run's progress window, while it exists
};

static_assert(sizeof(OSVERSIONINFOW) == 276, "the OS version record holds 276 bytes");

extern JobState* theJobState;

namespace state {

// Allocates the zero-filled block (theJobState), its zero-filled WorkBuffer, and the
// empty lists InputPaths and ResultLog, in that order; the first two through
// `allocate` (start-up passes the platform seam's allocation, os/platform_seams.h). False when an allocation
// failed; theJobState is then null, or holds the block made so far.
bool AllocateJobState(HGLOBAL(WINAPI* allocate)(UINT flags, SIZE_T bytes) = &GlobalAlloc);

// Wipes the keys (CurrentKey, Passphrase, KeyEntryArea) and WorkBuffer with a clear the compiler
// keeps, frees WorkBuffer and the block, each only if set, and clears theJobState.
// The lists stay: the process ends right after.
void FreeJobState();

}  // namespace state
