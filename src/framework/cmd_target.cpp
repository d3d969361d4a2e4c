/*
 * Finds a target's handler for a message by walking its message maps from the most derived table
 * to the root, which ends the chain.
 */
#include "framework/cmd_target.h"

bool MessageEntry::Matches(UINT wantedMessage, UINT wantedCode, UINT id) const
{
    if (message != wantedMessage) return false;
    if (wantedMessage != WM_COMMAND && wantedMessage != WM_NOTIFY) return true;
    if (id < firstId || id > lastId) return false;
    // Entries for any command code take only code 0 (menu) and 1 (accelerator), so control
    // notifications pass them by.
    if (anyCommandCode) return wantedCode == 0 || wantedCode == 1;
    return code == wantedCode;
}

LRESULT FoundHandler::Invoke(WPARAM wParam, LPARAM lParam) const
{
    return entry->invoke(*target, wParam, lParam);
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    // Empty root map with a null base: the walk in FindInOwnMap stops here.
    static const MessageMap root{nullptr, {}};
    return &root;
}

FoundHandler CCmdTarget::FindCommandHandler(UINT id, UINT code)
{
    return FindInOwnMap(WM_COMMAND, code, id);
}

bool CCmdTarget::HasCommandHandler(UINT id)
{
    // Code 0 asks as a menu command would.
    return static_cast<bool>(FindCommandHandler(id, 0));
}

FoundHandler CCmdTarget::FindInOwnMap(UINT message, UINT code, UINT id)
{
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const MessageEntry& entry : map->entries) {
            // The first matching entry wins, so a derived table overrides its base.
            if (entry.Matches(message, code, id)) return {this, &entry};
        }
    }
    return {};
}
