// Message maps route messages, commands and notifications to the most derived
// binding, fall back to the base class's table, and leave everything else to the
// window's own default procedure.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "framework/wnd.h"

namespace {

constexpr UINT kButtonId = 301;
constexpr UINT kCustomMessage = WM_USER + 3;

// A top-level window of the STATIC class, taken over by the framework, that records
// which of its handlers ran.
class RecordingWnd : public CWnd {
public:
    std::vector<const char*> calls;

    bool Create()
    {
        const RECT rect{0, 0, 200, 100};
        return CreateSubclassed(0, L"STATIC", L"base", WS_POPUP, rect, nullptr, 0);
    }

    const MessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {
            OnMessage<&RecordingWnd::OnGetTextLength>(WM_GETTEXTLENGTH),
            OnCommand<&RecordingWnd::OnButton>(kButtonId),
            OnNotify<&RecordingWnd::OnRangeNotify>(400, 409, NM_CLICK),
        };
        static const MessageMap map{CWnd::GetMessageMap(), entries};
        return &map;
    }

    // Builds on the class's own answer through Default().
    LRESULT OnGetTextLength(WPARAM, LPARAM)
    {
        calls.push_back("base length");
        return Default() + 100;
    }
    void OnButton() { calls.push_back("base button"); }
    void OnRangeNotify(NMHDR* header, LRESULT* result)
    {
        calls.push_back("notify");
        *result = static_cast<LRESULT>(header->idFrom);
    }

protected:
    void PostNcDestroy() override { calls.push_back("post nc destroy"); }
};

// A derived class hides one binding of its base and adds a control notification.
class DerivedWnd : public RecordingWnd {
public:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageEntry entries[] = {
            OnCommand<&DerivedWnd::OnButtonDerived>(kButtonId),
            OnControl<&DerivedWnd::OnButtonFocus>(kButtonId, BN_SETFOCUS),
        };
        static const MessageMap map{RecordingWnd::GetMessageMap(), entries};
        return &map;
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kCustomMessage) return 42;
        return RecordingWnd::DefWindowProc(message, wParam, lParam);
    }

    void OnButtonDerived() { calls.push_back("derived button"); }
    void OnButtonFocus() { calls.push_back("derived focus"); }
};

HWND CreateButton(HWND parent)
{
    return CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
}

TEST(FrameworkMessageMap, HandlerBuildsOnTheClassDefaultThroughDefault)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create());
    wnd.SetText(L"abcd");
    EXPECT_EQ(wnd.Send(WM_GETTEXTLENGTH), 104);
    // Messages without a binding keep the class's behaviour.
    EXPECT_EQ(wnd.GetText(), L"abcd");
    wnd.DestroyWindow();
}

TEST(FrameworkMessageMap, DerivedBindingHidesTheBaseBindingAndInheritsTheRest)
{
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.Create());
    HWND button = CreateButton(wnd.m_hWnd);
    SendMessageW(button, BM_CLICK, 0, 0);
    wnd.Send(WM_GETTEXTLENGTH);
    EXPECT_EQ(wnd.calls, (std::vector<const char*>{"derived button", "base length"}));
    wnd.DestroyWindow();
}

TEST(FrameworkMessageMap, ControlNotificationMatchesItsCodeOnly)
{
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.Create());
    wnd.Send(WM_COMMAND, MAKEWPARAM(kButtonId, BN_SETFOCUS), 0);
    wnd.Send(WM_COMMAND, MAKEWPARAM(kButtonId, BN_KILLFOCUS), 0);
    wnd.Send(WM_COMMAND, MAKEWPARAM(kButtonId + 1, BN_SETFOCUS), 0);
    EXPECT_EQ(wnd.calls, (std::vector<const char*>{"derived focus"}));
    wnd.DestroyWindow();
}

TEST(FrameworkMessageMap, NotificationsMatchTheirIdRangeAndCode)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create());
    struct Case {
        UINT_PTR id;
        UINT code;
        bool handled;
    };
    const Case cases[] = {{400, NM_CLICK, true},
                          {409, NM_CLICK, true},
                          {410, NM_CLICK, false},
                          {399, NM_CLICK, false},
                          {405, NM_DBLCLK, false}};
    for (const Case& c : cases) {
        wnd.calls.clear();
        NMHDR header{nullptr, c.id, c.code};
        const LRESULT result = wnd.Send(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(wnd.calls.size(), c.handled ? 1u : 0u) << c.id << " " << c.code;
        if (c.handled) {
            EXPECT_EQ(result, static_cast<LRESULT>(c.id));
        }
    }
    wnd.DestroyWindow();
}

TEST(FrameworkMessageMap, OverriddenDefaultProcedureSeesUnboundMessages)
{
    DerivedWnd wnd;
    ASSERT_TRUE(wnd.Create());
    EXPECT_EQ(wnd.Send(kCustomMessage), 42);
    wnd.SetText(L"xy");
    EXPECT_EQ(wnd.GetText(), L"xy");
    wnd.DestroyWindow();
}

TEST(FrameworkMessageMap, CommandHandlersAreFoundAlongTheMapChain)
{
    DerivedWnd wnd;
    EXPECT_TRUE(wnd.HasCommandHandler(kButtonId));
    EXPECT_FALSE(wnd.HasCommandHandler(kButtonId + 1));
    RecordingWnd base;
    EXPECT_TRUE(base.HasCommandHandler(kButtonId));
}

TEST(FrameworkMessageMap, DestroyedWindowLeavesTheObject)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create());
    HWND hwnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandle(hwnd), &wnd);
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    EXPECT_EQ(wnd.calls, (std::vector<const char*>{"post nc destroy"}));
}

TEST(FrameworkMessageMap, ObjectDestroyedBeforeItsWindowHandsTheWindowBack)
{
    HWND hwnd = nullptr;
    {
        RecordingWnd wnd;
        ASSERT_TRUE(wnd.Create());
        hwnd = wnd.m_hWnd;
    }
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    SetWindowTextW(hwnd, L"still works");
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 11);
    DestroyWindow(hwnd);
}

}  // namespace
