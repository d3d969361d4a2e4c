// Fault seam of the file-system services.
//
// A test can make a chosen file-system call fail with a chosen Win32 error code, or
// make a read or write move fewer bytes than asked, without a broken disk: that is
// how the jobs' error paths (a write-protected medium, a failed read, a short write)
// are reached. The seam is compiled into the product; only tests arm it. While no
// guard is alive every service pays one relaxed atomic load and nothing else.
//
// Arming, in a test:
//
//     os::FaultGuard guard;                                      // arms; disarms on scope exit
//     guard.Add(os::Fault::Fail(os::Op::Write, ERROR_WRITE_PROTECT)
//                   .OnCall(2)                                      // only the 2nd matching write
//                   .ForPath(L"out.smk"));                          // only on paths holding "out.smk"
//     guard.Add(os::Fault::Short(os::Op::Read, 10));          // every read moves at most 10 bytes
//     ... run the code under test ...
//     EXPECT_EQ(guard.TimesFired(0), 1);                            // the fault was really hit
//
// Matching rules:
// - `Op` names the kind of service (see the list below); a fault matches only calls
//   of its kind.
// - `ForPath(text)`: the call's path must contain `text`, compared without regard to
//   letter case. Calls on a handle (read, write, flush, skip, seek, size, close, set
//   compression, find-next, find-end) match by the path the handle was opened or
//   created with, which the seam records only while a guard is alive: open the handle
//   after arming. A copy or a move matches when its source or its destination holds
//   the text; a rename through a handle when the handle's path or the new name does.
//   A narrow path is compared in its wide form (ANSI code page).
// - `OnCall(n)`: fire only on the n-th call (1-based) that matches kind and path,
//   counted from the moment the fault was added. Without it the fault fires on every
//   matching call.
// - `FirstCalls(n)`: fire on each of the first n matching calls and let the later
//   ones pass: a file that is busy for a while and then free again.
// - Several faults may be armed; of those due on a call, the one added first
//   decides. Every fault whose kind and path match counts the call, so each keeps
//   its own numbering whether or not it fired.
// - Calls and CalledPaths report every call of a kind while the guard lives, so a
//   guard without faults records which files a piece of code touched, in order;
//   WrittenAttributes the attributes each WriteAttributes call asked for;
//   WrittenTimes the times each SetTimes or SetTimesOf call handed to the system, so
//   that a test sees the creation times a restore gives even where the file system
//   (Linux under Wine) keeps none.
//
// What an injected fault does:
// - Fail: the platform is not called; the thread's last error is set to the code and
//   the service returns its failure value (INVALID_HANDLE_VALUE, false,
//   INVALID_FILE_ATTRIBUTES). Exceptions that keep tests clean: Close and FindEnd
//   still release the real handle (callers ignore their result, and a leaked handle
//   would lock the test's files), they only report failure.
// - Short (Read and Write): the platform call is made for at most the given
//   number of bytes and the service reports success with that smaller count, exactly
//   as a real short transfer looks; the file position moves by the bytes moved.
// - Short (Stat): the status is read, and its size reports at most the given number
//   of bytes, as a status taken just before the file grew: the file then holds more
//   than its status says. (Another program cannot grow a source while a run reads
//   it, because the run opens it with read sharing only.)
// - Volume (QueryVolume only): the platform is not called; the query succeeds with
//   the given flags and file-system name. That is how a job's steps for volumes that
//   compress files or support the file system's encryption are reached on a system
//   whose volumes do neither.
// - Attributes (ReadAttributes only): the platform is called, and when it finds the
//   path the attributes it reports carry the given bits as well. That is how a file
//   looks that a sync client manages (online-only, pinned), whose bits the local
//   file system here cannot set.
// - ZoneMark (ReadZoneMark, WriteZoneMark): for a read, the platform is not called; the file reads as
//   carrying the given mark of the web. WriteZoneMark calls are recorded with the
//   path of the stream the real write opens (WrittenZoneMarks) and, when a ZoneMark
//   fault is armed for Op::WriteZoneMark, succeed without the platform: the file
//   systems tests run on keep no named streams.
//
// - Hold (any kind): the call is held for the given time on the thread that makes it,
//   then goes to the platform as if no fault were armed. That is how a call that
//   blocks for seconds (a locked source's copy, a read that fetches a cloud file) is
//   reached, to see that the window keeps answering meanwhile.
//
// Numbered calls (CrashAt, FailCall): every call of every kind, on any thread, gets
// the next number (from 1) while the guard lives, whether or not a fault matches it;
// CallLog lists them. A test that counts a job's calls in one run can then stop the
// same job at any one of them in the next:
// - CrashAt(k): call k and every later call fail with kCrashError without reaching
//   the platform, whatever their kind (kinds added later too: the rule is in the one
//   place every call passes). The disk then stays exactly as a crash at call k leaves
//   it, with the same files under the same identities, so a second run sees real
//   leftovers as a restarted program would. Close and FindEnd still release the real
//   handle, as the end of a process does.
// - FailCall(k, code): call k alone fails with the code, and so does every try of
//   the same call that busy_retry.h makes after it, so that a busy file outlasts the
//   retries. The calls after it reach the platform.
// Either takes precedence over the armed faults for the calls it fails.
//
// Guards nest: an inner guard replaces the outer one's faults while it lives and
// restores them when it ends. A guard belongs to the thread that made it, but the
// services it affects may run on any thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace os {

