#include "app/job_state.h"

#include <new>

#include "app/platform_seams.h"
#include "framework/string_array.h"

JobState* theJobState = nullptr;

namespace vk {

bool AllocateJobState()
{
    theJobState = static_cast<JobState*>(thePlatformCalls.globalAlloc(GPTR, sizeof(JobState)));
    if (theJobState == nullptr) return false;
    theJobState->WorkBuffer = static_cast<BYTE*>(thePlatformCalls.globalAlloc(GPTR, kWorkBufferSize));
    if (theJobState->WorkBuffer == nullptr) return false;
    theJobState->InputPaths = new (std::nothrow) CStringArray;
    theJobState->ResultLog = new (std::nothrow) CStringArray;
    return theJobState->InputPaths != nullptr && theJobState->ResultLog != nullptr;
}

void FreeJobState()
{
    if (theJobState == nullptr) return;
    if (theJobState->WorkBuffer != nullptr) GlobalFree(theJobState->WorkBuffer);
    GlobalFree(theJobState);
    theJobState = nullptr;
}

}  // namespace vk
