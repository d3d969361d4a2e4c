/*
 * Decides how a start whose inputs are all containers runs, and as gatherer collects container
 * paths sent by later starts of the program. TakeStartRole either becomes the named receiver,
 * hands the inputs to the process that holds the name, or runs alone. Arriving paths wait in the
 * receiver until OpenCounts. From then on CountTakenOver adds each one to theJobState's counters
 * and moves it to thePending. TakeGatheredContainers hands the run what is pending.
 * GatheringQuestions stops the gathering once a key dialog returns, and HandBackUngathered, at the
 * end, starts a new process for any path the run never took.
 */
#include "app/one_run.h"

#include <memory>

#include "framework/string_array.h"
#include "os/single_instance.h"
#include "resources/resource_ids.h"
#include "scan/container_check.h"
#include "state/job_state.h"

namespace app {

namespace {

// Non-null only in a gathering process, from TakeStartRole until HandBackUngathered resets it.
std::unique_ptr<os::PathReceiver> theReceiver;
// Taken over, counted, not yet given to the run.
std::vector<std::wstring> thePending;
// The counters are the scan's until its end; paths that come before wait in the
// receiver.
bool theCountsAreOpen = false;

// An empty list gives false, so a start with no inputs runs alone, as does one with any path
// lacking a container extension.
bool AllContainers(const CStringArray& inputs)
{
    if (inputs.Count() == 0) return false;
    for (int i = 0; i < inputs.Count(); ++i) {
        if (!scan::HasContainerExtension(inputs.At(i).c_str())) return false;
    }
    return true;
}

// A key dialog already open was made for one container, with its same-key box
// disabled; now there are more, so the box is offered.
BOOL CALLBACK OfferSameKeyBox(HWND window, LPARAM)
{
    HWND box = GetDlgItem(window, IDC_KEY2_SAME_KEY_CHECK);
    if (box != nullptr) EnableWindow(box, TRUE);
    return TRUE;
}

// Called by the receiver as paths arrive, and by OpenCounts, TakeGatheredContainers and
// AskDecryptionKey; while counts are closed it takes nothing, so paths stay in the receiver.
void CountTakenOver()
{
    if (theReceiver == nullptr || !theCountsAreOpen) return;
    for (std::wstring& path : theReceiver->TakeReceived()) {
        if (theJobState != nullptr) {
            ++theJobState->ContainerCount;
            int32_t entries = 0;
            if (scan::CheckContainerHeader(path.c_str(), theJobState->HeaderKey, &entries) ==
                scan::HeaderCheckResult::Valid) {
                // The sum is taken in unsigned arithmetic, so a total past the int32_t range wraps
                // rather than overflowing a signed value.
                theJobState->ContainerEntryTotal = static_cast<int32_t>(
                    static_cast<uint32_t>(theJobState->ContainerEntryTotal) + static_cast<uint32_t>(entries));
            }
        }
        // Kept whether or not the header was valid or the job state exists, so the run still
        // receives the path.
        thePending.push_back(std::move(path));
    }
    // Every top-level window of this thread is visited; those without the same-key control get
    // nullptr from GetDlgItem and are left alone.
    EnumThreadWindows(GetCurrentThreadId(), &OfferSameKeyBox, 0);
}

std::vector<std::wstring> Paths(const CStringArray& inputs)
{
    std::vector<std::wstring> paths;
    for (int i = 0; i < inputs.Count(); ++i) paths.push_back(inputs.At(i));
    return paths;
}

}  // namespace

StartRole TakeStartRole(const CStringArray& inputs)
{
    theCountsAreOpen = false;
    if (!AllContainers(inputs)) return StartRole::Alone;
    // Null when another process already holds the name; that process is then offered the inputs.
    theReceiver = os::PathReceiver::TryBecome(kOneRunName);
    if (theReceiver != nullptr) {
        theReceiver->SetOnReceived(&CountTakenOver);
        return StartRole::Gatherer;
    }
    // A refused hand-over leaves this start to run alone on its own inputs.
    return os::HandOverPaths(kOneRunName, Paths(inputs)) == os::HandOver::Taken ? StartRole::HandedOver
                                                                                : StartRole::Alone;
}

void OpenCounts()
{
    theCountsAreOpen = true;
    CountTakenOver();
}

std::vector<std::wstring> TakeGatheredContainers()
{
    // Paths still waiting in the receiver are counted first, and the swap leaves thePending empty,
    // so each path reaches the run once.
    CountTakenOver();
    std::vector<std::wstring> taken;
    taken.swap(thePending);
    return taken;
}

void StopGathering()
{
    if (theReceiver != nullptr) theReceiver->StopAccepting();
}

void HandBackUngathered()
{
    if (theReceiver != nullptr) {
        // Taken without counting, since the run that owns the counters is ending.
        for (std::wstring& path : theReceiver->TakeReceived()) thePending.push_back(std::move(path));
    }
    theReceiver.reset();
    theCountsAreOpen = false;
    if (thePending.empty() || theJobState == nullptr) return;
    // One quoted argument per path, e.g. "C:\p\app.exe" "D:\a.ctr" "D:\b.ctr".
    std::wstring commandLine = L"\"" + std::wstring(theJobState->ModulePath) + L"\"";
    for (const std::wstring& path : thePending) commandLine += L" \"" + path + L"\"";
    thePending.clear();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The handles are closed at once: this process does not wait for the new one, and thePending
    // is already empty whether or not the start succeeds.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        CloseHandle(started.hProcess);
        CloseHandle(started.hThread);
    }
}

// Binds to the answerer in effect at construction; every question below is passed on to it.
GatheringQuestions::GatheringQuestions() : m_answerer(dialogs::Questions()) {}

INT_PTR GatheringQuestions::AskEncryptionKey(std::wstring& key)
{
    const INT_PTR answer = m_answerer.AskEncryptionKey(key);
    // Runs whatever the answer, OK or Cancel.
    StopGathering();
    return answer;
}

INT_PTR GatheringQuestions::AskDecryptionKey(const std::wstring& containerPath, cipher::ContainerFormat format,
                                             std::wstring& key)
{
    // Containers that came while the dialog was open are counted before the answer
    // is read, so that the same-key choice covers them.
    const INT_PTR answer = m_answerer.AskDecryptionKey(containerPath, format, key);
    // Stopping before the final count means no path can arrive after it.
    StopGathering();
    CountTakenOver();
    return answer;
}

bool GatheringQuestions::AskSavePath(const dialogs::SaveAsQuestion& question, std::wstring& chosen)
{
    return m_answerer.AskSavePath(question, chosen);
}

bool GatheringQuestions::AskFolder(const dialogs::FolderQuestion& question, std::wstring& chosen)
{
    return m_answerer.AskFolder(question, chosen);
}

dialogs::FolderChoice GatheringQuestions::ChooseFolder(const dialogs::FolderQuestion& question, std::wstring& chosen)
{
    return m_answerer.ChooseFolder(question, chosen);
}

int GatheringQuestions::AskMessage(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    return m_answerer.AskMessage(owner, text, caption, type);
}

}  // namespace app
