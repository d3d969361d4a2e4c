// The Save-As dialog and the folder browser through the real side of the
// modal-question seam, asked with the encryption job's titles, filter and flags as
// Wine shows them, worked from a timer of the test's own thread the way a person
// would; both leave the thread's apartment as they found it.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "state/job_state.h"
#include "dialogs/folder_browse.h"
#include "dialogs/modal_questions.h"
#include "encrypt/choose_destination.h"
#include "question_driver.h"
#include "scratch_folder.h"
#include "ui_test_helpers.h"

using test_support::DialogWithCaption;
using test_support::Driver;
using test_support::ScratchFolder;
using test_support::ThreadDialogs;

namespace {

constexpr int kFileNameBox = 0x47c;  // the Save-As dialog's file-name box
constexpr int kFolderTree = 0x3741;  // the folder browser's tree

// Each test gets a fresh scratch folder and calls the real dialogs through dialogs::RealQuestions,
// with the steps run by a Driver on the same thread.
class RealQuestionsTest : public test_support::RealDialogsTest {
protected:
    // Builds the question the encryption job asks, with its filter and title. The extension is
    // given without a dot: a typed "typed" comes back as "typed.smk".
    dialogs::SaveAsQuestion SaveAs(const std::wstring& proposed) const
    {
        dialogs::SaveAsQuestion question;
        question.proposedPath = proposed;
        question.defaultExtension = L"smk";
        question.filter = encrypt::kSaveAsFilter;
        question.title = encrypt::kSaveAsTitle;
        return question;
    }

    // Tests build absolute paths inside it with operator/, so the dialogs never see a relative
    // name.
    ScratchFolder scratch;
};

}  // namespace

