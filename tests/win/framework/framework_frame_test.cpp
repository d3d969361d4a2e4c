// The single-document machinery: document, frame and view made together from one
// resource number, a frame that cannot make its bars leaves no window behind, and
// commands are routed view, document, frame, application, in that order.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_wnd.h"
#include "framework/list_view.h"
#include "framework/tool_bar.h"
#include "framework/win_app.h"
#include "resources/resource_ids.h"
#include "ui_test_helpers.h"

namespace {

// Each command id is registered with the layers its name lists. Where two layers share an id, the
// layer earlier in the route must be the one that handles it.
constexpr UINT kViewAndApp = 41001;
constexpr UINT kDocumentOnly = 41002;
constexpr UINT kFrameAndApp = 41003;
constexpr UINT kAppOnly = 41004;

// Records which layer's handler ran. It is cleared before each command, so an empty value means
// nothing handled it.
std::wstring g_handledBy;

class RoutingApp : public CWinApp {
public:
    const MessageMap* GetMessageMap() const override
    {
        // The app registers kViewAndApp and kFrameAndApp as well, but the view and the frame come
        // first, so only kAppOnly should reach it.
        static const MessageEntry entries[] = {
            OnCommand<&RoutingApp::OnAny>(kViewAndApp),
            OnCommand<&RoutingApp::OnAny>(kFrameAndApp),
            OnCommand<&RoutingApp::OnAny>(kAppOnly),
        };
        static const MessageMap map{CWinApp::GetMessageMap(), entries};
        return &map;
    }
    void OnAny() { g_handledBy = L"app"; }
};

class RoutingDocument : public CDocument {
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {OnCommand<&RoutingDocument::OnAny>(kDocumentOnly)};
        static const MessageMap map{CDocument::GetMessageMap(), entries};
        return &map;
    }
    void OnAny() { g_handledBy = L"document"; }
};

class RoutingView : public CListView {
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {OnCommand<&RoutingView::OnAny>(kViewAndApp)};
        static const MessageMap map{CListView::GetMessageMap(), entries};
        return &map;
    }
    void OnAny() { g_handledBy = L"view"; }
};

class RoutingFrame : public CFrameWnd {
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {OnCommand<&RoutingFrame::OnAny>(kFrameAndApp)};
        static const MessageMap map{CFrameWnd::GetMessageMap(), entries};
        return &map;
    }
    void OnAny() { g_handledBy = L"frame"; }
};

// A frame whose toolbar resource is missing.
class FrameWithoutToolbar : public CFrameWnd {
public:
    int OnCreate(CREATESTRUCTW* create) override
    {
        // Returning -1 fails creation, both when the base fails and when the toolbar cannot be
        // made or loaded from 4242.
        if (CFrameWnd::OnCreate(create) == -1) return -1;
        if (!m_toolBar.Create(m_hWnd, 0, IDW_TOOLBAR) || !m_toolBar.LoadToolBar(4242)) return -1;
        return 0;
    }
    CToolBar m_toolBar;
};

int ThreadFrameCount()
{
    int count = 0;
    // Counts this thread's top-level windows of the frame class, so the failure test can show that
    // no frame was left behind.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM param) -> BOOL {
            wchar_t name[32] = {};
            // A class name longer than 31 characters is truncated and therefore never matches.
            GetClassNameW(hwnd, name, 32);
            if (std::wstring(name) == L"VornakelFrame") ++*reinterpret_cast<int*>(param);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(FrameworkFrame, CommandsGoToViewDocumentFrameAndApplicationInThatOrder)
{
    // The app object lives on the stack for the whole test, so its map is in the route while the
    // commands are sent.
    RoutingApp app;
    auto docTemplate = MakeSingleDocTemplate<RoutingDocument, RoutingFrame, RoutingView>(IDR_MAINFRAME);
    CFrameWnd* frame = docTemplate->OpenNewDocument();
    ASSERT_NE(frame, nullptr);
    struct RouteCase {
        UINT command;
        const wchar_t* handler;
    };
    const RouteCase cases[] = {{kViewAndApp, L"view"},
                               {kDocumentOnly, L"document"},
                               {kFrameAndApp, L"frame"},
                               {kAppOnly, L"app"},
                               {41999, L""}};
    for (const RouteCase& c : cases) {
        g_handledBy.clear();
        // Each command is sent to the frame, which routes it through the view, the document,
        // itself and the app.
        frame->Send(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        EXPECT_EQ(g_handledBy, c.handler) << c.command;
        // The expectation is true for every case except 41999, whose handler string is empty.
        EXPECT_EQ(frame->HasCommandHandler(c.command), *c.handler != L'\0') << c.command;
    }
}

TEST(FrameworkFrame, OneDocumentWithItsFrameAndView)
{
    auto docTemplate = MakeSingleDocTemplate<CDocument, CFrameWnd, CListView>(IDR_MAINFRAME);
    CFrameWnd* frame = docTemplate->OpenNewDocument();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    CDocument* document = frame->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetView(), frame->GetActiveView());
    EXPECT_EQ(frame->GetActiveView()->GetParentFrame(), frame);
    // A single-document template hands back the same frame rather than making a second one.
    EXPECT_EQ(docTemplate->OpenNewDocument(), frame);

    document->SetTitle(L"Title");
    wchar_t caption[128] = {};
    GetWindowTextW(frame->m_hWnd, caption, 128);
    // The caption is the document title, then " - ", then the application name.
    EXPECT_STREQ(caption, L"Title - 暗号復号");
}

TEST(FrameworkFrame, FrameThatCannotMakeItsToolbarLeavesNoWindow)
{
    const int framesBefore = ThreadFrameCount();
    auto docTemplate = MakeSingleDocTemplate<CDocument, FrameWithoutToolbar, CListView>(IDR_MAINFRAME);
    EXPECT_EQ(docTemplate->OpenNewDocument(), nullptr);
    // The failed frame must have been destroyed, so the count is unchanged.
    EXPECT_EQ(ThreadFrameCount(), framesBefore);
}

}  // namespace
