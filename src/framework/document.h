// CDocument: the data side of the single-document model. The program's document
// holds no data; the class carries the title that the frame shows in its caption.
#pragma once

#include <string>

#include "framework/cmd_target.h"

class CView;
class CSingleDocTemplate;

class CDocument : public CCmdTarget {
public:
    // Prepares an empty document: its title becomes the template's new-document name.
    // Returns FALSE to abandon the new document.
    virtual BOOL OnNewDocument();

    // Sets the title and shows it in the caption of the view's frame.
    void SetTitle(const wchar_t* title);
    const std::wstring& GetTitle() const { return m_title; }

    CView* GetView() const { return m_view; }
    CSingleDocTemplate* GetDocTemplate() const { return m_template; }

private:
    friend class CSingleDocTemplate;
    friend class CFrameWnd;
    friend class CView;

    std::wstring m_title;
    CView* m_view = nullptr;
    CSingleDocTemplate* m_template = nullptr;
};