// Kinds of file-system service, one per entry of the services' interface.
enum class Op : uint8_t {
    Open,    // OpenForReading, OpenFolderForChange, OpenForRemoval
    Create,  // CreateForWriting, CreateForReadWrite
    Read,
    Write,
    Flush,
    SkipForward,
    Close,
    RemoveFile,  // RemoveFile, RemoveOpenFile
    Copy,
    ReadAttributes,
    ReadAttributesNarrow,
    WriteAttributes,
    Encrypt,
    Decrypt,
    QueryVolume,
    SetCompression,
    MakeFolder,
    RemoveFolder,
    FindFirst,
    FindNext,
    FindEnd,
    Stat,
    Exists,
    SetTimes,
    Move,      // MoveFileTo, RenameOpenFile
    Seek,      // SeekTo
    Size,      // SizeOf
    Identity,  // IdentityOf, FileIndexOfOpen
    LongPath,  // LongPathOf
    ReadReparseData,
    ReadZoneMark,   // ReadZoneMark
    WriteZoneMark,  // WriteZoneMark
    Record,         // the record of temporaries (temporary_record.h): each read, write or removal of an entry
    Count_          // number of kinds; not a kind
};

// One armed fault; build it with Fail, Short or Volume and refine it with OnCall and
// ForPath.
class Fault {
public:
    static Fault Fail(Op op, DWORD errorCode);
    static Fault Short(Op op, DWORD maxBytes);                      // op must be Read, Write or Stat
    static Fault Volume(DWORD flags, std::wstring fileSystemName);  // a QueryVolume answer
    static Fault Attributes(DWORD addedBits);                       // a ReadAttributes answer with more bits
    // A ReadZoneMark answer (op ReadZoneMark), or a WriteZoneMark that is taken
    // without the platform (op WriteZoneMark; the text is not used).
    static Fault ZoneMark(Op op, std::string text);
    static Fault Hold(Op op, DWORD milliseconds);  // the call waits, then runs

    Fault& OnCall(int nth);        // 1-based; 0 means every matching call
    Fault& FirstCalls(int count);  // each of the first `count` matching calls
    Fault& ForPath(std::wstring text);

    Op Kind() const { return m_op; }
    bool IsShort() const { return m_isShort; }
    DWORD ErrorCode() const { return m_errorCode; }
    DWORD MaxBytes() const { return m_maxBytes; }
    int Nth() const { return m_nth; }
    int FirstCount() const { return m_firstCount; }
    bool IsZoneMark() const { return m_isZoneMark; }
    const std::string& ZoneMarkText() const { return m_zoneMarkText; }
    const std::wstring& PathText() const { return m_pathText; }
    bool IsVolume() const { return m_isVolume; }
    DWORD VolumeFlags() const { return m_volumeFlags; }
    const std::wstring& FileSystemName() const { return m_fileSystemName; }
    bool IsAttributes() const { return m_isAttributes; }
    DWORD AddedAttributes() const { return m_addedAttributes; }
    bool IsHold() const { return m_isHold; }
    DWORD HoldMilliseconds() const { return m_holdMilliseconds; }

private:
    Fault(Op op, bool isShort, DWORD errorCode, DWORD maxBytes);

    Op m_op;
    bool m_isShort;
    DWORD m_errorCode;
    DWORD m_maxBytes;
    int m_nth = 0;
    int m_firstCount = 0;
    bool m_isZoneMark = false;
    std::string m_zoneMarkText;
    std::wstring m_pathText;
    bool m_isVolume = false;
    DWORD m_volumeFlags = 0;
    std::wstring m_fileSystemName;
    bool m_isAttributes = false;
    DWORD m_addedAttributes = 0;
    bool m_isHold = false;
    DWORD m_holdMilliseconds = 0;
};

