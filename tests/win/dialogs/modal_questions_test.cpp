// The real side of the modal-question seam: the key dialog, the Save-As dialog and
// the folder browser as Wine shows them, worked from a timer of the test's own
// thread the way a person would, and message boxes through dialogs::ShowMessage. Also:
// an override answers in place of the real windows while it lives.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "state/job_state.h"
#include "dialogs/message_box.h"
#include "os/platform_seams.h"
#include "dialogs/modal_questions.h"
#include "encrypt/choose_destination.h"
#include "resources/resource_ids.h"
#include "scratch_folder.h"
#include "scripted_questions.h"
#include "ui_test_helpers.h"

using test_support::ScratchFolder;

namespace {

constexpr int kFileNameBox = 0x47c;     // the Save-As dialog's file-name box
constexpr int kFolderTree = 0x3741;     // the folder browser's tree
constexpr int kStatusLine = 0x3743;     // the folder browser's status line

// Visible dialogs of this thread, newest first as the system lists them.
std::vector<HWND> ThreadDialogs()
{
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            wchar_t className[32] = {};
            GetClassNameW(window, className, 32);
            if (std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND DialogWithCaption(const std::wstring& caption)
{
    for (HWND dialog : ThreadDialogs()) {
        if (WindowText(dialog) == caption) return dialog;
    }
    return nullptr;
}

// Works a modal window from a timer: each step is tried at every tick until it
// reports that it has done its part. After twenty seconds every dialog of the
// thread is cancelled, so a window that never appears fails the test instead of
// hanging it.
class Driver {
public:
    std::vector<std::function<bool()>> steps;
    bool timedOut = false;

    template <typename Show>
    auto Run(Show show)
    {
        s_driver = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
        auto result = show();
        KillTimer(nullptr, timer);
        s_driver = nullptr;
        return result;
    }

    bool Finished() const { return m_next == steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Driver& driver = *s_driver;
        if (++driver.m_ticks > 200) {
            driver.timedOut = true;
            for (HWND dialog : ThreadDialogs()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (driver.m_next < driver.steps.size() && driver.steps[driver.m_next]()) ++driver.m_next;
    }

    static inline Driver* s_driver = nullptr;
    size_t m_next = 0;
    int m_ticks = 0;
};

class RealQuestionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state::AllocateJobState());
        wcscpy_s(theJobState->CaptionText, L"Vornakel");
        m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    void TearDown() override
    {
        if (m_com) CoUninitialize();
        state::FreeJobState();
    }

    dialogs::SaveAsQuestion SaveAs(const std::wstring& proposed) const
    {
        dialogs::SaveAsQuestion question;
        question.proposedPath = proposed;
        question.defaultExtension = L"smk";
        question.filter = encrypt::kSaveAsFilter;
        question.title = encrypt::kSaveAsTitle;
        return question;
    }

    ScratchFolder scratch;

private:
    bool m_com = false;
};

}  // namespace

TEST_F(RealQuestionsTest, SaveAsDialogProposesTheNameAndAddsTheDefaultExtension)
{
    const std::wstring proposed = scratch / L"proposed.smk";
    std::wstring shownName;
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = DialogWithCaption(encrypt::kSaveAsTitle);
        if (dialog == nullptr) return false;
        shownName = WindowText(GetDlgItem(dialog, kFileNameBox));
        SetWindowTextW(GetDlgItem(dialog, kFileNameBox), (scratch / L"typed").c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    std::wstring chosen;
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);

    const bool answered = driver.Run([&] { return dialogs::RealQuestions().AskSavePath(SaveAs(proposed), chosen); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(answered);
    EXPECT_EQ(chosen, scratch / L"typed.smk");
    wchar_t after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, before) << "relative inputs are resolved against the current folder";
    // The box shows the proposal's name (the dialog opens in its folder).
    EXPECT_NE(shownName.find(L"proposed.smk"), std::wstring::npos) << "shown: " << shownName.size();
}

TEST_F(RealQuestionsTest, SaveAsDialogAsksBeforeAnExistingFileIsReplaced)
{
    const std::wstring existing = scratch.WriteFile(L"existing.smk", "old");
    bool asked = false;
    Driver driver;
    driver.steps = {
        [&] {
            HWND dialog = DialogWithCaption(encrypt::kSaveAsTitle);
            if (dialog == nullptr) return false;
            SetWindowTextW(GetDlgItem(dialog, kFileNameBox), existing.c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            // The question comes as a second dialog over the first.
            for (HWND dialog : ThreadDialogs()) {
                if (GetDlgItem(dialog, IDYES) != nullptr) {
                    asked = true;
                    PostMessageW(dialog, WM_COMMAND, IDYES, 0);
                    return true;
                }
            }
            return false;
        }};
    std::wstring chosen;

    const bool answered =
        driver.Run([&] { return dialogs::RealQuestions().AskSavePath(SaveAs(scratch / L"x.smk"), chosen); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(answered);
    EXPECT_EQ(chosen, existing);
    EXPECT_EQ(ScratchFolder::ReadFile(existing), "old") << "the dialog only chooses; it writes nothing";
}

TEST_F(RealQuestionsTest, SaveAsDialogCancelledGivesNoPath)
{
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = DialogWithCaption(encrypt::kSaveAsTitle);
        if (dialog == nullptr) return false;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    }};
    std::wstring chosen = L"unchanged";

    EXPECT_FALSE(driver.Run([&] { return dialogs::RealQuestions().AskSavePath(SaveAs(scratch / L"x.smk"), chosen); }));
    ASSERT_FALSE(driver.timedOut);
    EXPECT_EQ(chosen, L"unchanged");
}

TEST_F(RealQuestionsTest, FolderBrowserOpensAtTheStartFolderAndReturnsTheChoice)
{
    const std::wstring start = scratch.MakeFolder(L"開始");
    std::wstring status;
    std::wstring title;
    int waited = 0;
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = nullptr;
        for (HWND candidate : ThreadDialogs()) {
            if (GetDlgItem(candidate, kFolderTree) != nullptr) dialog = candidate;
        }
        // The shell fills the tree as it goes, slowly in a new Wine prefix: wait until
        // the selection has reached the status line, for ten seconds at the most.
        if (dialog == nullptr) return false;
        status = WindowText(GetDlgItem(dialog, kStatusLine));
        if (status.empty() && ++waited < 100) return false;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (WindowText(child) == encrypt::kBrowseTitle) title = WindowText(child);
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    dialogs::FolderQuestion question;
    question.title = encrypt::kBrowseTitle;
    question.flags = encrypt::kBrowseFlags;
    question.startFolder = start + L"\\";   // as the job passes it: drive and folder
    std::wstring chosen;

    const bool answered = driver.Run([&] { return dialogs::RealQuestions().AskFolder(question, chosen); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(answered);
    EXPECT_EQ(CompareStringOrdinal(chosen.c_str(), -1, start.c_str(), -1, TRUE), CSTR_EQUAL) << testing::PrintToString(chosen);
    EXPECT_EQ(CompareStringOrdinal(status.c_str(), -1, start.c_str(), -1, TRUE), CSTR_EQUAL) << testing::PrintToString(status);
    EXPECT_EQ(title, encrypt::kBrowseTitle);
}

TEST_F(RealQuestionsTest, FolderBrowserCancelledGivesNoPath)
{
    Driver driver;
    driver.steps = {[&] {
        for (HWND dialog : ThreadDialogs()) {
            if (GetDlgItem(dialog, kFolderTree) != nullptr) {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
        }
        return false;
    }};
    dialogs::FolderQuestion question;
    question.title = encrypt::kBrowseTitle;
    question.flags = encrypt::kBrowseFlags;
    std::wstring chosen;

    EXPECT_FALSE(driver.Run([&] { return dialogs::RealQuestions().AskFolder(question, chosen); }));
    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(chosen.empty());
}

// The shell's dialogs load extensions into the thread's apartment, which must stay
// after the dialog has closed. Each dialog is shown on a thread of its own, which
// starts outside any apartment, and cancelled.
TEST_F(RealQuestionsTest, ShellDialogsLeaveTheThreadInItsApartment)
{
    auto cancelFirst = [](auto isTheDialog) {
        return [isTheDialog] {
            for (HWND dialog : ThreadDialogs()) {
                if (isTheDialog(dialog)) {
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    return true;
                }
            }
            return false;
        };
    };
    struct Case {
        const char* what;
        std::function<bool()> step;
        std::function<bool()> ask;
    };
    std::wstring chosen;
    dialogs::FolderQuestion folder;
    folder.title = encrypt::kBrowseTitle;
    folder.flags = encrypt::kBrowseFlags;
    const Case cases[] = {
        {"Save-As", cancelFirst([](HWND dialog) { return WindowText(dialog) == encrypt::kSaveAsTitle; }),
         [&] { return dialogs::RealQuestions().AskSavePath(SaveAs(scratch / L"x.smk"), chosen); }},
        {"folder browser", cancelFirst([](HWND dialog) { return GetDlgItem(dialog, kFolderTree) != nullptr; }),
         [&] { return dialogs::RealQuestions().AskFolder(folder, chosen); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT before = E_FAIL;
        HRESULT after = E_FAIL;
        bool answered = true;
        Driver driver;
        driver.steps = {c.step};
        std::thread thread([&] {
            before = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(before)) CoUninitialize();
            answered = driver.Run(c.ask);
            after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(after)) CoUninitialize();
        });
        thread.join();
        ASSERT_FALSE(driver.timedOut);
        EXPECT_TRUE(driver.Finished()) << "the dialog was shown";
        EXPECT_FALSE(answered);
        EXPECT_EQ(before, S_OK);
        EXPECT_EQ(after, S_FALSE);
    }
}

TEST_F(RealQuestionsTest, KeyDialogGivesTheKeyAndTheGatheringChoice)
{
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = DialogWithCaption(L"暗号キーの入力");
        if (dialog == nullptr) return false;
        SetDlgItemTextW(dialog, IDC_KEY_EDIT, L"abcd1234");
        SetDlgItemTextW(dialog, IDC_KEY_CONFIRM_EDIT, L"abcd1234");
        SendDlgItemMessageW(dialog, IDC_GATHER_CHECK, BM_CLICK, 0, 0);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    std::wstring key;

    const INT_PTR result = driver.Run([&] { return dialogs::RealQuestions().AskEncryptionKey(key); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(key, L"abcd1234");
    EXPECT_EQ(theJobState->GatherIntoOne, 'Y');
}

TEST_F(RealQuestionsTest, MessagesGoThroughThePlatformMessageBox)
{
    static std::vector<std::wstring> shown;
    shown.clear();
    os::PlatformGuard platform;
    platform.Calls().messageBox = [](HWND, LPCWSTR text, LPCWSTR caption, UINT type) -> int {
        shown.push_back(std::wstring(text) + L"|" + caption + L"|" + std::to_wstring(type));
        return IDRETRY;
    };

    EXPECT_EQ(dialogs::Questions().AskMessage(nullptr, L"text", L"Vornakel", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
    EXPECT_EQ(shown, std::vector<std::wstring>{L"text|Vornakel|" + std::to_wstring(MB_RETRYCANCEL | MB_ICONWARNING)});
}

TEST(QuestionsOverride, AnswersWhileItLivesAndNestsBack)
{
    EXPECT_EQ(&dialogs::Questions(), &dialogs::RealQuestions());
    ScriptedQuestions outer;
    {
        dialogs::QuestionsOverride first(outer);
        EXPECT_EQ(&dialogs::Questions(), &outer);
        ScriptedQuestions inner;
        {
            dialogs::QuestionsOverride second(inner);
            EXPECT_EQ(&dialogs::Questions(), &inner);
        }
        EXPECT_EQ(&dialogs::Questions(), &outer);
    }
    EXPECT_EQ(&dialogs::Questions(), &dialogs::RealQuestions());
}
