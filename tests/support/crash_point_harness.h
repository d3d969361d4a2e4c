// Runs a job once for every file-system call it makes, stopping it there, and checks
// what a user would find on the disk.
//
// The first run is fault-free: it counts the calls (N) and its result is the expected
// one. Then, for every call k of 1..N:
// - crash at k (FaultGuard::CrashAt): the disk stays as a crash at call k leaves it,
//   with no roll-back. Every final name must be absent or whole (the bytes, times and
//   attributes of the fault-free result; a container as a reader finds it), every file
//   that was there before unchanged (content, times, attributes), sources included, and
//   nothing else new but temporaries (".vkpart"), the write probe and folders. Then
//   the same job runs again, without faults, on what the crash left: its whole output
//   must be there, every file that was there before the first run unchanged, and
//   every file neither there before nor part of the output (a leftover it did not
//   remove) named in that run's result lines.
// - error at k (FaultGuard::FailCall), once with each error that call's kind meets in
//   life (errors_in_life.h): the same rules after the run's own roll-back, every file
//   it leaves that is neither there before nor output named in its result lines, and
//   the failure named to the user: an "Error：" or "Warning：" line or a message box
//   that the fault-free run did not give. An unnamed failure must match one of the
//   test's exemptions (which waive the naming only), or be absorbed: the run's
//   result lines and output are the fault-free run's and it left nothing (another
//   name, a copy, a second look), which is no loss.
// Every breach is kept with k, the call's kind and path and the rule it broke.
//
// The crash image is the disk itself: from call k on the seam lets nothing reach it
// (FaultGuard::CrashAt), so no copy of the tree is made and a temporary the run holds
// open without sharing is read after its handle is gone, as after a real crash.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "disk_state.h"
#include "errors_in_life.h"
#include "narrow_code_page.h"
#include "os/file_fault_seam.h"

namespace test_support {

// What the harness needs of a job and its ground.
struct CrashPointJob {
    std::wstring root;              // the tree that is compared: sources, destination, temporary folder
    std::function<void()> prepare;  // the ground of one run made afresh (destination), then `restart`
    std::function<void()> restart;  // the job's state as a new start of the program leaves it
    std::function<void()> run;      // the job once, its questions answered
    std::function<std::vector<std::wstring>()> resultLines;  // the result lines of the last run
    std::function<std::vector<std::wstring>()> messages;     // the message boxes the last run asked
    std::function<bool(const std::wstring&)> isContainer;    // compare this file (relative) as a container
    std::function<bool(const std::wstring&)> mayReplace;     // a file the user agreed to have replaced
    std::string headerKey;
    std::string key;
};

// Calls whose failure the job may leave unnamed, and why. `applies` sees the calls
// of the counting run and the number of the failed one. An exemption only waives the
// naming: every other rule still holds for the run.
struct Exemption {
    const char* calls;
    const char* reason;
    std::function<bool(const std::vector<os::NumberedCall>&, int k)> applies;
};

// What a breach is about, so that breaches the program is known to have can be
// told from the rest.
enum class Concern : uint8_t {
    Other,
    UsersTemporaryName,  // a file the user had before the run, named like a temporary (".vkpart")
    ProbeLeftover,       // the write probe's file ("$$$$$$$$.$$$.nnn")
};

struct Breach {
    std::string mode;  // "fault-free", "crash", "run after crash", "error <code>"
    int k = 0;
    std::string call;  // kind and path of call k
    std::string rule;
    std::wstring file;  // the file concerned (relative), if any
    Concern concern = Concern::Other;

    std::string Text() const
    {
        std::ostringstream out;
        out << mode << " at k=" << k << " (" << call << "): " << rule;
        if (!file.empty()) out << ": " << Narrow(file);
        return out.str();
    }
};

class CrashPointHarness {
public:
    CrashPointHarness(CrashPointJob job, std::vector<Exemption> exemptions)
        : m_job(std::move(job)), m_exemptions(std::move(exemptions))
    {}

