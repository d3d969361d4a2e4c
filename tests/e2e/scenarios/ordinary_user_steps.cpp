#include "ordinary_user_steps.h"

#include <algorithm>
#include <memory>

namespace e2e::scenario {

namespace {

// Before the first test: vornakel.exe is copied into "C:\Program Files\Vornakel",
// and that folder, "C:\Program Files" and C:\ itself then refuse new files, as they
// do for a standard user on Windows. Every scenario starts the program from there.
// Afterwards the prefix's own folders take files again (Wine's updates write there).
class ReadOnlyProgramFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        try {
            Install();
        } catch (const std::exception& error) {
            FAIL() << "cannot install the program in a read-only folder: " << error.what();
        }
    }

    void TearDown() override
    {
        while (!m_locked.empty()) m_locked.pop_back();
    }

private:
    void Install()
    {
        const std::wstring programFiles = L"C:\\Program Files";
        for (const std::wstring& folder : {std::wstring(L"C:\\"), programFiles}) SetFolderReadOnly(folder, false);
        CreateFolders(kProgramFolder);
        SetFolderReadOnly(kProgramFolder, false);
        const std::wstring program = std::wstring(kProgramFolder) + L"\\vornakel.exe";
        if (!CopyFileW(VornakelExe().c_str(), program.c_str(), FALSE)) {
            throw std::runtime_error("cannot copy vornakel.exe (error " + std::to_string(GetLastError()) + ")");
        }
        // A read-me left by a run in a writable folder would hide whether this one
        // could write it.
        DeleteFileW((std::wstring(kProgramFolder) + L"\\Vornakel暗号復号について.txt").c_str());
        for (const std::wstring& folder : {std::wstring(kProgramFolder), programFiles, std::wstring(L"C:\\")})
            m_locked.push_back(std::make_unique<ReadOnlyFolder>(folder));
        UseVornakelExe(program);
    }

    std::vector<std::unique_ptr<ReadOnlyFolder>> m_locked;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ReadOnlyProgramFolder);

}  // namespace

void OrdinaryUserScenario::SetUp()
{
    m_tree = MakePlainTree(m_drive);
    m_work = m_drive.Path(L"work");
    CreateFolders(m_work);
}

void OrdinaryUserScenario::LockDriveRoot()
{
    m_lockedRoot.emplace(m_drive.Root());
    ASSERT_TRUE(RefusesNewFiles(m_drive.Root()));
    ASSERT_FALSE(RefusesNewFiles(m_work)) << "the user's own folder must take files";
}

std::vector<std::wstring> OrdinaryUserScenario::NamesInDriveRoot() const
{
    std::vector<std::wstring> names;
    for (const std::wstring& name : NamesBelow(m_drive.Path(L"."))) {
        if (name.find(L'\\') == name.size() - 1 || name.find(L'\\') == std::wstring::npos) names.push_back(name);
    }
    return names;
}

HWND WaitForResultUnlessRefused(const TargetProcess& vornakel)
{
    HWND window = WaitForTopLevelWindow(
        vornakel,
        [](HWND candidate) {
            if (ClassNameOf(candidate) != kDialogClass) return false;
            const std::wstring caption = CaptionOf(candidate);
            return caption == kResultCaption || caption == kMessageBoxCaption;
        },
        kProcessTimeout);
    if (window == nullptr) {
        ADD_FAILURE() << "no result dialog: " << WideToUtf8(DescribeWindows(vornakel.Id()));
        return nullptr;
    }
    if (CaptionOf(window) == kMessageBoxCaption) {
        ADD_FAILURE() << "the program refused the run: " << WideToUtf8(MessageBoxText(window));
        return nullptr;
    }
    return window;
}

void ExpectOnlySuccess(const std::string& resultText)
{
    EXPECT_EQ(resultText.find("Error"), std::string::npos) << resultText;
    EXPECT_NE(resultText.find("Success >>> "), std::string::npos) << resultText;
}

}  // namespace e2e::scenario
