#include "os/session_end.h"

#include <utility>

#include "os/platform_seams.h"

namespace os {

namespace {

// The run's marks live on the window's thread, which also receives the session's
// messages.
RunInProgress* g_run = nullptr;
UndoAtSessionEnd* g_undo = nullptr;

}  // namespace

RunInProgress::RunInProgress(HWND window, const wchar_t* reason) : m_window(window), m_blocked(false), m_outer(g_run)
{
    g_run = this;
    if (m_window != nullptr) m_blocked = thePlatformCalls.blockShutdown(m_window, reason) != FALSE;
}

RunInProgress::~RunInProgress()
{
    if (m_blocked) thePlatformCalls.unblockShutdown(m_window);
    g_run = m_outer;
}

bool IsRunInProgress()
{
    return g_run != nullptr;
}

UndoAtSessionEnd::UndoAtSessionEnd(std::function<void()> undo) : m_undo(std::move(undo)), m_outer(g_undo)
{
    g_undo = this;
}

UndoAtSessionEnd::~UndoAtSessionEnd()
{
    g_undo = m_outer;
}

void UndoRunForSessionEnd()
{
    for (UndoAtSessionEnd* step = g_undo; step != nullptr; step = step->m_outer) {
        // Taken before it runs: a step that drains messages must not run again.
        std::function<void()> undo = std::exchange(step->m_undo, nullptr);
        if (undo) undo();
    }
}

}  // namespace os