    // The fault-free run: counts the calls and keeps the result as the expected one.
    // Returns N.
    int Count()
    {
        m_job.prepare();
        m_before = Take();
        {
            os::FaultGuard guard;
            m_job.run();
            m_calls = guard.CallLog();
        }
        m_expected = Take();
        m_lines = m_job.resultLines();
        m_messages = m_job.messages();
        for (const auto& [name, facts] : m_expected.Entries()) {
            const FileFacts* was = m_before.Find(name);
            if (was == nullptr || !Same(*was, facts, name)) m_outputs.insert(name);
        }
        CheckAgainstBefore("fault-free", 0, m_before, m_expected, {});
        return static_cast<int>(m_calls.size());
    }

    const DiskState& Expected() const { return m_expected; }
    const DiskState& Before() const { return m_before; }
    const std::vector<std::wstring>& ExpectedLines() const { return m_lines; }
    const std::set<std::wstring>& Outputs() const { return m_outputs; }
    const std::vector<os::NumberedCall>& Calls() const { return m_calls; }

    void CrashAt(int k)
    {
        m_job.prepare();
        const DiskState before = Take();
        std::vector<os::NumberedCall> calls;
        {
            os::FaultGuard guard;
            guard.CrashAt(k);
            m_job.run();
            calls = guard.CallLog();
        }
        const DiskState crashed = Take();
        const bool outputShort = std::any_of(m_outputs.begin(), m_outputs.end(), [&](const std::wstring& name) {
            const FileFacts* now = crashed.Find(name);
            return now == nullptr || !Same(*now, *m_expected.Find(name), name);
        });
        if (outputShort) ++m_crashImagesShort;
        SameCallAsCounted("crash", k, calls);
        CheckAgainstBefore("crash", k, before, crashed, {});
        for (const auto& [name, facts] : crashed.Entries()) {
            if (facts.folder || before.Find(name) != nullptr || m_outputs.count(name) != 0) continue;
            if (!LooksTemporary(name))
                Add("crash", k, "a crash left a file that is neither output nor temporary", name);
        }
        // The program started again: the same job on what the crash left.
        m_job.restart();
        m_job.run();
        const DiskState again = Take();
        const std::vector<std::wstring> lines = m_job.resultLines();
        CheckAgainstBefore("run after crash", k, before, again, lines);
        CheckWholeOutput("run after crash", k, again);
        CheckLeftoversNamed("run after crash", k, before, again, lines);
    }

    void FailAt(int k)
    {
        for (DWORD error : ErrorsMetInLife(m_calls[k - 1].op)) FailAt(k, error);
    }

    void FailAt(int k, DWORD error)
    {
        const std::string mode = "error " + std::to_string(error);
        m_job.prepare();
        const DiskState before = Take();
        std::vector<os::NumberedCall> calls;
        {
            os::FaultGuard guard;
            guard.FailCall(k, error);
            m_job.run();
            calls = guard.CallLog();
        }
        const DiskState after = Take();
        const std::vector<std::wstring> lines = m_job.resultLines();
        SameCallAsCounted(mode, k, calls);
        CheckAgainstBefore(mode, k, before, after, lines);
        CheckLeftoversNamed(mode, k, before, after, lines);
        if (FailureNamed(lines, m_job.messages())) return;
        for (Exemption& exemption : m_exemptions) {
            if (exemption.applies(m_calls, k)) {
                m_exemptionsUsed[exemption.calls]++;
                return;
            }
        }
        if (Absorbed(before, after, lines)) {
            m_exemptionsUsed[kAbsorbed]++;
            return;
        }
        Add(mode, k, "the failure reached neither a result line nor a message box", Relative(m_calls[k - 1].path));
    }

