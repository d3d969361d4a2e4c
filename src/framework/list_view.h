// CListView: a view that is a list control (window class "SysListView32"). The
// control's own procedure handles everything that the message map and an
// overridden DefWindowProc leave alone.
#pragma once

#include "framework/view.h"

class CListView : public CView {
public:
    bool CreateView(HWND parent, UINT id) override;
    HWND GetListCtrl() const { return m_hWnd; }
};
