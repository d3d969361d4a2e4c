// The searching dialog: a small busy window with an animation and "検索中...", shown
// while the scan expands the inputs. The scan holds the user-interface thread, so
// the animation control plays its clip on a thread of its own.
#pragma once

#include "framework/controls.h"
#include "framework/dialog.h"

class CSearchDlg : public CDialog {
public:
    // `parent`: the owner; the scan may instead give it to Create(IDD_SEARCH, parent).
    explicit CSearchDlg(HWND parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    // Opens and plays the busy animation endlessly, sets the text and centres the
    // dialog over its owner (over the screen when the owner is missing or minimized).
    BOOL OnInitDialog() override;

    CAnimateCtrl m_animation;
    CWnd m_status;
};