    const std::vector<Breach>& Breaches() const { return m_breaches; }
    // How many crash points left the output short of the fault-free one: proof that
    // the crashes stopped the job at all.
    int CrashImagesShort() const { return m_crashImagesShort; }
    // How often each exemption, and the rule for absorbed failures, let a failure go unnamed.
    const std::map<std::string, int>& ExemptionsUsed() const { return m_exemptionsUsed; }

    static constexpr const char* kAbsorbed = "absorbed (result lines and output as without the failure)";

    std::string CallText(int k) const
    {
        if (k < 1 || k > static_cast<int>(m_calls.size())) return "no call";
        const os::NumberedCall& call = m_calls[k - 1];
        std::string text = OpName(call.op) + " " + Narrow(Relative(call.path));
        if (!call.path2.empty()) text += " -> " + Narrow(Relative(call.path2));
        return text;
    }

private:
    DiskState Take() const { return DiskState::Of(m_job.root, m_job.isContainer, m_job.headerKey, m_job.key); }

    std::wstring Relative(const std::wstring& path) const
    {
        return path.rfind(m_job.root + L"\\", 0) == 0 ? path.substr(m_job.root.size() + 1) : path;
    }

    static std::wstring FileName(const std::wstring& relative)
    {
        std::wstring name = relative;
        if (!name.empty() && name.back() == L'\\') name.pop_back();
        const size_t cut = name.find_last_of(L'\\');
        return cut == std::wstring::npos ? name : name.substr(cut + 1);
    }

    static bool EndsWith(const std::wstring& text, const std::wstring& ending)
    {
        return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    }

    static bool LooksTemporary(const std::wstring& relative)
    {
        return EndsWith(relative, L".vkpart") || ProbeFile(relative);
    }

    // Equal as the harness compares: content and attributes, and the times of a file
    // that is not a container (a container is a new file whose own times are its
    // run's; what it stores is compared).
    bool Same(const FileFacts& a, const FileFacts& b, const std::wstring& name) const
    {
        if (a.folder || b.folder) return a.folder == b.folder;
        return a.SameContent(b) && a.SameAttributes(b) && (m_job.isContainer(name) || a.SameTimes(b));
    }

    bool UserFile(const std::wstring& name) const
    {
        return m_before.Find(name) != nullptr && EndsWith(name, L".vkpart");
    }

    static bool ProbeFile(const std::wstring& name)
    {
        static const std::wstring kProbeStart = L"$$$$$$$$.$$$.";
        const std::wstring file = FileName(name);
        return file.size() > kProbeStart.size() && std::equal(kProbeStart.begin(), kProbeStart.end(), file.begin());
    }

    void Add(const std::string& mode, int k, const std::string& rule, const std::wstring& file)
    {
        Breach breach{mode, k, CallText(k), rule, file, Concern::Other};
        if (!file.empty() && UserFile(file)) breach.concern = Concern::UsersTemporaryName;
        if (!file.empty() && ProbeFile(file)) breach.concern = Concern::ProbeLeftover;
        m_breaches.push_back(breach);
    }

    void SameCallAsCounted(const std::string& mode, int k, const std::vector<os::NumberedCall>& calls)
    {
        const bool same = k <= static_cast<int>(calls.size()) && calls[k - 1].op == m_calls[k - 1].op &&
                          calls[k - 1].path == m_calls[k - 1].path;
        if (!same) Add(mode, k, "call k is not the call the counting run made there (the runs differ)", L"");
    }

