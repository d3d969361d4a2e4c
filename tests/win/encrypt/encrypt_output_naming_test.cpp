// Where single-file containers go: mirrored below the base folder when every input
// lies below it, and otherwise by each source's whole path below its drive, so that
// no two sources share a container name and no name leaves the destination.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "encrypt/output_naming.h"
#include "encrypt_fixture.h"

using namespace test_support;
using encrypt::OutputLayout;

TEST(OutputRelativePart, PartOfTheSourcePathThatGoesBelowTheDestination)
{
    struct NamingCase {
        const wchar_t* path;
        const wchar_t* base;
        OutputLayout layout;
        const wchar_t* relative;
    };
    const NamingCase cases[] = {
        {L"C:\\A\\x.txt", L"C:\\A", OutputLayout::BelowBase, L"x.txt"},
        {L"C:\\A\\sub\\y.txt", L"C:\\A", OutputLayout::BelowBase, L"sub\\y.txt"},
        {L"c:\\a\\Sub\\y.txt", L"C:\\A", OutputLayout::BelowBase, L"Sub\\y.txt"},
        {L"D:\\x.txt", L"D:", OutputLayout::BelowBase, L"x.txt"},
        {L"D:\\dir\\x.txt", L"D:", OutputLayout::BelowBase, L"dir\\x.txt"},
        // Not below the base folder: no part.
        {L"C:\\other\\x.txt", L"C:\\A", OutputLayout::BelowBase, L""},
        {L"C:\\AB\\x.txt", L"C:\\A", OutputLayout::BelowBase, L""},
        {L"C:\\A\\..\\B\\x.txt", L"C:\\A", OutputLayout::BelowBase, L""},
        {L"C:\\A", L"C:\\A", OutputLayout::BelowBase, L""},
        // "." and ".." are resolved before the part is taken.
        {L"C:\\A\\.\\sub\\..\\x.txt", L"C:\\A", OutputLayout::BelowBase, L"x.txt"},
        {L"C:\\A/sub/y.txt", L"C:\\A", OutputLayout::BelowBase, L"sub\\y.txt"},
        // Below the drive.
        {L"C:\\A\\x.txt", L"C:\\A", OutputLayout::BelowDrive, L"C\\A\\x.txt"},
        {L"e:\\other\\z.txt", L"C:\\A", OutputLayout::BelowDrive, L"e\\other\\z.txt"},
        {L"C:\\A\\..\\..\\B\\y.txt", L"C:\\A", OutputLayout::BelowDrive, L"C\\B\\y.txt"},
        {L"\\\\server\\share\\dir\\f.txt", L"C:\\A", OutputLayout::BelowDrive, L"UNC\\server\\share\\dir\\f.txt"},
        {L"\\\\?\\C:\\A\\x.txt", L"C:\\A", OutputLayout::BelowDrive, L"C\\A\\x.txt"},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.layout));
        EXPECT_EQ(encrypt::OutputRelativePart(c.path, c.base, c.layout), c.relative);
    }
    EXPECT_EQ(encrypt::ComposeOutputPath(L"D:\\out", L"sub\\y.txt"), L"D:\\out\\sub\\y.txt.smk");
    EXPECT_EQ(encrypt::ComposeOutputPath(L"D:", L"x.txt"), L"D:\\x.txt.smk");
}

TEST(OutputRelativePart, NoPartEverClimbsAboveTheDestination)
{
    const wchar_t* paths[] = {L"C:\\A\\..\\..\\..\\x", L"C:\\A\\..", L"..\\x.txt", L"C:\\A\\sub\\..\\..\\x"};
    for (const OutputLayout layout : {OutputLayout::BelowBase, OutputLayout::BelowDrive}) {
        for (const wchar_t* path : paths) {
            const std::wstring relative = encrypt::OutputRelativePart(path, L"C:\\A", layout);
            SCOPED_TRACE(testing::Message() << static_cast<int>(layout));
            EXPECT_EQ((L"\\" + relative + L"\\").find(L"\\..\\"), std::wstring::npos);
            EXPECT_EQ((L"\\" + relative + L"\\").find(L"\\.\\"), std::wstring::npos);
            EXPECT_TRUE(relative.empty() || (relative[0] != L'\\' && relative.find(L':') == std::wstring::npos));
        }
    }
}

TEST(ChooseOutputLayout, BelowTheDriveAsSoonAsOnePlainInputLiesOutsideTheBase)
{
    ScratchFolder scratch;
    const std::wstring base = scratch.MakeFolder(L"A");
    scratch.MakeFolder(L"B");
    std::vector<state::InputEntry> table = {MakeEntry(base + L"\\x.txt", base, false),
                                            MakeEntry(scratch / L"B\\y.txt", base, false)};
    EXPECT_EQ(encrypt::ChooseOutputLayout(table.data(), 1), OutputLayout::BelowBase);
    EXPECT_EQ(encrypt::ChooseOutputLayout(table.data(), 2), OutputLayout::BelowDrive);
    // Containers given as input and folders do not decide it.
    table[1].IsContainer = 1;
    EXPECT_EQ(encrypt::ChooseOutputLayout(table.data(), 2), OutputLayout::BelowBase);
}

TEST_F(EncryptTest, InputsFromSeveralFoldersGetDistinctContainersInsideTheDestination)
{
    // The first input's folder is A; the other inputs lie elsewhere, one of them
    // with the same name, one written with "..".
    const std::string first = "A x", second = "B x", third = "B y";
    const std::wstring ax = Source(L"A\\x.txt", first);
    const std::wstring bx = Source(L"B\\x.txt", second);
    Source(L"B\\y.txt", third);
    const std::wstring by = m_source + L"\\A\\..\\B\\y.txt";
    BuildTable({ax, bx, by});
    AnswerSingleFile(m_dest);
    const auto sourcesBefore = TreeOf(m_source);

    EXPECT_EQ(view.EncryptFiles(), 0);

    EXPECT_EQ(LinesAfterOpening(5), (std::vector<std::wstring>{L"Success >>> x.txt\r\n", L"Success >>> x.txt\r\n",
                                                               L"Success >>> y.txt\r\n"}));
    // Below the destination by each source's whole path below its drive.
    const std::wstring below = m_dest + L"\\" + m_source.substr(0, 1) + m_source.substr(2);
    const std::wstring containers[] = {below + L"\\A\\x.txt.smk", below + L"\\B\\x.txt.smk", below + L"\\B\\y.txt.smk"};
    const std::string contents[] = {first, second, third};
    for (size_t i = 0; i < 3; ++i) {
        const StoredContainer stored = ReadBack(containers[i]);
        ASSERT_TRUE(stored.readable) << i << ": " << stored.problem;
        EXPECT_TRUE(stored.files.at(0).content == contents[i]) << i;
    }
    int files = 0;
    for (const auto& entry : TreeOf(m_dest)) files += entry.first.back() != L'\\';
    EXPECT_EQ(files, 3);
    // Nothing was written outside the destination.
    EXPECT_EQ(TreeOf(m_source), sourcesBefore);
    EXPECT_EQ(NamesOf(TreeOf(m_temp)), std::vector<std::wstring>{});
}
