// CView: the window that shows a document inside a frame. Commands reach the view
// first, then its document.
#pragma once

#include "framework/wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
public:
    CDocument* GetDocument() const { return m_document; }
    // The frame window that holds the view (null while it has none).
    CFrameWnd* GetParentFrame() const;

    // Creates the view's window as child `id` of `parent`.
    virtual bool CreateView(HWND parent, UINT id) = 0;
    // Called once the frame, the view and the document are all in place.
    virtual void OnInitialUpdate();

    FoundHandler FindCommandHandler(UINT id, UINT code) override;

private:
    friend class CFrameWnd;
    CDocument* m_document = nullptr;
};
