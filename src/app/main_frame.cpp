#include "app/main_frame.h"

#include <commctrl.h>

#include <iterator>

#include "resources/resource_ids.h"

namespace {

// The message pane, then the kana, caps lock, num lock and scroll lock indicators.
constexpr UINT kIndicators[] = {0, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

int CMainFrame::OnCreate(CREATESTRUCTW* create)
{
    if (CFrameWnd::OnCreate(create) == -1) return -1;
    if (!m_toolBar.Create(m_hWnd, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    if (!m_statusBar.Create(m_hWnd, SBARS_SIZEGRIP, IDW_STATUS_BAR) ||
        !m_statusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
        return -1;
    }
    return 0;
}
