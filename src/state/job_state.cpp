/*
 * Creates and tears down the single shared JobState record that theJobState points to.
 * AllocateJobState must run before anything reads theJobState. FreeJobState copes with a record
 * left partly built by a failed allocation.
 */
#include "state/job_state.h"

#include <new>

#include "cipher/secure_clear.h"
#include "framework/string_array.h"

JobState* theJobState = nullptr;

namespace state {

bool AllocateJobState(HGLOBAL(WINAPI* allocate)(UINT flags, SIZE_T bytes))
{
    theJobState = static_cast<JobState*>(allocate(GPTR, sizeof(JobState)));
    if (theJobState == nullptr) return false;
    // GPTR zero-fills, so every field not set here starts as zero or null. If this allocation
    // fails, theJobState keeps pointing at the block; FreeJobState handles that by checking
    // WorkBuffer before wiping it.
    theJobState->WorkBuffer = static_cast<BYTE*>(allocate(GPTR, kWorkBufferSize));
    if (theJobState->WorkBuffer == nullptr) return false;
    // With nothrow, a failed allocation gives null instead of throwing, and the return line
    // reports it.
    theJobState->InputPaths = new (std::nothrow) CStringArray;
    theJobState->ResultLog = new (std::nothrow) CStringArray;
    return theJobState->InputPaths != nullptr && theJobState->ResultLog != nullptr;
}

void FreeJobState()
{
    if (theJobState == nullptr) return;
    // Keys and the last chunk of content leave nothing behind in freed memory.
    cipher::SecureClear(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    cipher::SecureClear(theJobState->KeyEntryArea, sizeof theJobState->KeyEntryArea);
    if (theJobState->WorkBuffer != nullptr) {
        cipher::SecureClear(theJobState->WorkBuffer, kWorkBufferSize);
        GlobalFree(theJobState->WorkBuffer);
    }
    GlobalFree(theJobState);
    theJobState = nullptr;
}

}  // namespace state
