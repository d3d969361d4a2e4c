/*
 * Creates the view as a visible list control in icon mode with a sunken edge.
 */
#include "framework/list_view.h"

#include <commctrl.h>

bool CListView::CreateView(HWND parent, UINT id)
{
    const RECT rect{0, 0, 0, 0};
    return CreateSubclassed(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_ICON, rect, parent, id);
}
