// Pictures: a window taken from the screen with its colours in place, and PNG files
// that an independent reader decodes to the same pixels (see e2e_png_reference in
// CMakeLists.txt, which compares the reference pair written here with ImageMagick).
#include "fixture_scenario.h"

#include <algorithm>

namespace e2e::scenario {
namespace {

TEST_F(FixtureScenario, AWindowPictureShowsItsColoursInPlace)
{
    TargetProcess fixture = StartFixture({L"colors"});
    HWND main = WaitForWindow(fixture, kFixtureMainClass, kFixtureMainCaption);
    ASSERT_TRUE(main) << WideToUtf8(DescribeWindows(fixture.Id()));

    RECT client{};
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    RECT window{};
    GetWindowRect(main, &window);
    // Middle of each band, in the coordinates of the window picture.
    const int y = origin.y - window.top + client.bottom / 2;
    const int x0 = origin.x - window.left;
    const int third = client.right / 3;

    // The program paints when it gets to it: wait for the bands.
    Image picture;
    const bool painted = WaitUntil([&] {
        picture = CaptureWindowWhenSettled(main);
        return picture.At(x0 + third / 2, y) == Rgb(255, 0, 0) &&
               picture.At(x0 + third + third / 2, y) == Rgb(0, 255, 0) &&
               picture.At(x0 + 2 * third + third / 2, y) == Rgb(0, 0, 255);
    });
    EXPECT_TRUE(painted) << "pixels: " << std::hex << picture.At(x0 + third / 2, y) << " "
                         << picture.At(x0 + third + third / 2, y) << " " << picture.At(x0 + 2 * third + third / 2, y);
    EXPECT_EQ(picture.width, window.right - window.left);
    EXPECT_EQ(picture.height, window.bottom - window.top);

    SavePng(picture, PicturePath(L"fixture_colors.png"));
    EXPECT_TRUE(FileExists(PicturePath(L"fixture_colors.png")));
    PostMessageW(main, WM_CLOSE, 0, 0);
    ExpectExit(fixture, 0);
}

TEST_F(FixtureScenario, AMinimizedWindowIsPicturedRestoredAndMinimizedAgain)
{
    TargetProcess fixture = StartFixture({L"messagebox", ResultPath(), L"none", L"ok"});
    HWND box = WaitForMessageBox(fixture, L"Fixture question");
    ASSERT_TRUE(box) << WideToUtf8(DescribeWindows(fixture.Id()));
    HWND main = FindMainWindow(fixture.Id());
    ASSERT_TRUE(main && IsMinimized(main));

    Image picture;
    RECT restored{};
    {
        ShowForPicture guard(main);
        EXPECT_FALSE(IsMinimized(main));
        GetWindowRect(main, &restored);
        picture = CaptureWindowWhenSettled(main);
    }
    EXPECT_TRUE(WaitUntil([&] { return IsMinimized(main); }));
    EXPECT_EQ(picture.width, restored.right - restored.left);
    EXPECT_EQ(picture.height, restored.bottom - restored.top);
    // The fixture's main window is 330 x 220 and painted in three bands.
    EXPECT_EQ(picture.width, 330);
    EXPECT_NE(std::count(picture.pixels.begin(), picture.pixels.end(), Rgb(255, 0, 0)), 0);
    SavePng(picture, PicturePath(L"fixture_main_restored.png"));

    AnswerMessageBox(box, IDOK);
    ExpectExit(fixture, IDOK);
}

// A picture of known pixels, large enough for several deflate blocks (each holds at
// most 65535 bytes), written as PNG and as PPM for the comparison.
TEST(PngEncoder, WritesAReferencePairForAnIndependentReader)
{
    Image image;
    image.width = 301;
    image.height = 250;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.pixels.push_back(Rgb(x % 256, y * 2 % 256, (x * 7 + y * 13) % 256));
        }
    }
    SavePng(image, PicturePath(L"png_reference.png"));

    std::string ppm = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (uint32_t pixel : image.pixels) {
        ppm += static_cast<char>(pixel >> 16);
        ppm += static_cast<char>(pixel >> 8);
        ppm += static_cast<char>(pixel);
    }
    DeleteFileW(PicturePath(L"png_reference.ppm").c_str());
    WriteNewFile(PicturePath(L"png_reference.ppm"), ppm);

    const std::vector<uint8_t> png = EncodePng(image);
    EXPECT_GT(png.size(), 3u * 65535u);  // four stored blocks, the last one partly filled
}

TEST(PngEncoder, ChecksumsMatchPublishedValues)
{
    const std::string text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    EXPECT_EQ(Crc32(bytes, text.size()), 0xCBF43926u);
    const std::string wikipedia = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(wikipedia.data()), wikipedia.size()), 0x11E60398u);
}

}  // namespace
}  // namespace e2e::scenario
