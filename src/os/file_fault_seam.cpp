/*
 * Lets tests fail, shorten, hold or alter file calls and see what the file services did. A
 * FaultGuard makes its SeamState the active one, and tests arm Fault descriptions, a crash point
 * or one failed call on it. Before an operation the file services call seam::Decide, DecideNarrow
 * or DecideForHandle. Each such call is numbered into the log, checked against the crash point and
 * the failed call, and then against the armed faults in arming order. The Remember functions
 * record handle paths and written values for the guard's readers. Every access to a state happens
 * under g_lock.
 */
#include "os/file_fault_seam.h"

#include <shlwapi.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "os/code_page.h"

namespace os {

// matchingCalls counts the calls that match the fault's kind and path. fired counts the calls this
// fault decided.
struct ArmedFault {
    Fault fault;
    int matchingCalls = 0;
    int fired = 0;
};

// The state of one guard. `calls` logs every decided call, numbered from 1.
struct SeamState {
    std::vector<ArmedFault> faults;
    std::vector<NumberedCall> calls;
    int crashAt = 0;  // 0: no crash point
    int failAt = 0;   // 0: no failed call
    DWORD failError = 0;
    // Set by NextCallRetries and used up by the very next numbered call.
    bool nextCallRetries = false;
    // The paths of remembered handles, so that a call made on a handle can still be filtered by
    // path.
    std::map<HANDLE, std::wstring> handlePaths;
    std::vector<DWORD> writtenAttributes;
    std::vector<std::pair<std::wstring, std::string>> writtenZoneMarks;
    std::vector<HandedTimes> writtenTimes;
};

namespace {

// The state of the live guard, or null. The pointer alone is read without the lock
// so that an unarmed seam costs one load; everything behind it is used under it.
std::atomic<SeamState*> g_active{nullptr};
std::mutex g_lock;

// An empty filter matches every call. Otherwise the filter must be a case-insensitive substring of
// either path: "tmp" matches L"C:\\Work\\A.TMP".
bool PathMatches(const std::wstring& text, const wchar_t* path, const wchar_t* path2)
{
    if (text.empty()) {
        return true;
    }
    if (path != nullptr && StrStrIW(path, text.c_str()) != nullptr) {
        return true;
    }
    return path2 != nullptr && StrStrIW(path2, text.c_str()) != nullptr;
}

FaultDecision FailWith(DWORD errorCode)
{
    FaultDecision decision;
    decision.action = FaultDecision::Action::Fail;
    decision.errorCode = errorCode;
    return decision;
}

// Numbers the call; a retry carries the number of the first try of its call.
NumberedCall& Number(SeamState& state, Op op, const wchar_t* path, const wchar_t* path2)
{
    NumberedCall call;
    // Numbers come from the log's size, so retries and failed calls take numbers too.
    call.number = static_cast<int>(state.calls.size()) + 1;
    call.op = op;
    call.path = path != nullptr ? path : L"";
    call.path2 = path2 != nullptr ? path2 : L"";
    // A retry points at the first try of its chain. Call 3, retrying call 2, which retried call 1,
    // gets retryOf 1, so FailCall(1) catches all three tries.
    if (state.nextCallRetries && !state.calls.empty()) {
        const NumberedCall& previous = state.calls.back();
        call.retryOf = previous.retryOf != 0 ? previous.retryOf : previous.number;
    }
    state.nextCallRetries = false;
    state.calls.push_back(std::move(call));
    // The reference is used only inside the same locked decision, before any other call is logged.
    return state.calls.back();
}

// A crash point or a failed call decides before the armed faults.
bool NumberedFailure(const SeamState& state, const NumberedCall& call, FaultDecision& decision)
{
    // CrashAt(5) fails call 5 and every later call. FailCall fails only its own call and that
    // call's retries.
    if (state.crashAt > 0 && call.number >= state.crashAt) {
        decision = FailWith(kCrashError);
        return true;
    }
    if (state.failAt > 0 && (call.number == state.failAt || call.retryOf == state.failAt)) {
        decision = FailWith(state.failError);
        return true;
    }
    return false;
}

FaultDecision DecideLocked(SeamState& state, Op op, const wchar_t* path, const wchar_t* path2)
{
    NumberedCall& call = Number(state, op, path, path2);
    FaultDecision decision;
    if (NumberedFailure(state, call, decision)) {
        call.failed = true;
        return decision;
    }
    for (ArmedFault& armed : state.faults) {
        const Fault& fault = armed.fault;
        if (fault.Kind() != op || !PathMatches(fault.PathText(), path, path2)) {
            continue;
        }
        // The count rises even after another fault has decided, so OnCall and FirstCalls count
        // every matching call, not only those this fault could win.
        armed.matchingCalls++;
        // FirstCalls(2) fires on the first two matching calls and takes precedence over OnCall.
        // OnCall(3) fires on the third matching call only, and an Nth of 0 fires on each.
        const bool thisCall = fault.FirstCount() > 0 ? armed.matchingCalls <= fault.FirstCount()
                              : fault.Nth() == 0     ? true
                                                     : fault.Nth() == armed.matchingCalls;
        // The first fault in arming order that picks the call decides it; later faults only count.
        if (!thisCall || decision.action != FaultDecision::Action::None) {
            continue;
        }
        armed.fired++;
        // The kind flags are tested in this order. A fault with none of them set fails the call
        // with its error code.
        decision.action = fault.IsZoneMark()     ? FaultDecision::Action::ZoneMark
                          : fault.IsHold()       ? FaultDecision::Action::Hold
                          : fault.IsVolume()     ? FaultDecision::Action::Volume
                          : fault.IsAttributes() ? FaultDecision::Action::Attributes
                          : fault.IsShort()      ? FaultDecision::Action::Short
                                                 : FaultDecision::Action::Fail;
        decision.errorCode = fault.ErrorCode();
        decision.maxBytes = fault.MaxBytes();
        decision.volumeFlags = fault.VolumeFlags();
        decision.fileSystemName = fault.FileSystemName();
        decision.addedAttributes = fault.AddedAttributes();
        decision.zoneMarkText = fault.ZoneMarkText();
        decision.holdMilliseconds = fault.HoldMilliseconds();
    }
    // Of the armed faults, only a Fail decision marks the call as failed in the log.
    call.failed = decision.action == FaultDecision::Action::Fail;
    return decision;
}

// A held call waits outside the lock, so that calls on other threads go on, and then
// runs as if nothing were armed.
FaultDecision AfterHold(FaultDecision decision)
{
    if (decision.action != FaultDecision::Action::Hold) {
        return decision;
    }
    Sleep(decision.holdMilliseconds);
    return FaultDecision{};
}

}  // namespace

Fault::Fault(Op op, bool isShort, DWORD errorCode, DWORD maxBytes)
    : m_op(op), m_isShort(isShort), m_errorCode(errorCode), m_maxBytes(maxBytes)
{}

Fault Fault::Fail(Op op, DWORD errorCode)
{
    return Fault(op, false, errorCode, 0);
}

Fault Fault::Short(Op op, DWORD maxBytes)
{
    // A short transfer only exists for reads and writes, a short size for a status;
    // anything else is a mistake in the test that arms it, and a silent no-op would
    // let that test pass vacuously.
    if (op != Op::Read && op != Op::Write && op != Op::Stat) {
        std::abort();
    }
    return Fault(op, true, 0, maxBytes);
}

Fault Fault::Volume(DWORD flags, std::wstring fileSystemName)
{
    Fault fault(Op::QueryVolume, false, 0, 0);
    fault.m_isVolume = true;
    fault.m_volumeFlags = flags;
    fault.m_fileSystemName = std::move(fileSystemName);
    return fault;
}

Fault Fault::Attributes(DWORD addedBits)
{
    Fault fault(Op::ReadAttributes, false, 0, 0);
    fault.m_isAttributes = true;
    fault.m_addedAttributes = addedBits;
    return fault;
}

Fault Fault::ZoneMark(Op op, std::string text)
{
    // Only the two services of the mark know this answer; anything else is a
    // mistake in the test that arms it.
    if (op != Op::ReadZoneMark && op != Op::WriteZoneMark) {
        std::abort();
    }
    Fault fault(op, false, 0, 0);
    fault.m_isZoneMark = true;
    fault.m_zoneMarkText = std::move(text);
    return fault;
}

Fault Fault::Hold(Op op, DWORD milliseconds)
{
    Fault fault(op, false, 0, 0);
    fault.m_isHold = true;
    fault.m_holdMilliseconds = milliseconds;
    return fault;
}

Fault& Fault::OnCall(int nth)
{
    m_nth = nth;
    return *this;
}

Fault& Fault::FirstCalls(int count)
{
    m_firstCount = count;
    return *this;
}

Fault& Fault::ForPath(std::wstring text)
{
    m_pathText = std::move(text);
    return *this;
}

// The previous active state is kept, so the destructor of a nested guard restores the outer
// guard's state. The pointer is restored in the destructor body, before m_state is freed.
FaultGuard::FaultGuard() : m_state(std::make_unique<SeamState>())
{
    std::lock_guard lock(g_lock);
    m_previous = g_active.load();
    g_active.store(m_state.get());
}

FaultGuard::~FaultGuard()
{
    std::lock_guard lock(g_lock);
    g_active.store(m_previous);
}

size_t FaultGuard::Add(Fault fault)
{
    std::lock_guard lock(g_lock);
    m_state->faults.push_back(ArmedFault{std::move(fault)});
    // The index names the fault for TimesFired. It stays valid because faults are only ever
    // appended.
    return m_state->faults.size() - 1;
}

int FaultGuard::TimesFired(size_t index) const
{
    std::lock_guard lock(g_lock);
    // An index that was never returned reads as 0 fires.
    return index < m_state->faults.size() ? m_state->faults[index].fired : 0;
}

int FaultGuard::Calls(Op op) const
{
    // Retries and failed calls of that kind are counted too.
    return static_cast<int>(CalledPaths(op).size());
}

std::vector<std::wstring> FaultGuard::CalledPaths(Op op) const
{
    std::lock_guard lock(g_lock);
    std::vector<std::wstring> paths;
    for (const NumberedCall& call : m_state->calls) {
        if (call.op == op) paths.push_back(call.path);
    }
    return paths;
}

std::vector<NumberedCall> FaultGuard::CallLog() const
{
    std::lock_guard lock(g_lock);
    // The log is copied under the lock, so the caller can read it without holding the lock.
    return m_state->calls;
}

int FaultGuard::CallCount() const
{
    std::lock_guard lock(g_lock);
    return static_cast<int>(m_state->calls.size());
}

void FaultGuard::CrashAt(int number)
{
    std::lock_guard lock(g_lock);
    // A later call replaces the crash point, and 0 clears it.
    m_state->crashAt = number;
}

void FaultGuard::FailCall(int number, DWORD errorCode)
{
    std::lock_guard lock(g_lock);
    // Only one failed call is kept at a time; a later FailCall replaces it.
    m_state->failAt = number;
    m_state->failError = errorCode;
}

std::vector<DWORD> FaultGuard::WrittenAttributes() const
{
    std::lock_guard lock(g_lock);
    return m_state->writtenAttributes;
}

std::vector<std::pair<std::wstring, std::string>> FaultGuard::WrittenZoneMarks() const
{
    std::lock_guard lock(g_lock);
    return m_state->writtenZoneMarks;
}

std::vector<HandedTimes> FaultGuard::WrittenTimes() const
{
    std::lock_guard lock(g_lock);
    return m_state->writtenTimes;
}

namespace seam {

bool Armed()
{
    // This relaxed load is only a fast check. Decide loads the pointer again under the lock, so a
    // guard that ends in between simply gives no decision.
    return g_active.load(std::memory_order_relaxed) != nullptr;
}

FaultDecision Decide(Op op, const wchar_t* path, const wchar_t* path2)
{
    FaultDecision decision;
    {
        std::lock_guard lock(g_lock);
        SeamState* state = g_active.load();
        // With no live guard the decision stays the default one, and nothing is logged.
        if (state != nullptr) decision = DecideLocked(*state, op, path, path2);
    }
    return AfterHold(std::move(decision));
}

FaultDecision DecideNarrow(Op op, const char* path)
{
    // The narrow path is converted before matching, so filters stay wide text. The temporary lives
    // through Decide, which copies the path into the log.
    return Decide(op, FromAnsi(path).c_str());
}

FaultDecision DecideForHandle(Op op, HANDLE handle, const wchar_t* path2)
{
    // A unique_lock is used so that the lock can be released before a hold sleeps.
    std::unique_lock lock(g_lock);
    SeamState* state = g_active.load();
    if (state == nullptr) {
        return {};
    }
    FaultDecision decision;
    {
        const auto known = state->handlePaths.find(handle);
        // A handle that was never remembered has no path, so only filters that are empty, or that
        // match `path2`, can pick it.
        const wchar_t* path = known != state->handlePaths.end() ? known->second.c_str() : nullptr;
        decision = DecideLocked(*state, op, path, path2);
    }
    lock.unlock();
    return AfterHold(std::move(decision));
}

void RememberWrittenAttributes(DWORD attributes)
{
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    if (state != nullptr) {
        state->writtenAttributes.push_back(attributes);
    }
}

void RememberWrittenTimes(const wchar_t* path, HANDLE handle, const FILETIME* creation, const FILETIME* access,
                          const FILETIME* write)
{
    const auto given = [](const FILETIME* time) {
        // A null pointer becomes an empty optional, so a test can tell a time left alone from a
        // time that was given.
        return time != nullptr ? std::optional<FILETIME>(*time) : std::optional<FILETIME>();
    };
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    if (state == nullptr) return;
    HandedTimes handed{path != nullptr ? path : L"", given(creation), given(access), given(write)};
    // A call on a handle logs the handle's remembered path, or an empty path when the handle is
    // unknown.
    if (path == nullptr) {
        const auto known = state->handlePaths.find(handle);
        if (known != state->handlePaths.end()) handed.path = known->second;
    }
    state->writtenTimes.push_back(std::move(handed));
}

void RememberWrittenZoneMark(const wchar_t* path, const std::string& text)
{
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    if (state != nullptr) {
        state->writtenZoneMarks.emplace_back(path != nullptr ? path : L"", text);
    }
}

void NextCallRetries()
{
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    // The flag marks the next decided call of any kind as a retry. RetryWhileBusy sets it after
    // each pause.
    if (state != nullptr) state->nextCallRetries = true;
}

void RememberHandle(HANDLE handle, const wchar_t* path)
{
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    if (state != nullptr && path != nullptr) {
        // A null path records nothing, and a repeated handle value takes the newer path.
        state->handlePaths[handle] = path;
    }
}

void ForgetHandle(HANDLE handle)
{
    std::lock_guard lock(g_lock);
    SeamState* state = g_active.load();
    if (state != nullptr) {
        // The system reuses handle values after a close, so forgetting the old entry keeps a new
        // handle from inheriting a stale path.
        state->handlePaths.erase(handle);
    }
}

}  // namespace seam

}  // namespace os
