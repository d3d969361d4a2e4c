#include "scenario_environment.h"

#include "files.h"
#include "text.h"
#include "wine_settings.h"

#include <gtest/gtest.h>

#include <utility>

namespace e2e::scenario {

namespace {

// Before the first test: the driven programs get windows that Wine places and frames
// itself, as scripts/wine-env.sh sets up a new prefix, also in a prefix made before
// that setting existed.
class ScenarioEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        UseUnmanagedWineWindows(L"vornakel.exe");
        UseUnmanagedWineWindows(L"e2e_fixture.exe");
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ScenarioEnvironment);

std::wstring& InstalledVornakelExe()
{
    static std::wstring program;
    return program;
}

}  // namespace

std::wstring VornakelExe()
{
    if (!InstalledVornakelExe().empty()) return InstalledVornakelExe();
    return UnixToWinePath(E2E_VORNAKEL_EXE);
}

void UseVornakelExe(std::wstring program)
{
    InstalledVornakelExe() = std::move(program);
}

std::wstring FixtureExe()
{
    return UnixToWinePath(E2E_FIXTURE_EXE);
}

std::wstring PictureFolder()
{
    const std::wstring folder = UnixToWinePath(E2E_PICTURE_DIR);
    CreateFolders(folder);
    return folder;
}

std::wstring PicturePath(std::wstring_view fileName)
{
    return PictureFolder() + L"\\" + std::wstring(fileName);
}

}  // namespace e2e::scenario
