/*
 * Holds the single process-wide JobState: allocated zero-filled together with its work buffer and
 * two string arrays, and wiped before release so that keys and content stay out of freed memory.
 */
#include "app/job_state.h"

#include <new>

#include "dialogs/files/platform_seams.h"
#include "dialogs/files/wipe.h"
#include "framework/string_array.h"

JobState* theJobState = nullptr;

namespace app {

bool AllocateJobState()
{
    theJobState = static_cast<JobState*>(files::thePlatformCalls.globalAlloc(GPTR, sizeof(JobState)));
    if (theJobState == nullptr) return false;
    theJobState->WorkBuffer = static_cast<BYTE*>(files::thePlatformCalls.globalAlloc(GPTR, kWorkBufferSize));
    if (theJobState->WorkBuffer == nullptr) return false;
    // The nothrow form yields null instead of throwing, so the check below can report the failure.
    theJobState->InputPaths = new (std::nothrow) CStringArray;
    theJobState->ResultLog = new (std::nothrow) CStringArray;
    return theJobState->InputPaths != nullptr && theJobState->ResultLog != nullptr;
}

void FreeJobState()
{
    if (theJobState == nullptr) return;
    // Keys and the last chunk of content leave nothing behind in freed memory.
    files::WipeBytes(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
    files::WipeBytes(theJobState->KeyEntryArea, sizeof theJobState->KeyEntryArea);
    // An allocation that stopped early can leave WorkBuffer null, since GPTR zero-fills the state.
    if (theJobState->WorkBuffer != nullptr) {
        files::WipeBytes(theJobState->WorkBuffer, kWorkBufferSize);
        GlobalFree(theJobState->WorkBuffer);
    }
    GlobalFree(theJobState);
    // A second call then returns at once.
    theJobState = nullptr;
}

}  // namespace app
