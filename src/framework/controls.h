// Thin wrappers over the standard controls that the dialogs bind by number. They only
// refer to the control's window (see CWnd::Attach); the control keeps its own
// window procedure.
#pragma once

#include "framework/wnd.h"

class CEdit : public CWnd {
public:
    // Limits the text to `maxCharacters`.
    void SetLimitText(UINT maxCharacters);
    // Selects characters start..end (end -1: to the end of the text).
    void SetSel(int start, int end);
    // Scrolls the caret into view.
    void ScrollCaret();
};

class CButton : public CWnd {
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int state);
};

class CProgressCtrl : public CWnd {
public:
    // The control keeps each bound as a 16-bit value.
    void SetRange(int lower, int upper);
    // Returns the previous step.
    int SetStep(int step);
    // Returns the previous position.
    int SetPos(int position);
    int GetPos() const;
    // Advances by the step; returns the previous position.
    int StepIt();
};

class CAnimateCtrl : public CWnd {
public:
    // Opens the "AVI" resource `resourceId` of the program file.
    bool Open(UINT resourceId);
    // Plays frames from..to (to 0xFFFF: the last frame) `repeat` times (-1: endlessly).
    bool Play(UINT from, UINT to, int repeat);
    bool Stop();
};
