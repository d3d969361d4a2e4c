/*
 * Builds a toolbar control from two resources of one number: a layout resource read by
 * ReadToolBarLayout, and the bitmap strip holding the button images. LoadToolBar turns each layout
 * item into a button, giving the n-th non-separator item the n-th image, and records its command
 * in m_commands. Create has to run first, since it sends TB_BUTTONSTRUCTSIZE before any button is
 * added.
 */
#include "framework/tool_bar.h"

#include <commctrl.h>

#include "framework/module.h"

namespace {

// Resource type of a toolbar layout: a version word (1), the image width and height,
// the item count, then one command number per item (0 is a separator).
constexpr WORD kToolBarResourceType = 241;

struct ToolBarLayout {
    int width = 0;
    int height = 0;
    std::vector<UINT> items;
};

bool ReadToolBarLayout(UINT resourceId, ToolBarLayout& layout)
{
    HRSRC found = FindResourceW(ResourceModule(), MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolBarResourceType));
    if (found == nullptr) return false;
    const DWORD size = SizeofResource(ResourceModule(), found);
    HGLOBAL loaded = LoadResource(ResourceModule(), found);
    const auto* words = static_cast<const WORD*>(LockResource(loaded));
    // The four-word header has to be present before any of its fields is read.
    if (words == nullptr || size < 4 * sizeof(WORD)) return false;
    const WORD version = words[0];
    const WORD count = words[3];
    // The declared item count must fit inside the resource; for example, a count of 5 needs at
    // least 18 bytes.
    if (version != 1 || size < (4u + count) * sizeof(WORD)) return false;
    layout.width = words[1];
    layout.height = words[2];
    layout.items.assign(words + 4, words + 4 + count);
    return true;
}

}  // namespace

bool CToolBar::Create(HWND parent, DWORD style, UINT id)
{
    const RECT rect{0, 0, 0, 0};
    if (!CreateSubclassed(0, TOOLBARCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | style, rect, parent, id)) return false;
    Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return true;
}

bool CToolBar::LoadToolBar(UINT resourceId)
{
    ToolBarLayout layout;
    if (!ReadToolBarLayout(resourceId, layout)) return false;
    // Resource type 2 is RT_BITMAP; the images must exist under the same number as the layout.
    if (FindResourceW(ResourceModule(), MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2)) == nullptr) return false;

    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (UINT item : layout.items) {
        TBBUTTON button{};
        if (item == 0) {
            button.fsStyle = BTNS_SEP;
        } else {
            // Separators take no image, so the index advances only for buttons and ends as the
            // number of images to add.
            button.iBitmap = image++;
            button.idCommand = static_cast<int>(item);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            // m_commands is appended to and never cleared, so a second load adds its commands
            // after the earlier ones.
            m_commands.push_back(item);
        }
        buttons.push_back(button);
    }

    // The image size is set before TB_ADDBITMAP, so the strip is cut into images of the layout's
    // width.
    Send(TB_SETBITMAPSIZE, 0, MAKELPARAM(layout.width, layout.height));
    TBADDBITMAP bitmap{ResourceModule(), resourceId};
    // TB_ADDBITMAP returns -1 on failure; otherwise it returns the index of the first new image.
    if (Send(TB_ADDBITMAP, static_cast<WPARAM>(image), reinterpret_cast<LPARAM>(&bitmap)) == -1) return false;
    if (!Send(TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()))) return false;
    Send(TB_AUTOSIZE);
    return true;
}

void CToolBar::EnableButton(UINT command, bool enable)
{
    // Checking first means an unchanged state sends no TB_ENABLEBUTTON.
    if (IsButtonEnabled(command) != enable) Send(TB_ENABLEBUTTON, command, MAKELPARAM(enable ? TRUE : FALSE, 0));
}

bool CToolBar::IsButtonEnabled(UINT command) const
{
    return Send(TB_ISBUTTONENABLED, command) != 0;
}

int CToolBar::Resize()
{
    // TB_AUTOSIZE makes the toolbar refit itself to its parent; the new height is then read from
    // its window rectangle.
    Send(TB_AUTOSIZE);
    RECT rect{};
    GetWindowRect(m_hWnd, &rect);
    return rect.bottom - rect.top;
}
