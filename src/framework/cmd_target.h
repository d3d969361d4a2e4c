// Base of every framework object that has a message map: windows, documents and the
// application. It finds handlers in the map chain; windows that route commands to
// other objects (the frame to its view, document and the application) extend the
// search.
#pragma once

#include "framework/message_map.h"

class CCmdTarget;

// A handler found for a message: the object it belongs to and its binding.
struct FoundHandler {
    CCmdTarget* target = nullptr;
    const MessageEntry* entry = nullptr;

    explicit operator bool() const { return entry != nullptr; }
    LRESULT Invoke(WPARAM wParam, LPARAM lParam) const;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    virtual const MessageMap* GetMessageMap() const;

    // The handler of a WM_COMMAND with this id and notification code, searched along
    // the object's command route. The base searches the object's own map only.
    virtual FoundHandler FindCommandHandler(UINT id, UINT code);

    // True when some object on the route handles command `id`; commands without a
    // handler show as disabled on menus and toolbars.
    bool HasCommandHandler(UINT id);

protected:
    // Searches this object's own map chain, most derived table first.
    FoundHandler FindInOwnMap(UINT message, UINT code, UINT id);
};
