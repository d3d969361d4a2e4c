// The about box (template 100): the program icon, "Vornakel 暗号復号 Version 1.03" and
// OK. The application shows it for command 57664 (Help menu and toolbar).
#pragma once

#include "framework/dialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(HWND parent = nullptr);
};
