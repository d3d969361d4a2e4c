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
    m_sealed.reset();
    cipher::WipeText(m_key);
}

OpenResult ContainerReader::Open(const fs::path& path, const Keys& keys, const std::string& headerKey,
                                 cipher::RunKeySource& runKeys, std::string& problem)
{
    m_reader.reset();
    m_sealed.reset();
    if (!m_source.File().Open(path, problem)) return OpenResult::CannotRead;
    return Start(keys, headerKey, runKeys, problem);
}

OpenResult ContainerReader::OpenStandardInput(const Keys& keys, const std::string& headerKey,
                                              cipher::RunKeySource& runKeys, std::string& problem)
{
    m_reader.reset();
    m_sealed.reset();
    if (!m_source.File().OpenStandardInput(problem)) return OpenResult::CannotRead;
    return Start(keys, headerKey, runKeys, problem);
}

OpenResult ContainerReader::Start(const Keys& keys, const std::string& headerKey, cipher::RunKeySource& runKeys,
                                  std::string& problem)
{
    m_source.Restart();
    m_prefixed.emplace(m_source);
    if (!m_prefixed->PrefixRead()) {
        problem = m_source.Error();
        return OpenResult::CannotRead;
    }
    m_format = m_prefixed->Format();
    return Sealed() ? StartSealed(keys, runKeys, problem) : StartSmk(keys, headerKey, problem);
}

OpenResult ContainerReader::StartSmk(const Keys& keys, const std::string& headerKey, std::string& problem)
{
    cipher::WipeText(m_key);
    m_key = keys.smkKey;
    m_reader.emplace(*m_prefixed, m_source.File().Size(), cipher::Cp932ToUtf16);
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
    if (m_key.empty()) {
        problem = "wrong key: " + keys.smkProblem + " for a \".smk\" container";
        return OpenResult::WrongKey;
    }
    if (!m_reader->ProveKey(m_key.c_str())) {
        problem = "wrong key";
        return OpenResult::WrongKey;
    }
    return OpenResult::Opened;
}

OpenResult ContainerReader::StartSealed(const Keys& keys, cipher::RunKeySource& runKeys, std::string& problem)
{
    if (keys.passphrase.empty()) {
        problem = "wrong key: " + keys.passphraseProblem + " for a sealed container";
        return OpenResult::WrongKey;
    }
    m_sealed.emplace(*m_prefixed, cipher::Cp932ToUtf16);
    switch (m_sealed->Open(runKeys)) {
    case cipher::SealedRecordsVerdict::Opened:
        return OpenResult::Opened;
    case cipher::SealedRecordsVerdict::NotSealed:
        problem = "not a container (too short for a sealed header)";
        return OpenResult::NotContainer;
    case cipher::SealedRecordsVerdict::NewerVersion:
        problem = "a sealed container of a version this program does not know";
        return OpenResult::NotContainer;
    case cipher::SealedRecordsVerdict::OutOfBounds:
        problem = "not a container: its key derivation parameters are outside the bounds of any this program makes";
        return OpenResult::NotContainer;
    case cipher::SealedRecordsVerdict::KeyRefused:
        problem = "wrong key (or the container's header was changed)";
        return OpenResult::WrongKey;
    case cipher::SealedRecordsVerdict::ChangedOrDamaged:
        problem = "the container was changed or damaged (its first chunk did not verify)";
        return OpenResult::NotContainer;
    case cipher::SealedRecordsVerdict::ReadFailed:
        problem = m_source.Error();
        return OpenResult::CannotRead;
    case cipher::SealedRecordsVerdict::LibraryFailed:
        problem = "the cryptographic library failed";
        return OpenResult::CannotRead;
    }
    return OpenResult::NotContainer;
}

std::string ContainerReader::SealedFaultText() const
{
    switch (m_sealed->Fault()) {
    case cipher::SealedStreamFault::ReadFailed:
        return m_source.Error();
    case cipher::SealedStreamFault::LibraryFailed:
        return "the cryptographic library failed";
    default:
        return "the container was changed or damaged (a chunk did not verify)";
    }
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
        return Sealed() ? SealedFaultText() : m_source.Error();
    case cipher::RecordVerdict::Damaged:
        return "damaged record: " + RefusalText(Walk().Refusal());
    default:
        return "the container ends early (truncated or damaged)";
    }
}

NextItem ContainerReader::Next(StoredItem& item, std::string& problem)
{
    item = StoredItem{};
    cipher::CheckedRecord record;
    const cipher::RecordVerdict verdict = Walk().Next(record);
    item.kind = record.kind;
    item.header = record.header;
    if (verdict == cipher::RecordVerdict::End && Sealed() && !m_sealed->AtVerifiedEnd()) {
        // The records ended and the stream did not: a sealed stream has nothing after them.
        problem = m_sealed->Fault() != cipher::SealedStreamFault::None
                      ? SealedFaultText()
                      : "the container was changed or damaged (bytes after its last entry)";
        return NextItem::Damaged;
    }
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
    const cipher::ContentVerdict verdict = Walk().ReadChunk(buffer, length);
    if (verdict == cipher::ContentVerdict::Chunk) return true;
    problem = Problem(verdict);
    return false;
}

bool ContainerReader::SkipContent(std::string& problem)
{
    const cipher::ContentVerdict verdict = Walk().SkipContent();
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