TEST_F(RealQuestionsTest, SaveAsDialogProposesTheNameAndAddsTheDefaultExtension)
{
    const std::wstring proposed = scratch / L"proposed.smk";
    std::wstring shownName;
    Driver driver;
    // A step returns false while its dialog is not up yet, and the driver tries it again later;
    // true moves on to the next step.
    driver.steps = {[&] {
        HWND dialog = DialogWithCaption(encrypt::kSaveAsTitle);
        if (dialog == nullptr) return false;
        // Read before the box is overwritten, so the check below sees what the dialog proposed.
        shownName = WindowText(GetDlgItem(dialog, kFileNameBox));
        // A full path with no extension, so only the dialog's default extension can add ".smk".
        SetWindowTextW(GetDlgItem(dialog, kFileNameBox), (scratch / L"typed").c_str());
        // Posted, not sent, so the step returns at once and the dialog's own loop handles the OK.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    std::wstring chosen;
    // The file dialog can move the process's current folder to the chosen one; it is recorded here
    // and compared after the dialog closes.
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);

    const bool answered = driver.Run([&] { return dialogs::RealQuestions().AskSavePath(SaveAs(proposed), chosen); });

    // Asserted first: after a timeout the dialog was never worked, and the remaining checks would
    // say nothing.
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
    // The file already has the default extension, so the chosen path must come back exactly as
    // typed.
    const std::wstring existing = scratch.WriteFile(L"existing.smk", "old");
    bool asked = false;
    Driver driver;
    driver.steps = {[&] {
                        HWND dialog = DialogWithCaption(encrypt::kSaveAsTitle);
                        if (dialog == nullptr) return false;
                        SetWindowTextW(GetDlgItem(dialog, kFileNameBox), existing.c_str());
                        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                        return true;
                    },
                    [&] {
                        // The question comes as a second dialog over the first.
                        for (HWND dialog : ThreadDialogs()) {
                            // The step takes the dialog that has a Yes button, which picks out the
                            // replace question rather than the Save-As dialog under it.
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
    // Preset so the check can show that a cancelled question leaves the output untouched.
    std::wstring chosen = L"unchanged";

    EXPECT_FALSE(driver.Run([&] { return dialogs::RealQuestions().AskSavePath(SaveAs(scratch / L"x.smk"), chosen); }));
    ASSERT_FALSE(driver.timedOut);
    EXPECT_EQ(chosen, L"unchanged");
}

TEST_F(RealQuestionsTest, FolderBrowserOpensAtTheStartFolderAndReturnsTheChoice)
{
    // A name of non-ASCII characters checks that the path survives the wide-character round trip.
    const std::wstring start = scratch.MakeFolder(L"開始");
    std::wstring status;
    std::wstring title;
    // Counts the tries; with the hundred-try limit below this gives the ten-second wait.
    int waited = 0;
    Driver driver;
    driver.steps = {[&] {
        HWND dialog = nullptr;
        for (HWND candidate : ThreadDialogs()) {
            if (GetDlgItem(candidate, kFolderTree) != nullptr) dialog = candidate;
        }
        // The shell fills the tree as it goes, slowly in a new Wine prefix: wait until
        // the selection's path is shown below the instruction, for ten seconds at the most.
        if (dialog == nullptr) return false;
        const std::wstring line = WindowText(GetDlgItem(dialog, dialogs::kBrowseInstructionId));
        // The instruction's first line is the title and the rest is the path of the selection; no
        // newline means nothing is shown yet.
        const size_t newline = line.find(L'\n');
        status = newline == std::wstring::npos ? std::wstring() : line.substr(newline + 1);
        // After a hundred empty tries the step goes on anyway, and the status check then fails
        // instead of the test timing out.
        if (status.empty() && ++waited < 100) return false;
        // The title is searched for among all the children, matched on each one's first line only.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring text = WindowText(child);
            if (text.substr(0, text.find(L'\n')) == encrypt::kBrowseTitle) title = encrypt::kBrowseTitle;
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }};
    dialogs::FolderQuestion question;
    question.title = encrypt::kBrowseTitle;
    question.flags = encrypt::kBrowseFlags;
    // The job passes a trailing backslash, while the answer is expected without one. Both are
    // compared ignoring case.
    question.startFolder = start + L"\\";  // as the job passes it: drive and folder
    std::wstring chosen;

    const bool answered = driver.Run([&] { return dialogs::RealQuestions().AskFolder(question, chosen); });

    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(answered);
    EXPECT_EQ(CompareStringOrdinal(chosen.c_str(), -1, start.c_str(), -1, TRUE), CSTR_EQUAL)
        << testing::PrintToString(chosen);
    EXPECT_EQ(CompareStringOrdinal(status.c_str(), -1, start.c_str(), -1, TRUE), CSTR_EQUAL)
        << testing::PrintToString(status);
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
    // No start folder is set, so the browser opens wherever it opens by default.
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
    // Takes a predicate and returns a step that cancels the first of the thread's dialogs it
    // matches, or waits if none does yet.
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
    // Declared outside the cases because the ask lambdas capture them by reference.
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
        // Preset to a failure code, so a thread that never set them fails both checks.
        HRESULT before = E_FAIL;
        HRESULT after = E_FAIL;
        // Preset to true, so only a Run that returned false passes the check.
        bool answered = true;
        Driver driver;
        driver.steps = {c.step};
        // A fresh thread has no apartment yet, which the first CoInitializeEx proves.
        std::thread thread([&] {
            // S_OK means the thread was in no apartment. The matching CoUninitialize leaves it
            // outside one again before the dialog is shown.
            before = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(before)) CoUninitialize();
            answered = driver.Run(c.ask);
            // S_FALSE means the thread was already in a single-threaded apartment, so the dialog's
            // code left it there. Uninitializing once balances only this call.
            after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(after)) CoUninitialize();
        });
        // Joined before any value the thread wrote is read.
        thread.join();
        ASSERT_FALSE(driver.timedOut);
        // Shows that the step found and cancelled the dialog, so the false answer came from the
        // user's cancel and not from a dialog that never opened.
        EXPECT_TRUE(driver.Finished()) << "the dialog was shown";
        EXPECT_FALSE(answered);
        EXPECT_EQ(before, S_OK);
        EXPECT_EQ(after, S_FALSE);
    }
}
