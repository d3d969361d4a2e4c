// CVornakelApp::WriteReadme: the read-me beside the program, written once.
#include <windows.h>

#include <cstring>
#include <string>

#include "state/job_state.h"
#include "app/readme_text.h"
#include "app/vornakel_app.h"
#include "os/code_page.h"
#include "os/file_services.h"

namespace {

// The read-me in Shift-JIS in WorkBuffer; its byte count, 0 when it does not fit or
// a character has no Shift-JIS form.
int ComposeInWorkBuffer()
{
    std::memset(theJobState->WorkBuffer, 0, kWorkBufferSize);
    return os::ToAnsiExactInto(app::ReadmeText(), reinterpret_cast<char*>(theJobState->WorkBuffer),
                               static_cast<int>(kWorkBufferSize));
}

}  // namespace

bool CVornakelApp::WriteReadme()
{
    const wchar_t* path = theJobState->ReadmePath;
    // An existing read-me, whatever its content (a user may have edited it), stays.
    if (path[0] == L'\0' || os::Exists(path)) return false;
    const int bytes = ComposeInWorkBuffer();
    if (bytes <= 0) return false;

    // Create-new: a file that appeared since the test above is not replaced.
    os::FileHandle file(os::CreateForWriting(path, os::IfExists::Fail));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    const bool whole = os::Write(file.Get(), theJobState->WorkBuffer, static_cast<DWORD>(bytes), &written) &&
                       written == static_cast<DWORD>(bytes);
    const bool closed = file.Reset();
    // A cut read-me would stay cut for good (it is never rewritten); without it the
    // next start tries again.
    if (whole && closed) return true;
    os::RemoveFile(path);
    return false;
}
