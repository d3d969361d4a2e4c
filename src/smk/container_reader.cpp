#include "smk/container_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "cipher/code_page_932.h"
#include "cipher/content_spans.h"
#include "cipher/secure_clear.h"

namespace smk {

std::ptrdiff_t ContainerFileSource::Read(void* bytes, std::size_t length)
{
    auto* buffer = static_cast<uint8_t*>(bytes);
    std::size_t got = std::min(length, m_aheadEnd - m_aheadBegin);
    if (got > 0) std::memcpy(buffer, m_ahead.get() + m_aheadBegin, got);
    m_aheadBegin += got;
    if (got == length) return static_cast<std::ptrdiff_t>(got);
    // What is still due: read directly when it would fill the read-ahead anyway,
    // else refill the read-ahead and take from it.
    if (length - got >= kReadAheadBytes) {
        const int64_t direct = m_file.Read(buffer + got, length - got, m_error);
        return direct < 0 ? -1 : static_cast<std::ptrdiff_t>(got + static_cast<std::size_t>(direct));
    }
    if (m_ahead == nullptr) m_ahead = std::make_unique<uint8_t[]>(kReadAheadBytes);
    const int64_t filled = m_file.Read(m_ahead.get(), kReadAheadBytes, m_error);
    if (filled < 0) return -1;
    const std::size_t taken = std::min(length - got, static_cast<std::size_t>(filled));
    std::memcpy(buffer + got, m_ahead.get(), taken);
    m_aheadBegin = taken;
    m_aheadEnd = static_cast<std::size_t>(filled);
    return static_cast<std::ptrdiff_t>(got + taken);
}

std::int64_t ContainerFileSource::Skip(std::int64_t count)
{
    const std::size_t buffered = m_aheadEnd - m_aheadBegin;
    if (static_cast<uint64_t>(count) <= buffered) {
        m_aheadBegin += static_cast<std::size_t>(count);
        return count;
    }
    m_aheadBegin = m_aheadEnd = 0;
    return m_file.Skip(count - static_cast<int64_t>(buffered), m_error) ? count : -1;
}

ContainerReader::~ContainerReader()
{
    m_reader.reset();
    cipher::WipeText(m_key);
}

OpenResult ContainerReader::Open(const fs::path& path, const std::string& key, const std::string& headerKey,
                                 std::string& problem)
{
    m_reader.reset();
    if (!m_source.File().Open(path, problem)) return OpenResult::CannotRead;
    return Start(key, headerKey, problem);
}

OpenResult ContainerReader::OpenStandardInput(const std::string& key, const std::string& headerKey,
                                              std::string& problem)
{
    m_reader.reset();
    if (!m_source.File().OpenStandardInput(problem)) return OpenResult::CannotRead;
    return Start(key, headerKey, problem);
}

OpenResult ContainerReader::Start(const std::string& key, const std::string& headerKey, std::string& problem)
{
    cipher::WipeText(m_key);
    m_key = key;
    m_source.Restart();
    m_reader.emplace(m_source, m_source.File().Size(), cipher::Cp932ToUtf16);
    switch (m_reader->ReadHeader(headerKey.c_str())) {
    case cipher::HeaderVerdict::SourceFailed:
        problem = m_source.Error();
        return OpenResult::CannotRead;
    case cipher::HeaderVerdict::TooShort:
    case cipher::HeaderVerdict::UnknownKind:
        problem = "not a container";
        return OpenResult::NotContainer;
    case cipher::HeaderVerdict::Container:
        break;
    }
    if (!m_reader->ProveKey(m_key.c_str())) {
        problem = "wrong key";
        return OpenResult::WrongKey;
    }
    return OpenResult::Opened;
}

std::string ContainerReader::Problem(cipher::ContentVerdict verdict) const
{
    return Problem(verdict == cipher::ContentVerdict::SourceFailed ? cipher::RecordVerdict::SourceFailed
                                                                   : cipher::RecordVerdict::EndedEarly);
}

std::string ContainerReader::Problem(cipher::RecordVerdict verdict) const
{
    switch (verdict) {
    case cipher::RecordVerdict::SourceFailed:
        return m_source.Error();
    case cipher::RecordVerdict::Damaged:
        return "damaged record: " + RefusalText(m_reader->Records().Refusal());
    default:
        return "the container ends early (truncated or damaged)";
    }
}

NextItem ContainerReader::Next(StoredItem& item, std::string& problem)
{
    item = StoredItem{};
    cipher::CheckedRecord record;
    const cipher::RecordVerdict verdict = m_reader->Records().Next(record);
    item.kind = record.kind;
    item.header = record.header;
    if (verdict == cipher::RecordVerdict::End) return NextItem::End;
    if (verdict != cipher::RecordVerdict::Record) {
        problem = Problem(verdict);
        return NextItem::Damaged;
    }
    const bool wide = record.WideNames();
    if (cipher::StoredNameToUtf16(record.PathBytes(), wide, cipher::Cp932ToUtf16, item.storedPath) !=
        cipher::RecordRefusal::None) {
        item.storedPath = u"(a name that is no text)";
    }
    cipher::StoredNameToUtf16(record.BaseBytes(), wide, cipher::Cp932ToUtf16, item.storedBase);
    item.relative = record.relative;
    item.refusal = record.refusal;
    return NextItem::Item;
}

bool ContainerReader::ReadChunk(uint8_t* buffer, uint32_t& length, std::string& problem)
{
    const cipher::ContentVerdict verdict = m_reader->Records().ReadChunk(buffer, length);
    if (verdict == cipher::ContentVerdict::Chunk) return true;
    problem = Problem(verdict);
    return false;
}

bool ContainerReader::SkipContent(std::string& problem)
{
    const cipher::ContentVerdict verdict = m_reader->Records().SkipContent();
    if (verdict == cipher::ContentVerdict::Chunk) return true;
    problem = Problem(verdict);
    return false;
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
