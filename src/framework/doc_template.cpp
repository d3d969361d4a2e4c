/*
 * Builds the one document, frame and view from the stored factories, and reads parts of the
 * document string of the template's resource number.
 */
#include "framework/doc_template.h"

#include "framework/document.h"
#include "framework/frame_wnd.h"
#include "framework/module.h"

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocumentFactory newDocument, FrameFactory newFrame,
                                       ViewFactory newView)
    : m_resourceId(resourceId), m_newDocument(newDocument), m_newFrame(newFrame), m_newView(newView)
{}

CSingleDocTemplate::~CSingleDocTemplate() = default;

CFrameWnd* CSingleDocTemplate::OpenNewDocument()
{
    if (m_frame != nullptr) return m_frame.get();

    std::unique_ptr<CDocument> document(m_newDocument());
    document->m_template = this;

    std::unique_ptr<CFrameWnd> frame(m_newFrame());
    CCreateContext context;
    context.newView = m_newView;
    context.document = document.get();
    // The frame's WM_CREATE makes the view and links it to the document. On failure nothing is
    // stored, and the unique pointers delete both objects.
    if (!frame->LoadFrame(m_resourceId, &context)) return nullptr;
    // This runs after LoadFrame, so the document already knows its view and its new title reaches
    // the frame's caption.
    if (!document->OnNewDocument()) return nullptr;

    // The frame's view refers to the document: the document must outlive the frame.
    m_document = std::move(document);
    m_frame = std::move(frame);
    m_frame->InitialUpdateFrame();
    return m_frame.get();
}

std::wstring CSingleDocTemplate::GetDocString(int index) const
{
    // The whole string of the resource number is loaded and only part `index` is kept, counted
    // from 0; kNewDocumentName (2) gives the third part.
    return ResourceStringPart(LoadResourceString(m_resourceId), index);
}
