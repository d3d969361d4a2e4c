/*
 * Stores the document's title and passes each change on to the caption of the frame that holds the
 * document's view.
 */
#include "framework/document.h"

#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/view.h"

BOOL CDocument::OnNewDocument()
{
    SetTitle(m_template != nullptr ? m_template->GetDocString(CSingleDocTemplate::kNewDocumentName).c_str() : L"");
    return TRUE;
}

void CDocument::SetTitle(const wchar_t* title)
{
    m_title = title;
    // With no view yet, or a view outside a frame, only the stored title changes.
    CFrameWnd* frame = m_view != nullptr ? m_view->GetParentFrame() : nullptr;
    if (frame != nullptr) frame->UpdateTitle();
}
