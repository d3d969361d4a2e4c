// Retries for a busy file: moves, deletes, attribute changes and the file system's
// encryption try again while another program holds the file (errors 32 and 5), each
// try through the seam, and give up with the last error once the retry window has
// passed. Errors of another kind fail at once.
#include "os/busy_retry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "os/file_fault_seam.h"
#include "os/file_services.h"
#include "scratch_folder.h"

using os::Fault;
using os::Op;
using test_support::ScratchFolder;

namespace {

// One retried service: the call, and how to see that it took effect.
struct RetriedCall {
    const char* name;
    Op op;
    std::function<bool(ScratchFolder&)> call;
    std::function<bool(ScratchFolder&)> tookEffect;
};

std::vector<RetriedCall> RetriedCalls()
{
    return {
        {"move", Op::Move,
         [](ScratchFolder& s) {
             return os::MoveFileTo((s / L"a.txt").c_str(), (s / L"b.txt").c_str(), os::IfExists::Fail);
         },
         [](ScratchFolder& s) { return ScratchFolder::Exists(s / L"b.txt") && !ScratchFolder::Exists(s / L"a.txt"); }},
        {"delete", Op::RemoveFile, [](ScratchFolder& s) { return os::RemoveFile((s / L"a.txt").c_str()); },
         [](ScratchFolder& s) { return !ScratchFolder::Exists(s / L"a.txt"); }},
        {"attributes", Op::WriteAttributes,
         [](ScratchFolder& s) { return os::WriteAttributes((s / L"a.txt").c_str(), FILE_ATTRIBUTE_HIDDEN); },
         [](ScratchFolder& s) { return (GetFileAttributesW((s / L"a.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0; }},
    };
}

}  // namespace

TEST(BusyRetry, ACallThatIsBusyAFewTimesPassesOnALaterTry)
{
    for (const RetriedCall& retried : RetriedCalls()) {
        for (const DWORD busy : {DWORD(ERROR_SHARING_VIOLATION), DWORD(ERROR_ACCESS_DENIED)}) {
            SCOPED_TRACE(std::string(retried.name) + " " + std::to_string(busy));
            ScratchFolder scratch;
            scratch.WriteFile(L"a.txt", "content");
            os::FaultGuard guard;
            const size_t fault = guard.Add(Fault::Fail(retried.op, busy).FirstCalls(3));

            EXPECT_TRUE(retried.call(scratch));

            EXPECT_EQ(guard.TimesFired(fault), 3);
            EXPECT_EQ(guard.Calls(retried.op), 4);
            EXPECT_TRUE(retried.tookEffect(scratch));
        }
    }
}

TEST(BusyRetry, ABusyFailureStandsOnceTheRetryWindowHasPassed)
{
    const os::BusyRetryWindowGuard window(std::chrono::milliseconds(300));
    for (const RetriedCall& retried : RetriedCalls()) {
        SCOPED_TRACE(retried.name);
        ScratchFolder scratch;
        scratch.WriteFile(L"a.txt", "content");
        os::FaultGuard guard;
        guard.Add(Fault::Fail(retried.op, ERROR_SHARING_VIOLATION));
        const auto start = std::chrono::steady_clock::now();

        EXPECT_FALSE(retried.call(scratch));

        EXPECT_EQ(os::LastError(), DWORD(ERROR_SHARING_VIOLATION));
        // Tried more than once, and not given up before the window had passed.
        EXPECT_GT(guard.Calls(retried.op), 1);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_FALSE(retried.tookEffect(scratch));
    }
}

TEST(BusyRetry, OtherErrorsFailAtTheFirstTry)
{
    for (const RetriedCall& retried : RetriedCalls()) {
        for (const DWORD error : {DWORD(ERROR_WRITE_PROTECT), DWORD(ERROR_FILE_EXISTS), DWORD(ERROR_DISK_FULL)}) {
            SCOPED_TRACE(std::string(retried.name) + " " + std::to_string(error));
            ScratchFolder scratch;
            scratch.WriteFile(L"a.txt", "content");
            os::FaultGuard guard;
            guard.Add(Fault::Fail(retried.op, error));

            EXPECT_FALSE(retried.call(scratch));

            EXPECT_EQ(os::LastError(), error);
            EXPECT_EQ(guard.Calls(retried.op), 1);
        }
    }
}

TEST(BusyRetry, TheFileSystemsEncryptionIsTriedAgainToo)
{
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.txt", "content");
    os::FaultGuard guard;
    guard.Add(Fault::Fail(Op::Encrypt, ERROR_SHARING_VIOLATION).FirstCalls(2));

    // Wine's encryption is a stub: what is proven is that the busy tries were
    // repeated until one reached the platform.
    os::EncryptInPlace(file.c_str());

    EXPECT_EQ(guard.Calls(Op::Encrypt), 3);
}

// A real handle of another program, held without sharing the right to delete, makes
// the move of the file fail with a sharing violation until it is closed; the move
// waits for it instead of failing.
TEST(BusyRetry, AMoveWaitsForAHandleHeldForAMoment)
{
    ScratchFolder scratch;
    const std::wstring from = scratch.WriteFile(L"a.txt", "content");
    const std::wstring to = scratch / L"b.txt";
    HANDLE held = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_FALSE(MoveFileExW(from.c_str(), to.c_str(), 0));
    ASSERT_TRUE(os::IsBusyError(GetLastError())) << GetLastError();
    std::thread release([held] {
        Sleep(1000);
        CloseHandle(held);
    });

    const bool moved = os::MoveFileTo(from.c_str(), to.c_str(), os::IfExists::Fail);
    release.join();

    EXPECT_TRUE(moved) << os::LastError();
    EXPECT_EQ(ScratchFolder::ReadFile(to), "content");
    EXPECT_FALSE(ScratchFolder::Exists(from));
}

// The pause between tries is the one installed, so that a window can keep answering
// while a busy file is waited for.
TEST(BusyRetry, TheInstalledPauseRunsBetweenTries)
{
    static int pauses = 0;
    static DWORD length = 0;
    pauses = 0;
    os::SetBusyPause([](DWORD milliseconds) {
        ++pauses;
        length = milliseconds;
    });
    ScratchFolder scratch;
    const std::wstring file = scratch.WriteFile(L"a.txt", "content");
    {
        os::FaultGuard guard;
        guard.Add(Fault::Fail(Op::RemoveFile, ERROR_SHARING_VIOLATION).FirstCalls(2));
        EXPECT_TRUE(os::RemoveFile(file.c_str()));
    }
    os::SetBusyPause(nullptr);

    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(length, DWORD(os::kBusyRetryPause.count()));
    EXPECT_FALSE(ScratchFolder::Exists(file));
}
