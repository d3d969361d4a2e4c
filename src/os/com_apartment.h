// The component system on the thread that shows the shell's dialogs and writes the
// shortcuts.
//
// The Save-As dialog and the folder browser load shell extensions (of cloud
// storage, version control, archivers) into the thread; such an extension may keep
// objects and threads of its own that belong to the thread's apartment and expects
// that apartment to stay for as long as the thread lives. So the apartment is
// entered once per thread and never left: start-up enters it on the user-interface
// thread, and every caller that needs it asks again, which costs nothing there and
// covers a thread that did not go through start-up (a test's own thread).
#pragma once

namespace os {

// Enters a single-threaded apartment on the calling thread the first time this is
// called there; later calls on the same thread do nothing. The apartment is never
// left: the process ends with the thread still in it, and the system releases it
// then. True when the component system can be used on the thread, also when
// something else entered a multi-threaded apartment there before.
bool ComReadyOnThisThread();

}  // namespace os
