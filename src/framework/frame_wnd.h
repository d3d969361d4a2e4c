// CFrameWnd: the main window of the single-document model. It holds the view, the
// toolbar and the status bar (found by their standard child ids), routes commands to
// view, document, itself and the application, and shows every command that nobody
// handles as disabled, on its menus and on its toolbar.
#pragma once

#include <memory>
#include <string>

#include "framework/window_icons.h"
#include "framework/wnd.h"

class CDocument;

// Frame sides a toolbar may be docked at.
inline constexpr DWORD kAlignLeft = 0x1000;
inline constexpr DWORD kAlignTop = 0x2000;
inline constexpr DWORD kAlignRight = 0x4000;
inline constexpr DWORD kAlignBottom = 0x8000;
inline constexpr DWORD kAlignAny = kAlignLeft | kAlignTop | kAlignRight | kAlignBottom;
class CView;
class CToolBar;
class CStatusBar;

// What a frame needs to make its view while it is being created.
struct CCreateContext {
    CView* (*newView)() = nullptr;
    CDocument* document = nullptr;
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    // Destroys the window when it still exists.
    ~CFrameWnd() override;

    // Loads menu, accelerators, icon and title (first part of the document string) of
    // resource `resourceId` and creates the frame window, hidden; `context` names the
    // view to create. False when a resource is missing or the creation fails.
    virtual bool LoadFrame(UINT resourceId, CCreateContext* context);

    // Creates the view of the creation context. Returns 0, or -1 to make the window
    // creation fail. Derived frames call it first and then add their bars.
    virtual int OnCreate(CREATESTRUCTW* create);

    // Gives the view its initial update and brings caption and commands up to date.
    void InitialUpdateFrame();

    // Caption: the document title, a dash and the frame's title.
    void UpdateTitle();
    const std::wstring& GetTitle() const { return m_title; }

    CView* GetActiveView() const { return m_view.get(); }
    CDocument* GetActiveDocument() const;

    // Places toolbar (top), status bar (bottom) and view (between) in the client area.
    void RecalcLayout();

    // The sides of this frame that accept docked toolbars.
    void EnableDocking(DWORD sides) { m_dockSides = sides; }
    // Docks `bar` at the top of the client area, the one dock place of this
    // framework, when both the bar and the frame allow the top side; it is shown
    // there and the layout is redone. False when the top is not allowed.
    bool DockControlBar(CToolBar& bar);

    // Enables exactly the toolbar buttons whose commands have a handler, and refreshes
    // the status indicators. Runs whenever the application's message queue empties.
    void UpdateCommandStates();

    // Commands go to the view (and its document), then the frame, then the application.
    FoundHandler FindCommandHandler(UINT id, UINT code) override;
    bool PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

private:
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
    // WM_DPICHANGED (the frame moved to a monitor of another scale): the small and the
    // large icon loaded again for the new scale, and the size the system proposes.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitMenuLoop(WPARAM wParam, LPARAM lParam);
    void OnToolTipText(NMHDR* header, LRESULT* result);
    void OnViewToolBar();
    void OnViewStatusBar();

    void ToggleBar(UINT childId);
    void SetMessageText(const std::wstring& text);
    static bool RegisterFrameClass();

    std::wstring m_title;
    HACCEL m_accelerators = nullptr;
    std::unique_ptr<CView> m_view;  // the frame owns its view object
    CCreateContext* m_createContext = nullptr;
    std::wstring m_toolTipText;
    DWORD m_dockSides = 0;
    UINT m_iconResource = 0;
    WindowIcons m_icons;  // destroyed after the window (~CFrameWnd destroys it first)
};
