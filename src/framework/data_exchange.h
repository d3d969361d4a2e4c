// Data exchange between a dialog's controls and the dialog object's members, by
// control number. A dialog's DoDataExchange lists its bindings once; UpdateData runs
// them in either direction.
#pragma once

#include <windows.h>

#include <string>

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate);

    // True: controls → members (reading the dialog); false: members → controls.
    bool IsSaving() const { return m_saveAndValidate; }

    // Binds a control member to the dialog's control `id`. The binding is renewed at
    // every exchange, so a dialog object shown several times always refers to the
    // controls of its current window.
    void Control(int id, CWnd& control);
    // The text of control `id` (an edit or a static).
    void Text(int id, std::wstring& value);
    // The check state of button `id`: 0 cleared, 1 ticked, 2 indeterminate.
    void Check(int id, int& value);

private:
    CDialog& m_dialog;
    const bool m_saveAndValidate;
};
