/*
 * Tells container files from others by their extension and checks a container's header without
 * reading past it. CheckContainerHeader opens the file, wraps the handle in HeaderSource and lets
 * PrefixedSource read the leading bytes to tell the format; those bytes are given again to the
 * header reader that follows. A sealed header goes to CheckSealedHeader, any other file to
 * ContainerReader with the caller's header key. Each reader's verdict is mapped onto
 * HeaderCheckResult, and the FileHandle closes the file when the function returns.
 */
#include "scan/container_check.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <span>

#include "cipher/byte_source.h"
#include "cipher/container_format.h"
#include "cipher/container_reader.h"
#include "cipher/sealed_header.h"
#include "os/file_services.h"
#include "os/path_split.h"

namespace scan {

namespace {

// wcsncpy_s with _TRUNCATE cuts a longer path to 1023 characters, so an extension beyond that
// point is not seen.
constexpr int kUpperCaseBufferLength = 1024;

// The file as the source of the format's reader, which reads only the header here:
// one read, before any key is known.
class HeaderSource : public cipher::ByteSource {
public:
    explicit HeaderSource(HANDLE file) : m_file(file) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override
    {
        DWORD moved = 0;
        // A failed read gives -1, told apart from a successful read of 0 bytes at the end of the
        // file.
        if (!os::Read(m_file, bytes, static_cast<DWORD>(length), &moved)) return -1;
        return static_cast<std::ptrdiff_t>(moved);
    }

private:
    HANDLE m_file;
};

// A sealed header: the magic was read already (`source` gives it again), then the
// fields a reader takes. The MAC needs the passphrase; the decryption proves it.
HeaderCheckResult CheckSealedHeader(cipher::PrefixedSource& source)
{
    uint8_t bytes[cipher::kSealedHeaderBytes] = {};
    // A short read is passed on with its actual length; deciding TooShort is left to the field
    // reader.
    const std::ptrdiff_t read = source.Read(bytes, sizeof bytes);
    if (read < 0) return HeaderCheckResult::ReadFailed;
    cipher::SealedHeader header;
    // Any check value other than the two named ones maps to UnknownKind.
    switch (cipher::ReadSealedHeaderFields(std::span(bytes, static_cast<std::size_t>(read)), header)) {
    case cipher::SealedHeaderCheck::Recognised:
        return HeaderCheckResult::Valid;
    case cipher::SealedHeaderCheck::TooShort:
        return HeaderCheckResult::TooShort;
    default:
        return HeaderCheckResult::UnknownKind;
    }
}

wchar_t UpperCaseAscii(wchar_t c)
{
    // Only a-z move, by the distance from 'a' to 'A': L'x' gives L'X', while accented or
    // full-width letters stay as they are.
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

bool HasContainerExtension(const wchar_t* path)
{
    wchar_t upper[kUpperCaseBufferLength];
    wcsncpy_s(upper, path, _TRUNCATE);
    for (wchar_t* c = upper; *c != L'\0'; ++c) *c = UpperCaseAscii(*c);

    wchar_t drive[os::kSplitDriveCapacity];
    wchar_t folder[kPathCapacity];
    wchar_t name[kPathCapacity];
    wchar_t extension[kPathCapacity];
    if (os::SplitPath(upper, drive, folder, name, extension) != 0) return false;
    // The match may lie anywhere in the extension, so ".SMK", ".SMKX" and ".XSMK" all count.
    return std::wcsstr(extension, L"SMK") != nullptr;
}

HeaderCheckResult CheckContainerHeader(const wchar_t* path, const char* headerKey, int32_t* fileCount)
{
    os::FileHandle file(os::OpenForReading(path));
    if (!file.IsOpen()) return HeaderCheckResult::OpenFailed;

    HeaderSource fileSource(file.Get());
    cipher::PrefixedSource source(fileSource);
    if (!source.PrefixRead()) return HeaderCheckResult::ReadFailed;
    if (source.Format() == cipher::ContainerFormat::Sealed) {
        *fileCount = 0;
        return CheckSealedHeader(source);
    }
    cipher::ContainerReader reader(source, cipher::kSizeUnknown, nullptr);
    switch (reader.ReadHeader(headerKey)) {
    case cipher::HeaderVerdict::SourceFailed:
        return HeaderCheckResult::ReadFailed;
    case cipher::HeaderVerdict::TooShort:
        return HeaderCheckResult::TooShort;
    case cipher::HeaderVerdict::UnknownKind:
        return HeaderCheckResult::UnknownKind;
    case cipher::HeaderVerdict::Container:
        break;
    }
    *fileCount = reader.FileCount();
    return HeaderCheckResult::Valid;
}

}  // namespace scan
