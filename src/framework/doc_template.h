// CSingleDocTemplate: makes the one document of the program together with its frame
// window and view, all described by one resource number (menu, toolbar, accelerators,
// icon and the document string).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class CDocument;
class CFrameWnd;
class CView;

class CSingleDocTemplate {
public:
    using DocumentFactory = CDocument* (*)();
    using FrameFactory = CFrameWnd* (*)();
    using ViewFactory = CView* (*)();

    // Parts of the document string, separated by line breaks.
    enum DocStringIndex { kWindowTitle = 0, kDocName = 1, kNewDocumentName = 2 };

    CSingleDocTemplate(UINT resourceId, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView);
    ~CSingleDocTemplate();

    // Makes the document, the frame (hidden) and the view, and gives them their
    // initial update. Returns the frame, or null when any part fails. The process
    // has one document: later calls return the frame made first.
    CFrameWnd* OpenNewDocument();

    std::wstring GetDocString(int index) const;
    UINT ResourceId() const { return m_resourceId; }

private:
    UINT m_resourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::unique_ptr<CDocument> m_document;
    std::unique_ptr<CFrameWnd> m_frame;
};

// A template for the classes Document, Frame and View.
template <class Document, class Frame, class View>
std::unique_ptr<CSingleDocTemplate> MakeSingleDocTemplate(UINT resourceId)
{
    return std::make_unique<CSingleDocTemplate>(
        resourceId, []() -> CDocument* { return new Document; }, []() -> CFrameWnd* { return new Frame; },
        []() -> CView* { return new View; });
}
