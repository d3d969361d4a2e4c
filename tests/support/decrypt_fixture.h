// The ground of the decryption tests: everything the encryption tests stand on (the
// shared record as start-up leaves it, the run's progress dialog, a view, scripted
// answers, scratch folders), containers made by the program's own encryption or by
// the tests' own writer, and the lines a decryption writes.
#pragma once

#include <windows.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container_writer.h"
#include "os/system_error_text.h"
#include "encrypt_fixture.h"
#include "narrow_code_page.h"

namespace test_support {

inline std::wstring ErrorText(DWORD code)
{
    wchar_t text[2048] = {};
    os::GetSystemErrorText(code, text, sizeof text);
    return text;
}

inline std::wstring ErrorLine(DWORD code, const std::wstring& subject)
{
    return L"Error：" + ErrorText(code) + L" ---> " + subject + L"\r\n";
}

inline std::wstring WarningLine(DWORD code, const std::wstring& subject)
{
    return L"Warning：" + ErrorText(code) + L" ---> " + subject + L"\r\n";
}

inline std::wstring ShortReadLine(const std::wstring& container)
{
    return L"Error：読み込んだサイズが正しくありません。---> " + container + L"\r\n";
}

inline const std::wstring kCannotContinue = L"処理を続行することが出来ません。\r\n";
inline const std::wstring kDecryptionCancelled = L"ユーザーの操作により復号処理を中止しました。\r\n";
inline const std::wstring kKeyMismatch = L"復号キーが一致しません。";
inline const std::wstring kDecryptBrowseTitle = L"復号化ファイルを保存するフォルダを指定してください。";

inline std::vector<std::wstring> Joined(std::vector<std::wstring> first, const std::vector<std::wstring>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The 64-bit status of a path, as the containers store it.
inline struct _stat64 StatOf(const std::wstring& path)
{
    struct _stat64 status {};
    _wstat64(path.c_str(), &status);
    return status;
}

class DecryptTest : public EncryptTest {
protected:
    void SetUp() override
    {
        EncryptTest::SetUp();
        strcpy_s(theJobState->TitleText, test_support::Narrow(L"Vornakel 暗号復号").c_str());
        theJobState->ContainerCount = 1;
        theJobState->SameKeyForAll = 0;
        m_in = scratch.MakeFolder(L"in");
        m_out = scratch.MakeFolder(L"out");
        wcscpy_s(theJobState->GatherFolder, m_in.c_str());
    }

    // A container file below the input folder, with the given bytes.
    std::wstring PutContainer(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = m_in + L"\\" + name;
        WriteBytes(path, bytes);
        return path;
    }

    std::string HeaderKey() const { return theJobState->HeaderKey; }

    ContainerWriter Writer() const { return ContainerWriter(kKey, HeaderKey()); }

    // A stored path below the tests' base folder "D:\\base".
    static WrittenEntry StoredFile(const std::wstring& relative, std::string content)
    {
        return WrittenEntry::File(L"D:\\base\\" + relative, L"D:\\base", std::move(content));
    }

    static WrittenEntry StoredFolder(const std::wstring& relative)
    {
        return WrittenEntry::Folder(L"D:\\base\\" + relative, L"D:\\base");
    }

    void AnswerKey(const std::wstring& key = kWideKey, bool sameForAll = false)
    {
        questions.decryptionKeys.push_back({IDOK, key, sameForAll});
    }

    int Decrypt(const std::wstring& container) { return view.DecryptContainer(container.c_str()); }

    static std::vector<std::wstring> Opening(const std::wstring& container)
    {
        return {L"\r\n", L"暗号ファイルを復号します。\r\n", L"暗号ファイル名：" + container + L"\r\n"};
    }

    static std::vector<std::wstring> DestinationLines(int count, const std::wstring& destination)
    {
        return {L"ファイル数：" + std::to_wstring(count) + L"\r\n", L"保存フォルダ：" + destination + L"\r\n", L"\r\n"};
    }

    // The opening and destination lines of a container restored into `destination`.
    static std::vector<std::wstring> Start(const std::wstring& container, int count, const std::wstring& destination)
    {
        return Joined(Opening(container), DestinationLines(count, destination));
    }

    // Every file and folder below the scratch folder but outside `m_in` and `m_out`:
    // what a decryption must never change.
    std::map<std::wstring, std::string> Surroundings() const
    {
        std::map<std::wstring, std::string> tree = TreeOf(scratch.Path());
        for (auto it = tree.begin(); it != tree.end();) {
            const bool inside = it->first.rfind(L"in\\", 0) == 0 || it->first.rfind(L"out\\", 0) == 0;
            it = inside ? tree.erase(it) : std::next(it);
        }
        return tree;
    }

    std::wstring m_in;
    std::wstring m_out;
};

}  // namespace test_support
