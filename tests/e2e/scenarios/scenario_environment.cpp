#include "scenario_environment.h"

#include "files.h"
#include "text.h"
#include "wine_settings.h"

#include <gtest/gtest.h>

#include <utility>
#include <windows.h>

namespace e2e::scenario {

namespace {

// Before the first test: the driven programs get windows that Wine places and frames
// itself, as scripts/wine-env.sh sets up a new prefix, also in a prefix made before
// that setting existed.
// The scenario program sees the screen in real pixels, as the DPI-aware program under
// test does, so that window rectangles and screen copies agree above 96 dots per inch.
class ScenarioEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetProcessDPIAware();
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

int ScreenDpi()
{
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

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

// Pictures taken at another resolution than 96 dots per inch go into a folder of their
// own (pictures-144dpi), beside those of the usual run.
std::wstring PictureFolder()
{
    const int dpi = ScreenDpi();
    const std::wstring suffix = dpi == kStandardDpi ? L"" : L"-" + std::to_wstring(dpi) + L"dpi";
    const std::wstring folder = UnixToWinePath(E2E_PICTURE_DIR) + suffix;
    CreateFolders(folder);
    return folder;
}

std::wstring PicturePath(std::wstring_view fileName)
{
    return PictureFolder() + L"\\" + std::wstring(fileName);
}

}  // namespace e2e::scenario
