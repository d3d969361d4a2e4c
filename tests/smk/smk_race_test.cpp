// smk on a folder that others may write to, and stopped from outside: the races of a
// shared folder (a folder swapped for a symbolic link between two entries, a name
// that appears while a file is written), the permissions of a file in progress, the
// signals of a closed terminal or a kill, and the temporaries of earlier runs. The
// moment is found by watching for the first entry of a container with inotify; the
// second entry is large enough (96 MiB) that the run is still busy with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cipher/code_page_932.h"
#include "layout_writer.h"
#include "smk_runner.h"

using namespace smk_test;

namespace {

const std::string kKey = "abcd1234";
const std::size_t kLarge = 96u << 20;

Record StoredFile(const std::u16string& path, const std::string& content)
{
    std::string narrowPath, narrowBase;
    cipher::Utf16ToCp932(u"D:\\base\\" + path, narrowPath);
    cipher::Utf16ToCp932(u"D:\\base", narrowBase);
    Record record;
    record.path = narrowPath;
    record.base = narrowBase;
    record.content = content;
    return record;
}

// Watches one folder for a name to appear (created, linked or moved in).
class NameWatch {
public:
    explicit NameWatch(const fs::path& folder)
    {
        m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~NameWatch() { ::close(m_fd); }

    // True when `name` appeared within 20 seconds.
    bool WaitFor(const std::string& name)
    {
        for (int waited = 0; waited < 200; ++waited) {
            struct pollfd ready = {m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            alignas(inotify_event) char events[4096];
            const ssize_t got = ::read(m_fd, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && name == event->name) return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int m_fd = -1;
};

// The file smk is writing in `folder`: a descriptor of the process that leads there,
// to a named temporary (".…smk-part") or an unnamed one (shown "/folder/#N (deleted)"),
// and that is not the file `done` (whose descriptor may still be open a moment after
// it took its name).
fs::path FileInProgress(int pid, const fs::path& folder, const fs::path& done)
{
    struct stat doneInfo {};
    ::stat(done.c_str(), &doneInfo);
    const std::string prefix = folder.string() + "/";
    for (int tries = 0; tries < 2000; ++tries) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = fs::read_symlink(entry.path(), error).string();
            if (error || target.rfind(prefix, 0) != 0) continue;
            const std::string name = target.substr(prefix.size());
            struct stat info {};
            if ((name.find("(deleted)") != std::string::npos || name.find(".smk-part") != std::string::npos) &&
                ::stat(entry.path().c_str(), &info) == 0 && info.st_ino != doneInfo.st_ino) {
                return entry.path();
            }
        }
        ::usleep(1000);
    }
    return {};
}

// Between two entries the folder that the next entry goes into is renamed away and a
// link to another folder takes its name. Nothing may appear in the other folder,
// whether the next entry's folder was entered before the swap or not.
TEST(SmkRace, FolderSwappedForALinkBetweenEntriesLeadsNothingOutside)
{
    struct Case {
        const char* name;
        std::vector<Record> files;
    };
    const std::vector<Case> cases = {
        {"next entry after one in another folder",
         {StoredFile(u"d\\first", "1"), StoredFile(u"big", std::string(kLarge, 'b')), StoredFile(u"d\\zz", "zz")}},
        {"next entry in the same folder",
         {StoredFile(u"d\\first", "1"), StoredFile(u"d\\big", std::string(kLarge, 'b')), StoredFile(u"d\\zz", "zz")}},
        {"next entry in a folder below",
         {StoredFile(u"d\\first", "1"), StoredFile(u"big", std::string(kLarge, 'b')),
          StoredFile(u"d\\deeper\\zz", "zz")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        WriteFileBytes(scratch / "r.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, c.files));
        fs::create_directories(scratch / "dest" / "d");
        fs::create_directories(scratch / "outside");
        NameWatch watch(scratch / "dest" / "d");
        const int pid = StartSmk(scratch.Path(), {"extract", "-q", "-C", "dest", "r.smk"}, kKey);
        ASSERT_TRUE(watch.WaitFor("first"));
        fs::rename(scratch / "dest" / "d", scratch / "moved");
        fs::create_directory_symlink(scratch / "outside", scratch / "dest" / "d");
        const RunResult run = FinishSmk(pid);
        EXPECT_TRUE(fs::is_empty(scratch / "outside")) << run.err;
        EXPECT_TRUE(fs::is_symlink(scratch / "dest" / "d"));
    }
}

// Issue of the no-replace move: a name that appears while its file is written (here a
// user's file created in that moment) is never replaced; the entry is skipped with
// status 1, and no temporary is left. Both forms of temporary are tried: the unnamed
// one, and the named one used where the file system has no unnamed files.
TEST(SmkRace, NameThatAppearsWhileItsFileIsWrittenIsNeverReplaced)
{
    Scratch scratch;
    WriteFileBytes(scratch / "r.smk",
                   LayoutWriter::Gathered(kKey, SMK_HEADER_KEY,
                                          {StoredFile(u"first", "1"), StoredFile(u"big", std::string(kLarge, 'b'))}));
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
        const fs::path dest = scratch / (named ? "dest-named" : "dest-unnamed");
        fs::create_directories(dest);
        NameWatch watch(dest);
        RunSetting setting;
        if (named) setting.environment.push_back("SMK_TEST_NAMED_TEMPORARIES=1");
        const int pid = StartSmk(scratch.Path(), {"extract", "-q", "-C", dest.string(), "r.smk"}, kKey, setting);
        ASSERT_TRUE(watch.WaitFor("first"));
        const int user = ::open((dest / "big").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(user, 0) << "smk placed big before the test could: the moment was missed";
        ASSERT_EQ(::write(user, "mine", 4), 4);
        ::close(user);
        const RunResult run = FinishSmk(pid);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("exists, skipped"), std::string::npos) << run.err;
        EXPECT_EQ(TreeOf(dest), (std::map<std::string, std::string>{{"first", "1"}, {"big", "mine"}}));
    }
}

// A file is private to its owner while it is written; its final permissions come from
// the umask and the stored read-only attribute, set before it has its name.
TEST(SmkRace, FileInProgressIsPrivateAndGetsItsModeWhenComplete)
{
    Scratch scratch;
    Record big = StoredFile(u"big", std::string(kLarge, 'b'));
    big.attributes = 0x21;  // read-only
    WriteFileBytes(scratch / "r.smk", LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"first", "1"), big}));
    fs::create_directories(scratch / "dest");
    const mode_t saved = ::umask(022);
    NameWatch watch(scratch / "dest");
    const int pid = StartSmk(scratch.Path(), {"extract", "-q", "-C", "dest", "r.smk"}, kKey);
    ::umask(saved);
    ASSERT_TRUE(watch.WaitFor("first"));
    const fs::path inProgress = FileInProgress(pid, scratch / "dest", scratch / "dest" / "first");
    struct stat info {};
    ASSERT_FALSE(inProgress.empty());
    ASSERT_EQ(::stat(inProgress.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const RunResult run = FinishSmk(pid);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(::stat((scratch / "dest" / "big").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    ASSERT_EQ(::stat((scratch / "dest" / "first").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A closed terminal, a termination, Ctrl-C: the file in progress goes with the run,
// nothing of it stays, and the status is 128 + the signal's number; tried with both
// forms of temporary (a named one stays behind unless the run removes it). A kill
// cannot be caught: the unnamed temporary leaves nothing all the same.
TEST(SmkRace, SignalsLeaveNoPartOfTheFileInProgress)
{
    struct Case {
        int signal;
        int status;
        bool named;
    };
    const std::vector<Case> cases = {{SIGINT, 130, false},  {SIGTERM, 143, false}, {SIGHUP, 129, false},
                                     {SIGKILL, 137, false}, {SIGINT, 130, true},   {SIGTERM, 143, true},
                                     {SIGHUP, 129, true}};
    Scratch scratch;
    WriteFileBytes(scratch / "r.smk",
                   LayoutWriter::Gathered(kKey, SMK_HEADER_KEY,
                                          {StoredFile(u"first", "1"), StoredFile(u"big", std::string(kLarge, 'b'))}));
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case& c = cases[at];
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.named ? ", named temporary" : ""));
        const fs::path dest = scratch / ("dest" + std::to_string(at));
        fs::create_directories(dest);
        NameWatch watch(dest);
        RunSetting setting;
        if (c.named) setting.environment.push_back("SMK_TEST_NAMED_TEMPORARIES=1");
        const int pid = StartSmk(scratch.Path(), {"extract", "-q", "-C", dest.string(), "r.smk"}, kKey, setting);
        ASSERT_TRUE(watch.WaitFor("first"));
        ::kill(pid, c.signal);
        const RunResult run = FinishSmk(pid);
        EXPECT_EQ(run.status, c.status);
        if (c.signal != SIGKILL) EXPECT_NE(run.err.find("stopped by signal"), std::string::npos) << run.err;
        EXPECT_EQ(TreeOf(dest), (std::map<std::string, std::string>{{"first", "1"}})) << run.err;
    }
}

// A file that looks like a temporary of an earlier run may be a user's own: it is
// named, never removed or changed.
TEST(SmkRace, LeftoverTemporariesOfEarlierRunsAreNamedAndKept)
{
    Scratch scratch;
    WriteFileBytes(scratch / "r.smk",
                   LayoutWriter::Gathered(kKey, SMK_HEADER_KEY, {StoredFile(u"a", "a"), StoredFile(u"d\\b", "b")}));
    fs::create_directories(scratch / "dest" / "d");
    WriteFileBytes(scratch / "dest" / ".smk.4242.0.smk-part", "user data 1");
    WriteFileBytes(scratch / "dest" / "d" / ".b.4242.0.smk-part", "user data 2");
    const RunResult run = RunSmk(scratch.Path(), {"extract", "-q", "-C", "dest", "r.smk"}, kKey);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("dest/.smk.4242.0.smk-part: looks like a temporary file of an earlier run"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("dest/d/.b.4242.0.smk-part"), std::string::npos) << run.err;
    EXPECT_EQ(TreeOf(scratch / "dest"), (std::map<std::string, std::string>{{".smk.4242.0.smk-part", "user data 1"},
                                                                            {"a", "a"},
                                                                            {"d/", ""},
                                                                            {"d/.b.4242.0.smk-part", "user data 2"},
                                                                            {"d/b", "b"}}));
}

}  // namespace
