#include "os/com_apartment.h"

#include <windows.h>

#include <objbase.h>

namespace os {

namespace {

// Whether this thread has asked, and what the system answered then.
thread_local bool t_asked = false;
thread_local bool t_ready = false;

}  // namespace

bool ComReadyOnThisThread()
{
    if (t_asked) return t_ready;
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    t_asked = true;
    // S_OK entered, S_FALSE found the thread's apartment already there (the
    // reference taken is kept, like the first); RPC_E_CHANGED_MODE found a
    // multi-threaded one, in which the component system works as well.
    t_ready = SUCCEEDED(entered) || entered == RPC_E_CHANGED_MODE;
    return t_ready;
}

}  // namespace os