    // A final name holds the expected file, or (for a file the run may replace) the
    // file that was there; with `lines`, a file whose times or attributes could not
    // be set may stand when a Warning line names it.
    bool OutputAcceptable(const std::wstring& name, const FileFacts& now, const FileFacts* was,
                          const std::vector<std::wstring>& lines) const
    {
        const FileFacts* expected = m_expected.Find(name);
        if (expected != nullptr && Same(now, *expected, name)) return true;
        if (was != nullptr && Same(now, *was, name)) return true;
        if (expected == nullptr || now.folder || !now.SameContent(*expected)) return false;
        return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
            return line.rfind(L"Warning：", 0) == 0 && line.find(FileName(name)) != std::wstring::npos;
        });
    }

    // Every final name absent or whole; every file that was there before still there
    // and unchanged (unless the user agreed to its replacement by a whole output).
    void CheckAgainstBefore(const std::string& mode, int k, const DiskState& before, const DiskState& after,
                            const std::vector<std::wstring>& lines)
    {
        for (const std::wstring& name : m_outputs) {
            const FileFacts* now = after.Find(name);
            if (now == nullptr || now->folder) continue;
            if (!OutputAcceptable(name, *now, before.Find(name), lines)) {
                Add(mode, k, "a final name holds a file that is not the whole output", name);
            }
        }
        for (const auto& [name, was] : before.Entries()) {
            const FileFacts* now = after.Find(name);
            if (now == nullptr) {
                Add(mode, k, was.folder ? "a folder that was there is gone" : "a file that was there is gone", name);
            } else if (!Same(*now, was, name) && !(m_job.mayReplace(name) && m_outputs.count(name) != 0)) {
                Add(mode, k, "a file that was there changed", name);
            }
        }
    }

    void CheckWholeOutput(const std::string& mode, int k, const DiskState& after)
    {
        for (const std::wstring& name : m_outputs) {
            const FileFacts* now = after.Find(name);
            const FileFacts* expected = m_expected.Find(name);
            if (now == nullptr) {
                Add(mode, k, "the output is incomplete: missing", name);
            } else if (!Same(*now, *expected, name)) {
                Add(mode, k, "the output is incomplete: not the whole file", name);
            }
        }
    }

    // Every file that is neither from before nor output is named in the result lines.
    void CheckLeftoversNamed(const std::string& mode, int k, const DiskState& before, const DiskState& after,
                             const std::vector<std::wstring>& lines)
    {
        for (const auto& [name, facts] : after.Entries()) {
            if (facts.folder || before.Find(name) != nullptr || m_outputs.count(name) != 0) continue;
            const std::wstring file = FileName(name);
            const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
                return line.find(file) != std::wstring::npos;
            });
            if (!named) Add(mode, k, "a file left behind is named in no result line", name);
        }
    }

    bool FailureNamed(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& messages) const
    {
        const auto isNew = [](const std::vector<std::wstring>& list, const std::wstring& item) {
            return std::find(list.begin(), list.end(), item) == list.end();
        };
        for (const std::wstring& line : lines) {
            const bool failure = line.rfind(L"Error：", 0) == 0 || line.rfind(L"Warning：", 0) == 0;
            if (failure && isNew(m_lines, line)) return true;
        }
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::wstring& message) { return isNew(m_messages, message); });
    }

    // The run's result lines and output are the fault-free run's, and it left nothing.
    bool Absorbed(const DiskState& before, const DiskState& after, const std::vector<std::wstring>& lines) const
    {
        if (lines != m_lines) return false;
        for (const std::wstring& name : m_outputs) {
            const FileFacts* now = after.Find(name);
            if (now == nullptr || !Same(*now, *m_expected.Find(name), name)) return false;
        }
        for (const auto& [name, facts] : after.Entries()) {
            if (before.Find(name) == nullptr && m_outputs.count(name) == 0) return false;
        }
        return true;
    }

    CrashPointJob m_job;
    std::vector<Exemption> m_exemptions;
    DiskState m_before;
    DiskState m_expected;
    std::vector<std::wstring> m_lines;
    std::vector<std::wstring> m_messages;
    std::set<std::wstring> m_outputs;
    std::vector<os::NumberedCall> m_calls;
    std::vector<Breach> m_breaches;
    std::map<std::string, int> m_exemptionsUsed;
    int m_crashImagesShort = 0;
};

}  // namespace test_support
