// SplitPath and SplitPathLong: the parts as the jobs use them, and the limits of
// their buffers, where a part that does not fit empties every part.
#include "os/path_split.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Parts {
    std::wstring drive, folder, name, extension;
    bool operator==(const Parts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Parts& parts)
{
    auto narrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    return out << "[" << narrow(parts.drive) << "|" << narrow(parts.folder) << "|" << narrow(parts.name) << "|"
               << narrow(parts.extension) << "]";
}

// Reads all four buffers whatever the status, so it relies on SplitPath leaving each one a
// terminated string, empty on failure, which the failure cases check.
errno_t Split(const wchar_t* path, Parts* parts)
{
    wchar_t drive[os::kSplitDriveCapacity], folder[kPathCapacity], name[kPathCapacity], extension[kPathCapacity];
    const errno_t status = os::SplitPath(path, drive, folder, name, extension);
    *parts = {drive, folder, name, extension};
    return status;
}

// Same as Split but with the long buffers, where a part of 511 characters is expected to fit and
// 512 to fail.
errno_t SplitLong(const wchar_t* path, Parts* parts)
{
    wchar_t drive[os::kSplitDriveCapacity], folder[os::kSplitLongPartCapacity], name[os::kSplitLongPartCapacity],
        extension[os::kSplitLongPartCapacity];
    const errno_t status = os::SplitPathLong(path, drive, folder, name, extension);
    *parts = {drive, folder, name, extension};
    return status;
}

}  // namespace

// The last dot of the name alone starts the extension: a dot in a folder is ignored, and ".hidden"
// is all extension with an empty name. A server path gets no drive and keeps the server in its
// folder.
TEST(SplitPath, PartsOfTheJobsPaths)
{
    struct Case {
        const wchar_t* path;
        Parts parts;
    } cases[] = {
        {L"C:\\DATA\\proj\\report.txt", {L"C:", L"\\DATA\\proj\\", L"report", L".txt"}},
        {L"D:\\out\\x.txt.smk", {L"D:", L"\\out\\", L"x.txt", L".smk"}},
        {L"D:\\", {L"D:", L"\\", L"", L""}},
        {L"D:", {L"D:", L"", L"", L""}},
        {L"C:\\a.b\\name", {L"C:", L"\\a.b\\", L"name", L""}},
        {L"C:\\folder\\.hidden", {L"C:", L"\\folder\\", L"", L".hidden"}},
        {L"\\\\server\\d$\\f.txt", {L"", L"\\\\server\\d$\\", L"f", L".txt"}},
        {L"C:/mixed/slashes.txt", {L"C:", L"/mixed/", L"slashes", L".txt"}},
        {L"C:\\日本語\\ファイル.テキスト", {L"C:", L"\\日本語\\", L"ファイル", L".テキスト"}},
        {L"plain", {L"", L"", L"plain", L""}},
    };
    for (const Case& c : cases) {
        Parts parts;
        EXPECT_EQ(Split(c.path, &parts), 0);
        EXPECT_EQ(parts, c.parts);
        // Paths this short must split the same way through both buffer sizes.
        EXPECT_EQ(SplitLong(c.path, &parts), 0);
        EXPECT_EQ(parts, c.parts);
    }
}

// Each pair sits on the limit: the folder "\" + 257 f + "\" is 259 characters and fits, while one
// more f gives 260 and ERANGE; the name and the extension are built to 259 characters the same
// way.
TEST(SplitPath, PartsUpToTheirBufferFitAndLongerOnesEmptyEverything)
{
    const std::wstring folder259 = L"\\" + std::wstring(257, L'f') + L"\\";
    const std::wstring folder260 = L"\\" + std::wstring(258, L'f') + L"\\";
    const std::wstring name259(259, L'n');
    const std::wstring extension259 = L"." + std::wstring(258, L'e');
    struct Case {
        std::wstring path;
        errno_t status;
    } cases[] = {
        {L"C:" + folder259 + L"x.txt", 0}, {L"C:" + folder260 + L"x.txt", ERANGE},
        {L"C:\\" + name259 + L".txt", 0},  {L"C:\\" + name259 + L"n.txt", ERANGE},
        {L"C:\\x" + extension259, 0},      {L"C:\\x" + extension259 + L"e", ERANGE},
    };
    for (const Case& c : cases) {
        Parts parts;
        EXPECT_EQ(Split(c.path.c_str(), &parts), c.status) << c.path.size();
        if (c.status != 0) {
            EXPECT_EQ(parts, Parts{}) << c.path.size();
        } else {
            // A path that splits rebuilds exactly from its parts, so no character is lost or moved
            // between them.
            EXPECT_EQ(parts.drive + parts.folder + parts.name + parts.extension, c.path);
        }
    }
}

TEST(SplitPathLong, HoldsPartsUpTo511Characters)
{
    const std::wstring folder511 = L"\\" + std::wstring(509, L'f') + L"\\";
    const std::wstring folder512 = L"\\" + std::wstring(510, L'f') + L"\\";
    Parts parts;
    EXPECT_EQ(SplitLong((L"C:" + folder511 + L"readme.txt").c_str(), &parts), 0);
    EXPECT_EQ(parts.folder, folder511);
    EXPECT_EQ(SplitLong((L"C:" + folder512 + L"readme.txt").c_str(), &parts), ERANGE);
    EXPECT_EQ(parts, Parts{});
    // A folder that fits the long buffers still overflows SplitPath's own.
    EXPECT_EQ(Split((L"C:" + folder511 + L"readme.txt").c_str(), &parts), ERANGE);
}

TEST(SplitPath, MissingPathIsRefusedWithEmptyParts)
{
    // Every part starts non-empty, so a part the call never touched would show up against the
    // empty expected value.
    Parts parts{L"x", L"x", L"x", L"x"};
    EXPECT_EQ(Split(nullptr, &parts), EINVAL);
    EXPECT_EQ(parts, Parts{});
}
