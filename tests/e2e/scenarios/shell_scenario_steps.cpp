/*
 * Gives the first-start scenarios their checks on the shell and the screen. It reads and writes
 * default values below HKEY_CLASSES_ROOT, copies the program, opens the About box by a posted
 * command, and compares captured pixels, window placement and other processes' windows.
 * TextFilesOpenWithEditor uses the "<missing>" answer of ClassesDefault to choose, when it is
 * destroyed, between writing the old value back and removing the ".txt" key.
 */
#include "shell_scenario_steps.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>

namespace e2e::scenario {

namespace {

// The key is made when absent. The null value name writes its default value, and the size counts
// the terminating null, so "txtfile" takes 16 bytes.
bool SetClassesDefault(const std::wstring& subKey, const std::wstring& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LSTATUS status = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Takes one byte of a packed colour: for 0x123456, shift 8 gives 0x34.
int Channel(uint32_t colour, int shift)
{
    return static_cast<int>((colour >> shift) & 0xFF);
}

}  // namespace

std::wstring CopyProgramTo(const std::wstring& folder)
{
    CreateFolders(folder);
    const std::wstring copy = folder + L"\\vornakel.exe";
    // FALSE lets an earlier copy be overwritten. On failure the path is still returned, so the
    // caller learns of it only through the recorded failure.
    if (!CopyFileW(VornakelExe().c_str(), copy.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy vornakel.exe to " << WideToUtf8(copy);
    }
    return copy;
}

HWND OpenAboutBox(const TargetProcess& vornakel)
{
    // Posting does not wait for the command to be handled; WaitForDialog does the waiting.
    PostMessageW(FindMainWindow(vornakel.Id()), WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    return WaitForDialog(vornakel, kAboutCaption);
}

std::wstring ClassesDefault(const std::wstring& subKey)
{
    wchar_t data[2048] = {};
    DWORD bytes = sizeof(data);
    // The size is in bytes, 4096 here. A longer value, or one that is not REG_SZ, also reads as
    // "<missing>".
    if (RegGetValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &bytes) !=
        ERROR_SUCCESS) {
        return L"<missing>";
    }
    return data;
}

bool HasPixelNear(const Image& picture, HWND window, const RECT& rect, uint32_t colour)
{
    RECT origin{};
    GetWindowRect(window, &origin);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            // The picture starts at the window's top-left corner, so screen points are shifted
            // into it, and points outside it are skipped.
            const int px = x - origin.left;
            const int py = y - origin.top;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            const uint32_t seen = picture.At(px, py);
            // Sum of the three byte differences; 48 allows, for example, 16 off in each byte.
            const int distance = std::abs(Channel(seen, 16) - Channel(colour, 16)) +
                                 std::abs(Channel(seen, 8) - Channel(colour, 8)) +
                                 std::abs(Channel(seen, 0) - Channel(colour, 0));
            if (distance <= 48) return true;
        }
    }
    return false;
}

void ExpectCentredOnWorkArea(HWND window, HWND mainWindow)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(mainWindow, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The sums of opposite edges are twice the middle, so a tolerance of 2 is one pixel for the
    // middle, with no halving.
    EXPECT_NEAR(rect.left + rect.right, monitor.rcWork.left + monitor.rcWork.right, 2)
        << "window at x " << rect.left << ", work area " << monitor.rcWork.left << ".." << monitor.rcWork.right;
    EXPECT_NEAR(rect.top + rect.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 2)
        << "window at y " << rect.top << ", work area " << monitor.rcWork.top << ".." << monitor.rcWork.bottom;
}

HWND WaitForForeignWindow(const TargetProcess& vornakel, std::wstring_view text)
{
    struct Search {
        DWORD excluded;
        std::wstring_view text;
        HWND found = nullptr;
    };
    return WaitUntil([&] {
        Search search{vornakel.Id(), text};
        // The callback cannot capture, so the search state travels through LPARAM, and FALSE ends
        // the enumeration at the first match. Windows of the program under test, of this process
        // and hidden ones are passed over.
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(hwnd, &owner);
                if (owner == s->excluded || owner == GetCurrentProcessId() || !IsWindowVisible(hwnd)) return TRUE;
                if (CaptionOf(hwnd).find(s->text) == std::wstring::npos) return TRUE;
                s->found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    });
}

TextFilesOpenWithEditor::TextFilesOpenWithEditor()
{
    m_previous = ClassesDefault(L".txt");
    // "<missing>" decides in the destructor whether the old value is written back or the key is
    // removed.
    m_hadKey = m_previous != L"<missing>";
    SetClassesDefault(L".txt", L"txtfile");
}

TextFilesOpenWithEditor::~TextFilesOpenWithEditor()
{
    if (m_hadKey) {
        SetClassesDefault(L".txt", m_previous);
    } else {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".txt");
        RegDeleteKeyW(HKEY_CLASSES_ROOT, L".txt");
    }
}

}  // namespace e2e::scenario
