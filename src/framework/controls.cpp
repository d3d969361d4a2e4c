/*
 * Forwards each control wrapper call as the control's own message through Send, packing arguments
 * the way each message expects and turning the reply into an int or a bool.
 */
#include "framework/controls.h"

#include <commctrl.h>

#include "framework/module.h"

void CEdit::SetLimitText(UINT maxCharacters)
{
    Send(EM_SETLIMITTEXT, maxCharacters);
}

void CEdit::SetSel(int start, int end)
{
    Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEdit::ScrollCaret()
{
    Send(EM_SCROLLCARET);
}

int CButton::GetCheck() const
{
    return static_cast<int>(Send(BM_GETCHECK));
}

void CButton::SetCheck(int state)
{
    Send(BM_SETCHECK, static_cast<WPARAM>(state));
}

void CProgressCtrl::SetRange(int lower, int upper)
{
    // Each bound is cut to 16 bits and packed as low and high word: an upper bound of 70000
    // arrives as 4464.
    Send(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}

int CProgressCtrl::SetStep(int step)
{
    return static_cast<int>(Send(PBM_SETSTEP, static_cast<WPARAM>(step)));
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(position)));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(Send(PBM_GETPOS));
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(Send(PBM_STEPIT));
}

bool CAnimateCtrl::Open(UINT resourceId)
{
    // The AVI is loaded from the module that ResourceModule returns; a zero reply means the open
    // failed.
    return Send(ACM_OPENW, reinterpret_cast<WPARAM>(ResourceModule()),
                reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(resourceId))) != 0;
}

bool CAnimateCtrl::Play(UINT from, UINT to, int repeat)
{
    // The repeat count travels in wParam; the first and last frames are packed as the low and high
    // word of lParam.
    return Send(ACM_PLAY, static_cast<WPARAM>(repeat), MAKELPARAM(static_cast<WORD>(from), static_cast<WORD>(to))) != 0;
}

bool CAnimateCtrl::Stop()
{
    return Send(ACM_STOP) != 0;
}
