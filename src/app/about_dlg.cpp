/*
 * Builds the about box from its dialog template, with `parent` as its owner.
 */
#include "app/about_dlg.h"

#include "resources/resource_ids.h"

CAboutDlg::CAboutDlg(HWND parent) : CDialog(IDD_ABOUTBOX, parent) {}
