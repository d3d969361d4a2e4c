/*
 * Titles the document, then queues WM_RUNJOBS, which arrives only once the message loop runs.
 */
#include "app/vornakel_view.h"

#include "state/job_state.h"
#include "framework/document.h"

void CVornakelView::OnInitialUpdate()
{
    CListView::OnInitialUpdate();
    GetDocument()->SetTitle(theJobState->CaptionText);
    Post(WM_RUNJOBS, 0, 0);
}
