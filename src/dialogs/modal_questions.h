// The questions a job puts to the user in modal windows: the encryption-key and
// decryption-key dialogs, the Save-As dialog, the folder browser and the message boxes. The jobs ask them
// only through Questions(), so that a test under Wine can answer them from a script
// while the program shows the real windows.
//
// Answering in a test:
//
//     class Script : public dialogs::ModalQuestions { ... answers from a queue ... };
//     Script script;
//     dialogs::QuestionsOverride answering(script);    // in effect until the scope ends
//     view.EncryptFiles();                          // every question reaches `script`
//
// The real message box goes through dialogs::ShowMessage (message_box.h), so a test
// that replaces only that entry still sees the jobs' message boxes.
#pragma once

#include <windows.h>

#include <string>

#include "cipher/container_format.h"

namespace dialogs {

// What the Save-As dialog is asked with.
struct SaveAsQuestion {
    HWND owner = nullptr;
    std::wstring proposedPath;                  // shown in the file-name box
    const wchar_t* defaultExtension = nullptr;  // without the dot
    const wchar_t* filter = nullptr;            // pairs of display text and pattern, ended by an empty text
    const wchar_t* title = nullptr;
};

// What the folder browser is asked with.
struct FolderQuestion {
    HWND owner = nullptr;
    const wchar_t* title = nullptr;
    UINT flags = 0;            // BIF_* flags
    std::wstring startFolder;  // selected when the browser opens; empty: its default
};

// How a folder question ended.
enum class FolderChoice {
    Chosen,     // a folder with a file-system path of at most 259 characters
    Cancelled,  // the browser returned no item
    NoPath,     // the chosen item has no file-system path that fits 259 characters
};

class ModalQuestions {
public:
    virtual ~ModalQuestions() = default;

    // The encryption-key dialog, modal. IDOK with the accepted key in `key`, or
    // IDCANCEL. The dialog itself records the gathering choice in
    // JobState::GatherIntoOne; a scripted answer sets it the same way.
    virtual INT_PTR AskEncryptionKey(std::wstring& key) = 0;

    // The decryption-key dialog for the container at `containerPath`, whose first
    // bytes say it is of `format`, modal. IDOK with the entered key in `key` (".smk":
    // 1 to 16 characters; sealed: a passphrase that fits cipher::CheckPassphrase), or
    // IDCANCEL. The dialog itself records the same-key choice in
    // JobState::SameKeyForAll; a scripted answer sets it the same way.
    virtual INT_PTR AskDecryptionKey(const std::wstring& containerPath, cipher::ContainerFormat format,
                                     std::wstring& key) = 0;

    // The Save-As dialog. True with the chosen full path (at most 259 characters) in
    // `chosen`; false when the user cancelled or the dialog failed. The dialog asks
    // before an existing file is replaced; its answer is part of the choice.
    virtual bool AskSavePath(const SaveAsQuestion& question, std::wstring& chosen) = 0;

    // The folder browser. True with the chosen folder's path in `chosen`; false when
    // no folder was chosen or the choice has no file-system path that fits 259
    // characters.
    virtual bool AskFolder(const FolderQuestion& question, std::wstring& chosen) = 0;

    // The folder browser, telling a cancelled browser from a choice without a
    // usable path. The real windows tell them apart; an answerer that only
    // implements AskFolder reports every failure as Cancelled.
    virtual FolderChoice ChooseFolder(const FolderQuestion& question, std::wstring& chosen)
    {
        return AskFolder(question, chosen) ? FolderChoice::Chosen : FolderChoice::Cancelled;
    }

    // A message box; returns the button pressed (IDOK, IDYES, IDRETRY, ...).
    virtual int AskMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) = 0;
};

// The questions in effect: the real windows unless a QuestionsOverride is alive.
ModalQuestions& Questions();

// The real windows.
ModalQuestions& RealQuestions();

// Puts `answerer` in effect for its lifetime, and the previous one back afterwards.
class QuestionsOverride {
public:
    explicit QuestionsOverride(ModalQuestions& answerer);
    ~QuestionsOverride();
    QuestionsOverride(const QuestionsOverride&) = delete;
    QuestionsOverride& operator=(const QuestionsOverride&) = delete;

private:
    ModalQuestions* m_previous;
};

}  // namespace dialogs
