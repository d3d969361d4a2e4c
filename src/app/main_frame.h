// The main window: a frame with toolbar and status bar around the file-list view.
#pragma once

#include "framework/frame_wnd.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"

class CMainFrame : public CFrameWnd {
public:
    // The frame's own creation, then the bars. -1 (no main window) when the frame,
    // the toolbar or the status bar cannot be made.
    int OnCreate(CREATESTRUCTW* create) override;

    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};
