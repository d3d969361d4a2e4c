/*
 * Links a view to its frame and its document. The frame is found through the handle map, and a
 * command that the view's own message map does not handle is offered to its document.
 */
#include "framework/view.h"

#include "framework/document.h"
#include "framework/frame_wnd.h"

CFrameWnd* CView::GetParentFrame() const
{
    return dynamic_cast<CFrameWnd*>(FromHandle(GetParent()));
}

void CView::OnInitialUpdate() {}

FoundHandler CView::FindCommandHandler(UINT id, UINT code)
{
    if (FoundHandler own = CWnd::FindCommandHandler(id, code)) return own;
    if (m_document != nullptr) return m_document->FindCommandHandler(id, code);
    return {};
}
