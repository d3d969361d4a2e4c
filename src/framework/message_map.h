// Message maps: each class that handles messages keeps one static table of bindings
// and a link to its base class's table. Dispatch searches the most derived table
// first, so a derived class's binding hides the base class's binding of the same
// message, and a handler can still call the base class's handler by name.
//
// A table is built with the helpers below, which turn a member function into a
// plain function pointer at compile time:
//
//     const MessageMap* CMyDlg::GetMessageMap() const
//     {
//         static const MessageEntry entries[] = {
//             OnMessage<&CMyDlg::OnCtlColor>(WM_CTLCOLORSTATIC),
//             OnCommand<&CMyDlg::OnApply>(IDC_APPLY),
//             OnControl<&CMyDlg::OnEditFocus>(IDC_EDIT, EN_SETFOCUS),
//         };
//         static const MessageMap map{CDialog::GetMessageMap(), entries};
//         return &map;
//     }
#pragma once

#include <windows.h>

#include <span>

class CCmdTarget;

// One binding. For WM_COMMAND and WM_NOTIFY the entry matches a range of command or
// control ids and one notification code; for every other message only `message`.
struct MessageEntry {
    UINT message;
    UINT code;
    UINT firstId;
    UINT lastId;
    bool anyCommandCode;  // WM_COMMAND from a menu (code 0), accelerator (1) or button click (0)
    LRESULT (*invoke)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

    bool Matches(UINT message, UINT code, UINT id) const;
};

struct MessageMap {
    const MessageMap* base;  // the base class's table, null at the root
    std::span<const MessageEntry> entries;
};

namespace message_map_detail {

template <class Member> struct OwnerOf;
template <class Owner, class Function> struct OwnerOf<Function Owner::*> {
    using type = Owner;
};

template <auto Method> using Owner = typename OwnerOf<decltype(Method)>::type;

// Handler of any message: LRESULT Handler(WPARAM, LPARAM).
template <auto Method> LRESULT InvokeMessage(CCmdTarget& target, WPARAM wParam, LPARAM lParam)
{
    return (static_cast<Owner<Method>&>(target).*Method)(wParam, lParam);
}

// Handler of a command or control notification: void Handler().
template <auto Method> LRESULT InvokeCommand(CCmdTarget& target, WPARAM, LPARAM)
{
    (static_cast<Owner<Method>&>(target).*Method)();
    return 0;
}

// Handler of a WM_NOTIFY notification: void Handler(NMHDR* header, LRESULT* result).
template <auto Method> LRESULT InvokeNotify(CCmdTarget& target, WPARAM, LPARAM lParam)
{
    LRESULT result = 0;
    (static_cast<Owner<Method>&>(target).*Method)(reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}

}  // namespace message_map_detail

// Binds a window message to LRESULT Handler(WPARAM, LPARAM).
template <auto Method> constexpr MessageEntry OnMessage(UINT message)
{
    return {message, 0, 0, 0, false, &message_map_detail::InvokeMessage<Method>};
}

// Binds a command (menu item, accelerator, toolbar button, button click) to void Handler().
template <auto Method> constexpr MessageEntry OnCommand(UINT id)
{
    return {WM_COMMAND, 0, id, id, true, &message_map_detail::InvokeCommand<Method>};
}

// Binds one notification code of control `id` sent with WM_COMMAND to void Handler().
template <auto Method> constexpr MessageEntry OnControl(UINT id, UINT code)
{
    return {WM_COMMAND, code, id, id, false, &message_map_detail::InvokeCommand<Method>};
}

// Binds a WM_NOTIFY code from the controls firstId..lastId to
// void Handler(NMHDR*, LRESULT*).
template <auto Method> constexpr MessageEntry OnNotify(UINT firstId, UINT lastId, UINT code)
{
    return {WM_NOTIFY, code, firstId, lastId, false, &message_map_detail::InvokeNotify<Method>};
}
