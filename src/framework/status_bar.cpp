/*
 * Drives a common-controls status bar whose panes are listed by number in m_panes. SetIndicators
 * stores the numbers, lays them out with Resize and fills each message pane with the idle text.
 * UpdateIndicators then shows or clears each indicator's string according to its key's toggle
 * state. Resize measures each indicator's string in the bar's font through IndicatorWidth and
 * gives the control right edges counted back from its right border, so it has nothing to lay out
 * until m_panes is set.
 */
#include "framework/status_bar.h"

#include <commctrl.h>

#include "framework/module.h"
#include "framework/standard_ids.h"

namespace {

// The key whose toggle state an indicator shows; 0 for panes that are no indicator.
int IndicatorKey(UINT id)
{
    switch (id) {
    case kIdIndicatorCaps:
        return VK_CAPITAL;
    case kIdIndicatorNum:
        return VK_NUMLOCK;
    case kIdIndicatorScroll:
        return VK_SCROLL;
    case kIdIndicatorKana:
        return VK_KANA;
    default:
        return 0;
    }
}

}  // namespace

bool CStatusBar::Create(HWND parent, DWORD style, UINT id)
{
    const RECT rect{0, 0, 0, 0};
    return CreateSubclassed(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | style, rect, parent, id);
}

bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    // A count outside 1..255 is refused before m_panes is touched, so the earlier layout stays.
    if (count <= 0 || count > 255) return false;
    m_panes.assign(ids, ids + count);
    Resize();
    for (int index = 0; index < count; ++index) {
        if (m_panes[static_cast<size_t>(index)] == kIdSeparator) {
            // Only message panes get the idle text here; indicator panes are filled by
            // UpdateIndicators below.
            SetPaneText(index, LoadResourceString(kIdIdleMessage).c_str());
        }
    }
    UpdateIndicators();
    // SB_GETPARTS with no array returns the number of parts the control holds; a different number
    // means the layout was not taken.
    return Send(SB_GETPARTS) == count;
}

void CStatusBar::SetPaneText(int index, const wchar_t* text)
{
    Send(SB_SETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
}

std::wstring CStatusBar::GetPaneText(int index) const
{
    // The low word is the character count and the high word holds drawing flags; one extra slot
    // takes the terminator before the resize trims it.
    const LRESULT info = Send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(index));
    std::wstring text(LOWORD(info) + 1u, L'\0');
    Send(SB_GETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    return text;
}

void CStatusBar::UpdateIndicators()
{
    for (size_t index = 0; index < m_panes.size(); ++index) {
        const int key = IndicatorKey(m_panes[index]);
        if (key == 0) continue;
        // The low bit of GetKeyState is the key's toggle state, not whether the key is held down.
        const bool on = (GetKeyState(key) & 1) != 0;
        const std::wstring wanted = on ? LoadResourceString(m_panes[index]) : std::wstring();
        // Comparing first means a pane whose text is already right is not set, and so not redrawn,
        // again.
        if (GetPaneText(static_cast<int>(index)) != wanted) SetPaneText(static_cast<int>(index), wanted.c_str());
    }
}

int CStatusBar::Resize()
{
    // A status bar places and sizes itself against its parent on WM_SIZE, so the client width read
    // next is already the new one.
    Send(WM_SIZE);
    RECT client{};
    GetClientRect(m_hWnd, &client);

    // Indicators keep the width of their text from the right edge; the message pane
    // takes what is left.
    std::vector<int> rightEdges(m_panes.size());
    int right = client.right;
    // Walks from the last pane down to index 1. Example: width 500 with indicators of 60 and 50
    // gives edges 390, 450, 500.
    for (size_t index = m_panes.size(); index-- > 1;) {
        rightEdges[index] = right;
        right -= IndicatorWidth(m_panes[index]);
    }
    // Pane 0 always takes the remaining width, whatever its number.
    if (!rightEdges.empty()) rightEdges[0] = right;
    if (!m_panes.empty()) Send(SB_SETPARTS, m_panes.size(), reinterpret_cast<LPARAM>(rightEdges.data()));

    RECT window{};
    GetWindowRect(m_hWnd, &window);
    return window.bottom - window.top;
}

int CStatusBar::IndicatorWidth(UINT id) const
{
    const std::wstring text = LoadResourceString(id);
    HDC dc = GetDC(m_hWnd);
    // The bar's own font is selected so the width matches the drawn text; the old font goes back
    // before the DC is released.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, oldFont);
    ReleaseDC(m_hWnd, dc);
    // Text width plus one edge on each side and a fixed 8-pixel margin.
    return extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 8;
}
