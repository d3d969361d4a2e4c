#include "smk/container_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cipher/buffer_cipher.h"
#include "cipher/code_page_932.h"
#include "cipher/container_header.h"
#include "cipher/content_spans.h"
#include "cipher/record_codec.h"
#include "cipher/secure_clear.h"

namespace smk {

OpenResult ContainerReader::Open(const fs::path& path, const std::string& key, const std::string& headerKey,
                                 std::string& problem)
{
    if (!m_file.Open(path, problem)) return OpenResult::CannotRead;
    return Start(key, headerKey, problem);
}

OpenResult ContainerReader::OpenStandardInput(const std::string& key, const std::string& headerKey,
                                              std::string& problem)
{
    if (!m_file.OpenStandardInput(problem)) return OpenResult::CannotRead;
    return Start(key, headerKey, problem);
}

OpenResult ContainerReader::Start(const std::string& key, const std::string& headerKey, std::string& problem)
{
    cipher::WipeText(m_key);
    m_key = key;
    m_consumed = 0;
    m_contentLeft = 0;
    m_aheadBegin = m_aheadEnd = 0;
    m_size = m_file.Size();
    uint8_t bytes[cipher::kContainerHeaderBytes] = {};
    const int64_t got = m_file.Read(bytes, sizeof bytes, problem);
    if (got < 0) return OpenResult::CannotRead;
    m_consumed = got;
    const cipher::HeaderCheck check =
        cipher::ReadContainerHeader(bytes, static_cast<std::size_t>(got), headerKey.c_str(), m_header);
    if (check != cipher::HeaderCheck::Container) {
        problem = "not a container";
        return OpenResult::NotContainer;
    }
    const bool matches = cipher::KeyMatchesHeader(m_header, m_key.c_str());
    cipher::SecureClear(m_header.KeyCheckText, sizeof m_header.KeyCheckText);
    if (!matches) {
        problem = "wrong key";
        return OpenResult::WrongKey;
    }
    const int32_t fileCount = m_header.FileCount;  // a copy: the packed field may be misaligned
    m_filesLeft = fileCount > 0 ? fileCount : 0;
    return OpenResult::Opened;
}

int64_t ContainerReader::ReadBytes(uint8_t* buffer, std::size_t length, std::string& problem)
{
    std::size_t got = std::min(length, m_aheadEnd - m_aheadBegin);
    if (got > 0) std::memcpy(buffer, m_ahead.get() + m_aheadBegin, got);
    m_aheadBegin += got;
    if (got == length) return static_cast<int64_t>(got);
    // What is still due: read directly when it would fill the read-ahead anyway,
    // else refill the read-ahead and take from it.
    if (length - got >= kReadAheadBytes) {
        const int64_t direct = m_file.Read(buffer + got, length - got, problem);
        return direct < 0 ? -1 : static_cast<int64_t>(got) + direct;
    }
    if (m_ahead == nullptr) m_ahead = std::make_unique<uint8_t[]>(kReadAheadBytes);
    const int64_t filled = m_file.Read(m_ahead.get(), kReadAheadBytes, problem);
    if (filled < 0) return -1;
    const std::size_t taken = std::min(length - got, static_cast<std::size_t>(filled));
    std::memcpy(buffer + got, m_ahead.get(), taken);
    m_aheadBegin = taken;
    m_aheadEnd = static_cast<std::size_t>(filled);
    return static_cast<int64_t>(got + taken);
}

bool ContainerReader::SkipBytes(int64_t count, std::string& problem)
{
    const std::size_t buffered = m_aheadEnd - m_aheadBegin;
    if (static_cast<uint64_t>(count) <= buffered) {
        m_aheadBegin += static_cast<std::size_t>(count);
        return true;
    }
    m_aheadBegin = m_aheadEnd = 0;
    return m_file.Skip(count - static_cast<int64_t>(buffered), problem);
}

bool ContainerReader::ReadSpan(void* buffer, std::size_t length, std::string& problem)
{
    if (length == 0) return true;
    const int64_t got = ReadBytes(static_cast<uint8_t*>(buffer), length, problem);
    if (got < 0) return false;
    m_consumed += got;
    if (static_cast<std::size_t>(got) < length) {
        problem = "the container ends early (truncated or damaged)";
        return false;
    }
    cipher::DecipherBuffer(buffer, static_cast<uint32_t>(length), m_key.c_str());
    return true;
}

NextItem ContainerReader::Next(StoredItem& item, std::string& problem)
{
    item = StoredItem{};
    if (m_contentLeft != 0 && !SkipContent(problem)) return NextItem::Damaged;
    if (m_filesLeft == 0 && (m_header.Kind != cipher::kGatheredKind || m_consumed == m_size)) return NextItem::End;
    item.kind = m_filesLeft > 0 ? cipher::RecordKind::File : cipher::RecordKind::Folder;

    uint8_t bytes[cipher::kEntryHeaderBytes] = {};
    if (!ReadSpan(bytes, sizeof bytes, problem)) return NextItem::Damaged;
    const cipher::EntryHeaderCheck check = cipher::CheckEntryHeader(bytes, item.kind, m_size - m_consumed);
    item.header = check.header;
    if (check.refusal != cipher::RecordRefusal::None) {
        problem = "damaged record: " + RefusalText(check.refusal);
        return NextItem::Damaged;
    }
    uint8_t path[cipher::kStoredNameBufferBytes] = {};
    uint8_t base[cipher::kStoredNameBufferBytes] = {};
    if (!ReadSpan(path, item.header.PathBytes, problem) || !ReadSpan(base, item.header.BaseBytes, problem)) {
        return NextItem::Damaged;
    }
    const bool wide = item.header.WideNames == 1;
    const std::span<const uint8_t> pathBytes(path, item.header.PathBytes);
    const std::span<const uint8_t> baseBytes(base, item.header.BaseBytes);
    if (cipher::StoredNameToUtf16(pathBytes, wide, cipher::Cp932ToUtf16, item.storedPath) !=
        cipher::RecordRefusal::None) {
        item.storedPath = u"(a name that is no text)";
    }
    cipher::StoredNameToUtf16(baseBytes, wide, cipher::Cp932ToUtf16, item.storedBase);
    const cipher::ConfinedPath confined =
        cipher::ConfineStoredNames(wide, pathBytes, baseBytes, m_header.Kind, cipher::Cp932ToUtf16);
    item.relative = confined.relative;
    item.refusal = confined.refusal;
    if (item.kind == cipher::RecordKind::File) {
        --m_filesLeft;
        m_contentLeft = item.Size();
    }
    return NextItem::Item;
}

bool ContainerReader::ReadChunk(uint8_t* buffer, uint32_t& length, std::string& problem)
{
    length = cipher::NextChunkLength(static_cast<uint64_t>(m_contentLeft));
    if (length == 0) return true;
    if (!ReadSpan(buffer, length, problem)) return false;
    m_contentLeft -= length;
    return true;
}

bool ContainerReader::SkipContent(std::string& problem)
{
    if (m_contentLeft == 0) return true;
    if (!SkipBytes(m_contentLeft, problem)) return false;
    m_consumed += m_contentLeft;
    m_contentLeft = 0;
    return true;
}

std::string RefusalText(cipher::RecordRefusal refusal)
{
    using cipher::RecordRefusal;
    switch (refusal) {
    case RecordRefusal::None:
        return "accepted";
    case RecordRefusal::UnknownNameForm:
        return "unknown name form";
    case RecordRefusal::PathTooLong:
        return "stored path too long";
    case RecordRefusal::BaseTooLong:
        return "stored base folder too long";
    case RecordRefusal::OddWideLength:
        return "wide name of odd length";
    case RecordRefusal::NamesBeyondContainer:
        return "names reach past the end of the container";
    case RecordRefusal::NegativeSize:
        return "negative size";
    case RecordRefusal::SizeBeyondContainer:
        return "size reaches past the end of the container";
    case RecordRefusal::FolderWithContent:
        return "folder with content";
    case RecordRefusal::UnconvertibleName:
        return "name is no code page 932 text";
    case RecordRefusal::UnknownContainerKind:
        return "unknown container kind";
    case RecordRefusal::EmptyRelativePath:
        return "nothing to name below the destination";
    case RecordRefusal::RelativePathTooLong:
        return "path too long";
    case RecordRefusal::UncPath:
    case RecordRefusal::RootedPath:
    case RecordRefusal::DriveQualified:
    case RecordRefusal::DotComponent:
        return "path points outside the destination";
    case RecordRefusal::Colon:
    case RecordRefusal::ForwardSlash:
    case RecordRefusal::ControlCharacter:
    case RecordRefusal::ReservedCharacter:
        return "name holds a character that is not allowed";
    case RecordRefusal::EmptyComponent:
    case RecordRefusal::TrailingDotOrSpace:
    case RecordRefusal::DeviceName:
        return "name is not allowed";
    }
    return cipher::RefusalName(refusal);
}

}  // namespace smk
