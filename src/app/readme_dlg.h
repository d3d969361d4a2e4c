// The program's own read-me viewer (template 137): the read-me in a read-only text
// box, for systems that know no program for text files and for a read-me file that
// cannot be read. The file is shown as it is when it can be read (its reader may
// have edited it); otherwise the box holds the read-me as the program composes it,
// so a program in a folder its user may not write to (where no file was made) still
// shows its read-me.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog.h"

namespace app {

// The read-me file at `path` as text: Shift-JIS bytes (the code page the read-me is
// written in) turned into UTF-16; bytes that are not valid Shift-JIS become the
// replacement the platform gives. False, with `text` empty, when the file cannot be
// opened or read whole, or is larger than kReadmeSizeLimit.
bool ReadReadmeText(const wchar_t* path, std::wstring& text);

// Whether the read-me file at `path` can be read whole now (ReadReadmeText).
bool ReadmeFileReadable(const wchar_t* path);

// What the viewer shows for the read-me file at `path`: its text when it can be
// read, else the composed read-me (app/readme_text.h).
std::wstring ReadmeToShow(const wchar_t* path);

// A read-me is a page of text; a file larger than this is not one.
inline constexpr LONGLONG kReadmeSizeLimit = 16LL * 1024 * 1024;

}  // namespace app

class CReadmeDlg : public CDialog {
public:
    explicit CReadmeDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // ReadmeToShow for ReadmePath in control 1030.
    BOOL OnInitDialog() override;

    CEdit m_text;  // 1030
};
