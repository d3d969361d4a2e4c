// Answers the jobs' modal questions from a script, and records every question as it
// was asked. A question the script has no answer for fails the test and is
// answered with Cancel, so a missing answer can never hang or pass silently.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/job_state.h"
#include "dialogs/modal_questions.h"

class ScriptedQuestions : public dialogs::ModalQuestions {
public:
    enum class Kind { Key, SaveAs, Folder, Message, DecryptionKey };

    struct Asked {
        Kind kind = Kind::Key;
        HWND owner = nullptr;
        std::wstring text;     // message text, or the dialog's title
        std::wstring caption;  // message caption
        UINT type = 0;         // message type, or the browser's flags
        std::wstring path;     // Save-As proposal, the browser's start folder, or the container
        std::wstring defaultExtension;
        std::wstring filter;  // the pairs joined with '|'
        // The format a decryption-key dialog was asked for.
        cipher::ContainerFormat format = cipher::ContainerFormat::Smk;
    };

    struct KeyAnswer {
        INT_PTR result = IDOK;
        std::wstring key;
        char gather = 'N';  // what the dialog leaves in GatherIntoOne
        char sealed = 'N';  // what the dialog leaves in SealedOutput (the box for ".smkx")
    };

    struct DecryptionKeyAnswer {
        INT_PTR result = IDOK;
        std::wstring key;
        bool sameForAll = false;  // the box's state at OK (a run of one container has it disabled)
    };

    // A folder answer that stands for a chosen item without a file-system path.
    static inline const std::wstring kNoPath = L"<item without a file-system path>";

    // The answers, each used once in order. An empty optional answers Cancel.
    std::deque<KeyAnswer> keys;
    std::deque<DecryptionKeyAnswer> decryptionKeys;
    std::deque<std::optional<std::wstring>> savePaths;
    std::deque<std::optional<std::wstring>> folders;
    std::deque<int> messages;

    // Called with every question before it is answered.
    std::function<void(const Asked&)> onAsk;

    std::vector<Asked> asked;

    std::vector<Asked> AskedOf(Kind kind) const
    {
        std::vector<Asked> found;
        for (const Asked& a : asked) {
            if (a.kind == kind) found.push_back(a);
        }
        return found;
    }

    INT_PTR AskEncryptionKey(std::wstring& key) override
    {
        Record(Make(Kind::Key, nullptr, L""));
        theJobState->GatherIntoOne = 'N';
        if (keys.empty()) {
            ADD_FAILURE() << "the key dialog was not expected";
            return IDCANCEL;
        }
        const KeyAnswer answer = keys.front();
        keys.pop_front();
        theJobState->GatherIntoOne = answer.gather;
        if (answer.result == IDOK) theJobState->SealedOutput = answer.sealed;
        key = answer.result == IDOK ? answer.key : std::wstring();
        return answer.result;
    }

    INT_PTR AskDecryptionKey(const std::wstring& containerPath, cipher::ContainerFormat format,
                             std::wstring& key) override
    {
        Asked a = Make(Kind::DecryptionKey, nullptr, L"");
        a.path = containerPath;
        a.format = format;
        Record(a);
        if (decryptionKeys.empty()) {
            ADD_FAILURE() << "the decryption-key dialog was not expected";
            return IDCANCEL;
        }
        const DecryptionKeyAnswer answer = decryptionKeys.front();
        decryptionKeys.pop_front();
        key = answer.result == IDOK ? answer.key : std::wstring();
        if (answer.result == IDOK) {
            theJobState->SameKeyForAll = answer.sameForAll && theJobState->ContainerCount != 1 ? 1 : 0;
        }
        return answer.result;
    }

    bool AskSavePath(const dialogs::SaveAsQuestion& question, std::wstring& chosen) override
    {
        Asked a = Make(Kind::SaveAs, question.owner, Text(question.title));
        a.path = question.proposedPath;
        a.defaultExtension = Text(question.defaultExtension);
        for (const wchar_t* part = question.filter; part != nullptr && *part != L'\0'; part += wcslen(part) + 1) {
            a.filter += (a.filter.empty() ? L"" : L"|") + std::wstring(part);
        }
        Record(a);
        return Take(savePaths, chosen, "the Save-As dialog");
    }

    bool AskFolder(const dialogs::FolderQuestion& question, std::wstring& chosen) override
    {
        Asked a = Make(Kind::Folder, question.owner, Text(question.title));
        a.type = question.flags;
        a.path = question.startFolder;
        Record(a);
        return Take(folders, chosen, "the folder browser");
    }

    // kNoPath answers NoPath; a cancel leaves ERROR_CANCELLED as the last error, so
    // the line that reports it has a known text.
    dialogs::FolderChoice ChooseFolder(const dialogs::FolderQuestion& question, std::wstring& chosen) override
    {
        std::wstring answer;
        if (!AskFolder(question, answer)) {
            SetLastError(ERROR_CANCELLED);
            return dialogs::FolderChoice::Cancelled;
        }
        if (answer == kNoPath) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return dialogs::FolderChoice::NoPath;
        }
        chosen = answer;
        return dialogs::FolderChoice::Chosen;
    }

    int AskMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) override
    {
        Asked a = Make(Kind::Message, owner, Text(text));
        a.caption = Text(caption);
        a.type = type;
        Record(a);
        if (messages.empty()) {
            ADD_FAILURE() << "unexpected message box";
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
        }
        const int answer = messages.front();
        messages.pop_front();
        return answer;
    }

private:
    static Asked Make(Kind kind, HWND owner, std::wstring text)
    {
        Asked a;
        a.kind = kind;
        a.owner = owner;
        a.text = std::move(text);
        return a;
    }

    static std::wstring Text(const wchar_t* text) { return text != nullptr ? text : L""; }

    void Record(const Asked& a)
    {
        asked.push_back(a);
        if (onAsk) onAsk(a);
    }

    static bool Take(std::deque<std::optional<std::wstring>>& queue, std::wstring& chosen, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << what << " was not expected";
            return false;
        }
        const std::optional<std::wstring> answer = queue.front();
        queue.pop_front();
        if (!answer) return false;
        chosen = *answer;
        return true;
    }
};
