// What every scenario program shares: where it finds the programs it drives and puts
// the pictures it takes, and the Wine settings it makes before the first test.
// CMake hands over the Unix paths of the build tree (compile definitions); they are
// turned into Wine paths through drive Z: here.
#pragma once

#include <string>
#include <string_view>

namespace e2e::scenario {

// The screen's dots per inch as a DPI-aware program sees them: 96, or 144 when the
// scenarios run at 150 % (scripts/wine-run-high-dpi).
inline constexpr int kStandardDpi = 96;
int ScreenDpi();

std::wstring VornakelExe();
// From now on VornakelExe() names `program`, a copy installed elsewhere (the
// ordinary-account scenarios run the program from a read-only program folder).
void UseVornakelExe(std::wstring program);
std::wstring FixtureExe();

// A folder in the build tree for pictures and other files a person may want to look
// at after the run (build/windows/tests/e2e/pictures); created when first asked for.
std::wstring PictureFolder();
std::wstring PicturePath(std::wstring_view fileName);

}  // namespace e2e::scenario