// The error of every call from a CrashAt point on: the device is gone, which no
// caller takes for a busy file or a missing one.
inline constexpr DWORD kCrashError = ERROR_NOT_READY;

// One call as the seam numbered it (FaultGuard::CallLog).
struct NumberedCall {
    int number = 0;       // 1-based, in the order the calls reached the seam
    Op op = Op::Count_;   // its kind
    std::wstring path;    // its path, the handle's recorded path, or empty
    std::wstring path2;   // the second path of a copy or a move, or the new name of a rename
    int retryOf = 0;      // the number of the call this one tries again (busy_retry.h), or 0
    bool failed = false;  // the seam failed it (an armed fault, CrashAt or FailCall)
};

struct SeamState;

// The times one SetTimes or SetTimesOf call handed to the system; an absent time was
// null (left as it is).
struct HandedTimes {
    std::wstring path;  // the call's path, or the path its handle was opened with
    std::optional<FILETIME> creation;
    std::optional<FILETIME> access;
    std::optional<FILETIME> write;
};

// Arms the seam for its lifetime; removes every fault and recorded handle when it ends.
class FaultGuard {
public:
    FaultGuard();
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

    // Adds a fault and returns its index for TimesFired.
    size_t Add(Fault fault);
    // How often fault `index` has fired so far.
    int TimesFired(size_t index) const;
    // How many calls of a kind the services received while this guard was alive.
    int Calls(Op op) const;
    // The paths of those calls in order (a copy or a move gives its source; a call on
    // a handle the path the handle was opened with, or an empty text for an unknown
    // handle).
    std::vector<std::wstring> CalledPaths(Op op) const;
    // The attributes the WriteAttributes calls asked for, in order, as the caller
    // passed them (by path or on a handle), also for calls a fault failed.
    std::vector<DWORD> WrittenAttributes() const;
    // The times the SetTimes and SetTimesOf calls handed to the system, in order, also
    // for calls a fault failed.
    std::vector<HandedTimes> WrittenTimes() const;
    // The marks of the web the WriteZoneMark calls asked for, in order: the path of
    // the stream the write opens ("<file>:Zone.Identifier") and the stream's text.
    std::vector<std::pair<std::wstring, std::string>> WrittenZoneMarks() const;

    // Every call of every kind so far, numbered (see "Numbered calls" above).
    std::vector<NumberedCall> CallLog() const;
    int CallCount() const;
    // From call `number` on, every call fails with kCrashError without acting.
    void CrashAt(int number);
    // Call `number`, and the busy retries of that same call, fail with `errorCode`.
    void FailCall(int number, DWORD errorCode);

private:
    std::unique_ptr<SeamState> m_state;
    SeamState* m_previous;
};

// What the seam decides for one call. Used by the services only.
struct FaultDecision {
    enum class Action : uint8_t { None, Fail, Short, Volume, Attributes, ZoneMark, Hold } action = Action::None;
    DWORD errorCode = 0;
    DWORD maxBytes = 0;
    DWORD volumeFlags = 0;
    DWORD addedAttributes = 0;
    DWORD holdMilliseconds = 0;
    std::wstring fileSystemName;
    std::string zoneMarkText;
};

namespace seam {

// True while a guard is alive; the one check every service makes first.
bool Armed();

// Decides a path-based call. `path2` is the second path of a copy or a move, or null.
FaultDecision Decide(Op op, const wchar_t* path, const wchar_t* path2 = nullptr);
FaultDecision DecideNarrow(Op op, const char* path);
// Decides a call on a handle, matched by the path recorded for the handle; `path2` is
// the new name of a rename through the handle, or null.
FaultDecision DecideForHandle(Op op, HANDLE handle, const wchar_t* path2 = nullptr);

// Records the attributes a WriteAttributes call asks for.
void RememberWrittenAttributes(DWORD attributes);
// Records the mark of the web a WriteZoneMark call asks for.
void RememberWrittenZoneMark(const wchar_t* path, const std::string& text);
// Records the times a SetTimes call (`path`) or SetTimesOf call (`handle`, when `path`
// is null) hands to the system.
void RememberWrittenTimes(const wchar_t* path, HANDLE handle, const FILETIME* creation, const FILETIME* access,
                          const FILETIME* write);

// Says that the next call tries the last one again (busy_retry.h), so that a call
// failed by FailCall stays failed through its retries.
void NextCallRetries();

// Records the path behind a handle just opened, and forgets it when it is closed.
void RememberHandle(HANDLE handle, const wchar_t* path);
void ForgetHandle(HANDLE handle);

}  // namespace seam

}  // namespace os
