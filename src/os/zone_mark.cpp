/*
 * Reads and writes a file's "Zone.Identifier" named stream, with a fault seam that, when armed,
 * may replace the real stream access by a failure or by a given mark text. A read opens the file's
 * path with the stream suffix appended, takes one read of at most kZoneMarkLimit bytes, and
 * accepts the text only when it holds "ZoneId=". A write tells an armed seam the stream name and
 * text before honouring its decision, then replaces the stream's whole content.
 */
#include "os/zone_mark.h"

#include "os/file_fault_seam.h"

namespace os {

namespace {

constexpr wchar_t kStreamSuffix[] = L":Zone.Identifier";
constexpr char kZoneLine[] = "ZoneId=";

std::wstring StreamOf(const wchar_t* path)
{
    return std::wstring(path) + kStreamSuffix;
}

// With no seam armed the default decision stands; both callers act only on Fail and ZoneMark, so
// any other action means the real stream is used.
FaultDecision Check(Op op, const wchar_t* path)
{
    return seam::Armed() ? seam::Decide(op, path) : FaultDecision{};
}

bool ReadStream(const std::wstring& stream, std::string* text)
{
    HANDLE file = CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // A stream longer than the limit is not refused: only its first kZoneMarkLimit bytes are kept.
    std::string content(kZoneMarkLimit, '\0');
    DWORD got = 0;
    const bool read = ReadFile(file, content.data(), kZoneMarkLimit, &got, nullptr) != FALSE;
    CloseHandle(file);
    if (!read) return false;
    // The buffer shrinks to the bytes read, so a 26-byte mark gives a 26-character string without
    // trailing zeros.
    content.resize(got);
    *text = std::move(content);
    return true;
}

}  // namespace

bool ReadZoneMark(const wchar_t* path, std::string* text)
{
    // Cleared first, so every false return leaves `text` empty.
    text->clear();
    const FaultDecision decision = Check(Op::ReadZoneMark, path);
    if (decision.action == FaultDecision::Action::Fail) {
        SetLastError(decision.errorCode);
        return false;
    }
    std::string mark;
    // A text given by the seam passes the same zone-line test as one read from disk.
    if (decision.action == FaultDecision::Action::ZoneMark) {
        mark = decision.zoneMarkText;
    } else if (!ReadStream(StreamOf(path), &mark)) {
        return false;
    }
    if (mark.find(kZoneLine) == std::string::npos) return false;
    *text = std::move(mark);
    return true;
}

bool WriteZoneMark(const wchar_t* path, const std::string& text)
{
    const FaultDecision decision = Check(Op::WriteZoneMark, path);
    // The seam is told the stream the real write opens, so a test sees its name even
    // where the file system keeps no named streams.
    const std::wstring stream = StreamOf(path);
    // Recorded before the decision is applied, so a write the seam fails is still seen.
    if (seam::Armed()) seam::RememberWrittenZoneMark(stream.c_str(), text);
    if (decision.action == FaultDecision::Action::Fail) {
        SetLastError(decision.errorCode);
        return false;
    }
    if (decision.action == FaultDecision::Action::ZoneMark) return true;
    // CREATE_ALWAYS truncates an existing stream, so a shorter new mark leaves no tail of the old
    // one.
    HANDLE file = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
                       written == text.size();
    // Taken before CloseHandle, which may change the last error; a failure that left no code is
    // reported as ERROR_WRITE_FAULT.
    const DWORD error = wrote ? ERROR_SUCCESS : (GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT);
    CloseHandle(file);
    if (!wrote) SetLastError(error);
    return wrote;
}

}  // namespace os
