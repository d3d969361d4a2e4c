// CToolBar: a toolbar control filled from a toolbar resource (the button layout) and
// the bitmap of the same number (the button images, one per command, side by side).
#pragma once

#include <vector>

#include "framework/wnd.h"

class CToolBar : public CWnd {
public:
    // Creates the toolbar control as child `id` of `parent` with `style` added to
    // WS_CHILD | WS_VISIBLE; the frame finds it by that id.
    bool Create(HWND parent, DWORD style, UINT id);

    // Adds the buttons and images of toolbar resource `resourceId`. False when the
    // resource or its bitmap is missing or malformed.
    bool LoadToolBar(UINT resourceId);

    // Commands of the buttons, in order (separators left out).
    const std::vector<UINT>& Commands() const { return m_commands; }

    void EnableButton(UINT command, bool enable);
    bool IsButtonEnabled(UINT command) const;

    // Fits the toolbar to the width of its parent; returns its height.
    int Resize();

    // The frame sides (kAlign... of frame_wnd.h) this bar may be docked at.
    void EnableDocking(DWORD sides) { m_dockSides = sides; }
    DWORD DockSides() const { return m_dockSides; }

private:
    std::vector<UINT> m_commands;
    DWORD m_dockSides = 0;
};
