// Resource numbers of minimal_dialog.exe, shared by its program and its resource script.
#pragma once

#define IDD_MINIMAL 100
#define IDC_MINIMAL_EDIT 1000
