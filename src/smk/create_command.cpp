// create: one gathered container (-o) or one single-file container per file (--each).
// A container is written to a temporary in its folder (reached from the folder's
// descriptor) and given its name only when it is complete; an existing one is never
// replaced without --overwrite. A file that shrinks or cannot be read to its end while
// it is stored is kept as far as it was read, with a warning, and the rest goes on.
//
// With --sealed the containers are sealed (cipher/sealed_records.h): one key derivation
// for the run, the records written through the sealed stream. Sealed bytes cannot be
// written again, so where a ".smk" container has its counts restated, a sealed one is
// written again from the start without the file that could not be opened, or with the
// size a file shrank to; a file that keeps changing leaves that container unwritten.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cipher/container_writing.h"
#include "cipher/content_spans.h"
#include "cipher/sealed_run.h"
#include "smk/chunk_buffer.h"
#include "smk/commands.h"
#include "smk/messages.h"
#include "smk/open_container.h"
#include "smk/output_tree.h"
#include "smk/progress_line.h"
#include "smk/source_list.h"

namespace smk {

namespace {

// The container file as the sink of the format's writer; remembers why a write failed.
class FileSink : public cipher::SpanSink {
public:
    explicit FileSink(OutputFile& file) : m_file(file) {}
    bool Write(const void* bytes, std::size_t length) override { return m_file.Write(bytes, length, error); }
    std::string error;

private:
    OutputFile& m_file;
};

// The container file from a given offset on, for a header the writer restates.
class FileSinkAt : public cipher::SpanSink {
public:
    FileSinkAt(OutputFile& file, int64_t offset) : m_file(file), m_offset(offset) {}
    bool Write(const void* bytes, std::size_t length) override
    {
        if (!m_file.WriteAt(m_offset, bytes, length, error)) return false;
        m_offset += static_cast<int64_t>(length);
        return true;
    }
    std::string error;

private:
    OutputFile& m_file;
    int64_t m_offset;
};

// Changed: a sealed container must be written again (a file could not be opened, or
// was read shorter than planned, see `size`).
// Resized: the same for a file whose size is no longer the one listed (no fault: the
// container's facts must state the size it holds).
enum class Step { Done, Shrunk, Skipped, Failed, Broken, Interrupted, Changed, Resized };

struct Writing {
    const std::string& key;
    const std::string& headerKey;
    ProgressLine& progress;
    std::string problem;
    const cipher::SealedRun* sealed = nullptr;  // set for sealed containers
};

// The sinks of one container: its file and, in the sealed format, the sealed stream
// over it, which receives the records.
struct ContainerSinks {
    explicit ContainerSinks(OutputFile& output) : file(output) {}
    FileSink file;
    std::unique_ptr<cipher::SealedChunkSink> sealed;
    cipher::SpanSink& Records() { return sealed ? static_cast<cipher::SpanSink&>(*sealed) : file; }
    std::string Error() const { return file.error.empty() ? "a chunk could not be sealed" : file.error; }
};

// The format's writer over `sink`, under the run's keys; in a sealed run `sink` is the
// sealed stream.
cipher::ContainerWriter WriterOf(const Writing& run, cipher::SpanSink& sink)
{
    if (run.sealed != nullptr) return cipher::ContainerWriter::ForSealedStream(sink);
    return cipher::ContainerWriter(sink, run.key.c_str(), run.headerKey.c_str());
}

// The container's header: in the sealed format its sealed header (a fresh seed), then the
// stream's facts.
bool BeginContainer(Writing& run, ContainerSinks& sinks, char kind, int32_t files, int64_t bytes)
{
    if (run.sealed != nullptr) {
        sinks.sealed = run.sealed->BeginContainer(sinks.file);
        if (!sinks.sealed) {
            run.problem = sinks.file.error.empty() ? "the sealed header could not be made" : sinks.file.error;
            return false;
        }
    }
    if (WriterOf(run, sinks.Records()).WriteHeader(kind, files, bytes)) return true;
    run.problem = sinks.Error();
    return false;
}

// Seals the last chunk of a sealed container; nothing to do for ".smk".
bool FinishContainer(Writing& run, ContainerSinks& sinks)
{
    if (!sinks.sealed || sinks.sealed->Finish()) return true;
    run.problem = sinks.Error();
    return false;
}

cipher::SourceFacts FactsFor(const SourceItem& item, int64_t size)
{
    cipher::SourceFacts facts;
    facts.folder = item.facts.type == NodeType::Folder;
    facts.attributes = item.facts.attributes;
    facts.size = size;
    facts.accessTime = item.facts.accessTime;
    facts.writeTime = item.facts.writeTime;
    facts.creationTime = item.facts.creationTime;
    facts.driveNumber = item.driveNumber;
    return facts;
}

// The record header of `item` written again at `offset` with the size that was read.
bool RewriteRecordHeader(Writing& run, OutputFile& output, const SourceItem& item, int64_t offset, int64_t size)
{
    FileSinkAt record(output, offset);
    if (WriterOf(run, record).RestateEntryHeader(record, cipher::MakeEntryHeader(item.names, FactsFor(item, size)))) {
        return true;
    }
    run.problem = record.error;
    return false;
}

// Writes the record and content of one file. Skipped: it could not be opened (nothing
// of it was written). Shrunk: stored as far as it could be read, its record's size
// written again to match (`size` is what was stored). Broken: a write failed and the
// container is no longer whole.
Step WriteFileRecord(Writing& run, OutputFile& output, ContainerSinks& sinks, const SourceItem& item, int64_t& size)
{
    InputFile input;
    std::string error;
    size = 0;
    if (!input.Open(item.path, error)) {
        Tell(ShownPath(item.path) + ": " + error + ", left out");
        size = -1;
        return run.sealed != nullptr ? Step::Changed : Step::Skipped;
    }
    const int64_t recordOffset = output.Position();
    const int64_t planned = input.Size();
    if (run.sealed != nullptr && planned != item.facts.size) {
        size = planned;
        return Step::Resized;
    }
    cipher::ContainerWriter writer = WriterOf(run, sinks.Records());
    if (!writer.WriteRecord(cipher::MakeEntryHeader(item.names, FactsFor(item, planned)), item.names)) {
        run.problem = sinks.Error();
        return Step::Broken;
    }
    for (int64_t left = planned; left > 0;) {
        if (Interrupted()) return Step::Interrupted;
        const uint32_t length = cipher::NextChunkLength(static_cast<uint64_t>(left));
        const int64_t got = input.Read(ChunkBuffer(), length, error);
        if (got > 0 && !writer.WriteChunk(ChunkBuffer(), static_cast<uint32_t>(got))) {
            run.problem = sinks.Error();
            return Step::Broken;
        }
        if (got > 0) {
            run.progress.Advance(got);
            size += got;
        }
        if (got != length) {
            const std::string why =
                got < 0 ? "could not be read to its end (" + error + ")" : "shrank while it was read";
            if (run.sealed != nullptr) {
                Tell("warning: " + ShownPath(item.path) + ": " + why + "; the container is written again");
                return Step::Changed;
            }
            if (!RewriteRecordHeader(run, output, item, recordOffset, size)) return Step::Broken;
            Tell("warning: " + ShownPath(item.path) + ": " + why + "; stored as read, " + std::to_string(size) +
                 " of " + std::to_string(planned) + " bytes");
            return Step::Shrunk;
        }
        left -= length;
    }
    return Step::Done;
}

Step WriteFolderRecord(Writing& run, ContainerSinks& sinks, const SourceItem& item)
{
    if (WriterOf(run, sinks.Records())
            .WriteRecord(cipher::MakeEntryHeader(item.names, FactsFor(item, 0)), item.names)) {
        return Step::Done;
    }
    run.problem = sinks.Error();
    return Step::Broken;
}

// Whether the container may be written as `name` in `folder`; tells why not.
bool MayWrite(const OutputFolder& folder, const fs::path& name, bool overwrite)
{
    std::string error;
    const NodeFacts there = folder.FactsOf(name, error);
    if (there.type == NodeType::Missing && error.empty()) return true;
    if (there.type == NodeType::File && overwrite) return true;
    Tell(ShownPath(folder.Path() / name) + (error.empty() ? ": exists, skipped" : ": " + error));
    return false;
}

fs::path FolderOf(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The header with the counts of what was stored: files left out or stored short make
// them differ from the planned ones, and readers rely on them.
bool RewriteHeader(Writing& run, OutputFile& output, char kind, int32_t files, int64_t bytes, std::string& error)
{
    FileSinkAt start(output, 0);
    cipher::ContainerWriter writer = WriterOf(run, start);
    if (writer.RestateHeader(start, kind, files, bytes)) return true;
    error = writer.Refused() ? "the header cannot be written" : start.error;
    return false;
}

// How many times a sealed container is begun when its files change under it.
constexpr int kSealedAttempts = 3;

// For a sealed attempt that is lost already: Changed (`size` -1) when `item` cannot be
// opened, Resized when its size is no longer the one listed, else Done.
Step LookAtFile(const SourceItem& item, int64_t& size)
{
    InputFile input;
    std::string error;
    if (!input.Open(item.path, error)) {
        Tell(ShownPath(item.path) + ": " + error + ", left out");
        size = -1;
        return Step::Changed;
    }
    size = input.Size();
    return size == item.facts.size ? Step::Done : Step::Resized;
}

enum class Attempt { Written, Again, Failed, Interrupted };

// One gathered container written into a new temporary in `folder` and named `name`.
// Again: a sealed container met a file that changed, and `sources` now says how.
Attempt WriteGathered(const Options& options, SourceList& sources, const OutputFolder& folder, const fs::path& name,
                      Writing& run, Outcome& outcome)
{
    const fs::path target = folder.Path() / name;
    OutputFile output;
    ContainerSinks sinks(output);
    std::string error;
    if (!output.CreateTemporary(folder, error)) {
        Tell(ShownPath(target) + ": " + error);
        return Attempt::Failed;
    }
    const int32_t planned = static_cast<int32_t>(sources.files.size());
    if (!BeginContainer(run, sinks, cipher::kGatheredKind, planned, sources.totalBytes)) {
        Tell(ShownPath(target) + ": " + run.problem);
        return Attempt::Failed;
    }
    int32_t written = 0;
    int64_t total = 0;
    bool again = false;
    for (auto it = sources.files.begin(); it != sources.files.end();) {
        int64_t size = 0;
        // Once this attempt is lost, the other files are only looked at, so that the next
        // attempt knows every change at once.
        const Step step = again ? LookAtFile(*it, size) : WriteFileRecord(run, output, sinks, *it, size);
        if (step == Step::Interrupted) return Attempt::Interrupted;
        if (step == Step::Broken) {
            Tell(ShownPath(target) + ": " + run.problem + "; no container written");
            return Attempt::Failed;
        }
        if (step == Step::Changed || step == Step::Resized) {
            if (step == Step::Changed) outcome.Note(kExitPartly);
            again = true;
            if (size < 0) {
                sources.totalBytes -= it->facts.size;
                it = sources.files.erase(it);
                continue;
            }
            sources.totalBytes += size - it->facts.size;
            it->facts.size = size;
        }
        ++it;
        if (again) continue;
        if (step == Step::Skipped) {
            outcome.Note(kExitPartly);
            continue;
        }
        if (step == Step::Shrunk) outcome.Note(kExitPartly);
        ++written;
        total += size;
    }
    if (again) return Attempt::Again;
    for (const SourceItem& item : sources.folders) {
        if (WriteFolderRecord(run, sinks, item) != Step::Done) {
            Tell(ShownPath(target) + ": " + run.problem + "; no container written");
            return Attempt::Failed;
        }
    }
    if (written == 0 && sources.folders.empty()) {
        Tell(ShownPath(target) + ": nothing could be stored; no container written");
        return Attempt::Failed;
    }
    if ((written != planned || total != sources.totalBytes) &&
        !RewriteHeader(run, output, cipher::kGatheredKind, written, total, error)) {
        Tell(ShownPath(target) + ": " + error + "; no container written");
        return Attempt::Failed;
    }
    if (!FinishContainer(run, sinks)) {
        Tell(ShownPath(target) + ": " + run.problem + "; no container written");
        return Attempt::Failed;
    }
    bool existed = false;
    if (!output.SetAttributes(cipher::kAttributeArchive, error) ||
        !output.Publish(name, options.overwrite, existed, error)) {
        Tell(ShownPath(target) + (existed ? ": exists, skipped" : ": " + error));
        return Attempt::Failed;
    }
    if (!options.quiet) {
        Tell(ShownPath(target) + ": " + std::to_string(written) + " files, " + std::to_string(sources.folders.size()) +
             " folders");
    }
    return Attempt::Written;
}

// The name a user gives with -o is taken as given, but an extension that names the
// other format misleads whoever gets the file: a sealed container called ".smk" is
// refused by copies of the program that know only ".smk", as if it were damaged.
void WarnOfFormatInName(const fs::path& target, bool sealed)
{
    std::string extension = target.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const char* due = sealed ? ".smkx" : ".smk";
    if (extension == due) return;
    Tell("warning: " + ShownPath(target) + ": " + (sealed ? "a sealed" : "a \".smk\"") + " container is named NAME" +
         due + "; the file is written under the name given");
}

int CreateGathered(const Options& options, const SourceList& given, Writing& run, Outcome& outcome)
{
    const fs::path target = PathFromArgument(options.output);
    WarnOfFormatInName(target, options.sealed);
    OutputFolder folder;
    std::string error;
    SourceList sources = given;
    for (int attempt = 1;; ++attempt) {
        if (sources.files.empty() && sources.folders.empty()) {
            Tell(ShownPath(target) + ": nothing could be stored; no container written");
            return kExitPartly;
        }
        if (attempt == 1 && !folder.Open(FolderOf(target), error)) {
            Tell(ShownPath(target) + ": " + error);
            return kExitPartly;
        }
        const fs::path name = target.filename();
        if (!MayWrite(folder, name, options.overwrite)) return kExitPartly;
        switch (WriteGathered(options, sources, folder, name, run, outcome)) {
        case Attempt::Written:
            return outcome.Status();
        case Attempt::Interrupted:
            return kExitInterrupted;
        case Attempt::Failed:
            return kExitPartly;
        case Attempt::Again:
            break;
        }
        if (attempt == kSealedAttempts) {
            Tell(ShownPath(target) + ": its files kept changing while they were stored; no container written");
            return kExitPartly;
        }
    }
}

// One single-file container for `item`, named `name` in `folder`. Changed: a sealed
// container whose file changed; `size` as WriteFileRecord gives it.
Step WriteSingle(const Options& options, const SourceItem& item, const OutputFolder& folder, const fs::path& name,
                 Writing& run, int64_t& size)
{
    const fs::path target = folder.Path() / name;
    if (!MayWrite(folder, name, options.overwrite)) return Step::Skipped;
    OutputFile output;
    ContainerSinks sinks(output);
    std::string error;
    if (!output.CreateTemporary(folder, error)) {
        Tell(ShownPath(target) + ": " + error);
        return Step::Failed;
    }
    if (!BeginContainer(run, sinks, cipher::kSingleFileKind, 1, item.facts.size)) {
        Tell(ShownPath(target) + ": " + run.problem);
        return Step::Failed;
    }
    const Step step = WriteFileRecord(run, output, sinks, item, size);
    if (step == Step::Broken) Tell(ShownPath(target) + ": " + run.problem + "; not written");
    if (step != Step::Done && step != Step::Shrunk) return step == Step::Broken ? Step::Failed : step;
    if (size != item.facts.size && !RewriteHeader(run, output, cipher::kSingleFileKind, 1, size, error)) {
        Tell(ShownPath(target) + ": " + error);
        return Step::Failed;
    }
    if (!FinishContainer(run, sinks)) {
        Tell(ShownPath(target) + ": " + run.problem + "; not written");
        return Step::Failed;
    }
    bool existed = false;
    if (!output.SetAttributes(cipher::kAttributeArchive, error) ||
        !output.Publish(name, options.overwrite, existed, error)) {
        Tell(ShownPath(target) + (existed ? ": exists, skipped" : ": " + error));
        return existed ? Step::Skipped : Step::Failed;
    }
    return step;
}

Step CreateSingle(const Options& options, const SourceItem& given, const OutputFolder& folder, const fs::path& name,
                  Writing& run)
{
    SourceItem item = given;
    for (int attempt = 1;; ++attempt) {
        int64_t size = 0;
        const Step step = WriteSingle(options, item, folder, name, run, size);
        if (step != Step::Changed && step != Step::Resized) return step;
        if (size < 0) return Step::Skipped;  // it could not be opened: told, nothing written
        if (attempt == kSealedAttempts) {
            Tell(ShownPath(folder.Path() / name) + ": the file kept changing while it was stored; not written");
            return Step::Failed;
        }
        item.facts.size = size;
    }
}

int CreateEach(const Options& options, const SourceList& sources, Writing& run, Outcome& outcome)
{
    const fs::path root = PathFromArgument(options.eachFolder);
    OutputTree tree;
    std::string error;
    if (!tree.Open(root, error)) {
        Tell(error);
        return kExitPartly;
    }
    int made = 0;
    for (const SourceItem& item : sources.files) {
        const std::vector<std::u16string> parts = SplitRelative(item.relative + (options.sealed ? u".smkx" : u".smk"));
        const OutputFolder* folder = tree.Reach(parts, false, error);
        if (folder == nullptr) {
            Tell(error);
            outcome.Note(kExitPartly);
            continue;
        }
        const Step step = CreateSingle(options, item, *folder, PathFromUtf16(parts.back()), run);
        if (step == Step::Interrupted) return kExitInterrupted;
        if (step == Step::Done || step == Step::Shrunk) ++made;
        if (step != Step::Done) outcome.Note(kExitPartly);
    }
    if (!options.quiet) Tell(ShownPath(root) + ": " + std::to_string(made) + " containers");
    return outcome.Status();
}

// A container named by -o that exists already is never stored in itself (an older
// copy of it inside a given folder, replaced with --overwrite).
void LeaveOutTheOutput(const Options& options, SourceList& sources)
{
    if (options.output.empty()) return;
    std::string error;
    const NodeFacts output = ReadFollowedFacts(PathFromArgument(options.output), error);
    if (output.type != NodeType::File || !output.identity.Known()) return;
    for (auto it = sources.files.begin(); it != sources.files.end();) {
        if (it->facts.identity == output.identity) {
            Tell(ShownPath(it->path) + ": the output container itself, left out");
            sources.totalBytes -= it->facts.size;
            it = sources.files.erase(it);
        } else {
            ++it;
        }
    }
}

// The parameters of new sealed containers: those of the format, unless a test asks for
// fewer rounds through SMK_TEST_SEALED_ITERATIONS (a count a reader still takes).
cipher::SealedRunSettings SealedSettings()
{
    std::string text;
    if (!EnvironmentText("SMK_TEST_SEALED_ITERATIONS", text) || text.empty()) return {};
    char* end = nullptr;
    const unsigned long long count = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || count < cipher::kMinReadableIterations || count > cipher::kMaxReadableIterations) return {};
    return cipher::SealedRunSettings::ForTests(static_cast<uint32_t>(count), cipher::kNewChunkExponent);
}

}  // namespace

int RunCreate(const Options& options, const Keys& keys, const std::string& headerKey)
{
    Outcome outcome;
    SourceList sources;
    CollectSources(options.operands, sources, outcome);
    if (outcome.Status() == kExitRefused) return kExitRefused;
    LeaveOutTheOutput(options, sources);
    cipher::SealedRun sealed;
    if (options.sealed && !sealed.Start(AsBytes(keys.passphrase), SealedSettings())) {
        Tell("the key derivation failed (random source or cryptographic library); nothing written");
        return kExitRefused;
    }
    ProgressLine progress(!options.quiet, sources.totalBytes);
    Writing run{keys.smkKey, headerKey, progress, {}, options.sealed ? &sealed : nullptr};
    const int status = options.output.empty() ? CreateEach(options, sources, run, outcome)
                                              : CreateGathered(options, sources, run, outcome);
    outcome.Note(status);
    return status == kExitInterrupted ? status : outcome.Status();
}

}  // namespace smk
