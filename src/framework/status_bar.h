// CStatusBar: a status bar with a stretching message pane and fixed indicator panes.
// An indicator's string-table entry (its number) is its text, shown while the key
// it stands for (caps lock, num lock, scroll lock, kana) is on.
#pragma once

#include <vector>

#include "framework/wnd.h"

class CStatusBar : public CWnd {
public:
    bool Create(HWND parent, DWORD style, UINT id);

    // Lays out one pane per number: kIdSeparator for the message pane, otherwise an
    // indicator. False when the status bar refuses the panes.
    bool SetIndicators(const UINT* ids, int count);

    void SetPaneText(int index, const wchar_t* text);
    std::wstring GetPaneText(int index) const;

    // Shows each indicator's text while its key is on, and nothing otherwise.
    void UpdateIndicators();

    // Fits the status bar to its parent and the panes to its width; returns its height.
    int Resize();

private:
    int IndicatorWidth(UINT id) const;

    std::vector<UINT> m_panes;
};
