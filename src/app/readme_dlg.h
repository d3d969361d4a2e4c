// The program's own read-me viewer (template 137): the read-me file in a read-only
// text box, for systems that know no program for text files. A read-me that cannot
// be read shows an empty box.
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

// A read-me is a page of text; a file larger than this is not one.
inline constexpr LONGLONG kReadmeSizeLimit = 16LL * 1024 * 1024;

}  // namespace app

class CReadmeDlg : public CDialog {
public:
    explicit CReadmeDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // The text of ReadmePath in control 1030 (empty when it cannot be read).
    BOOL OnInitDialog() override;

    CEdit m_text;   // 1030
};
