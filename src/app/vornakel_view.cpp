#include "app/vornakel_view.h"

#include "app/job_state.h"
#include "decrypt/decrypt_container.h"
#include "framework/document.h"

void CVornakelView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    GetDocument()->SetTitle(theJobState->CaptionText);
    Post(WM_RUNJOBS, 0, 0);
}

int CVornakelView::DecryptContainer(const wchar_t* containerPath)
{
    return decrypt::DecryptContainer(m_hWnd, containerPath);
}
