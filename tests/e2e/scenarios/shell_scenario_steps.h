// Steps shared by the scenarios of the first start: a copy of vornakel.exe in a fresh
// folder of a mapped drive (so that its start writes a read-me there), the desktop and
// Send To shortcuts and the file type as the shell reads them back, and pixels of a
// colour in a picture.
#pragma once

#include "shell_readback.h"
#include "vornakel_scenario.h"

#include <string>

namespace e2e::scenario {

inline constexpr wchar_t kReadmeName[] = L"Vornakel暗号復号について.txt";
inline constexpr wchar_t kReadmeViewerCaption[] = L"Vornakel 暗号復号について";
inline constexpr wchar_t kAboutCaption[] = L"バージョン情報";

// vornakel.exe copied to `folder` (made if missing); returns the copy's path.
std::wstring CopyProgramTo(const std::wstring& folder);

// Sends the main window the About command, as the Help menu and the toolbar do, and
// waits for the About box; null when it did not come.
HWND OpenAboutBox(const TargetProcess& vornakel);

// The default value of a key below HKEY_CLASSES_ROOT, "<missing>" when there is none.
std::wstring ClassesDefault(const std::wstring& subKey);

// True when some pixel inside `rect` (screen coordinates) of a picture taken of
// `window` has `colour`, give or take a little for smoothed text edges.
bool HasPixelNear(const Image& picture, HWND window, const RECT& rect, uint32_t colour);

// The middle of `window` is the middle of the work area of the monitor that holds
// `mainWindow`, within a pixel of rounding.
void ExpectCentredOnWorkArea(HWND window, HWND mainWindow);

// A top-level window of another program than `vornakel` whose caption holds `text`;
// null at the time limit.
HWND WaitForForeignWindow(const TargetProcess& vornakel, std::wstring_view text);

// While it lives, ".txt" files open with the prefix's text editor (the prefix has the
// editor's type but no ".txt" key); what was there before comes back afterwards.
class TextFilesOpenWithEditor {
public:
    TextFilesOpenWithEditor();
    ~TextFilesOpenWithEditor();
    TextFilesOpenWithEditor(const TextFilesOpenWithEditor&) = delete;
    TextFilesOpenWithEditor& operator=(const TextFilesOpenWithEditor&) = delete;

private:
    bool m_hadKey = false;
    std::wstring m_previous;
};

}  // namespace e2e::scenario
