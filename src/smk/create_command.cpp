// create: one gathered container (-o) or one single-file container per file (--each).
// A container is written to a temporary in its folder (reached from the folder's
// descriptor) and given its name only when it is complete; an existing one is never
// replaced without --overwrite. A file that shrinks or cannot be read to its end while
// it is stored is kept as far as it was read, with a warning, and the rest goes on.
#include <string>

#include "cipher/container_writing.h"
#include "cipher/content_spans.h"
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

enum class Step { Done, Shrunk, Skipped, Failed, Broken, Interrupted };

struct Writing {
    const std::string& key;
    const std::string& headerKey;
    ProgressLine& progress;
    std::string problem;
};

// The format's writer over `sink`, under the run's keys.
cipher::ContainerWriter WriterOf(const Writing& run, cipher::SpanSink& sink)
{
    return cipher::ContainerWriter(sink, run.key.c_str(), run.headerKey.c_str());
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
Step WriteFileRecord(Writing& run, OutputFile& output, FileSink& sink, const SourceItem& item, int64_t& size)
{
    InputFile input;
    std::string error;
    if (!input.Open(item.path, error)) {
        Tell(ShownPath(item.path) + ": " + error + ", left out");
        return Step::Skipped;
    }
    const int64_t recordOffset = output.Position();
    const int64_t planned = input.Size();
    cipher::ContainerWriter writer = WriterOf(run, sink);
    if (!writer.WriteRecord(cipher::MakeEntryHeader(item.names, FactsFor(item, planned)), item.names)) {
        run.problem = sink.error;
        return Step::Broken;
    }
    size = 0;
    for (int64_t left = planned; left > 0;) {
        if (Interrupted()) return Step::Interrupted;
        const uint32_t length = cipher::NextChunkLength(static_cast<uint64_t>(left));
        const int64_t got = input.Read(ChunkBuffer(), length, error);
        if (got > 0 && !writer.WriteChunk(ChunkBuffer(), static_cast<uint32_t>(got))) {
            run.problem = sink.error;
            return Step::Broken;
        }
        if (got > 0) {
            run.progress.Advance(got);
            size += got;
        }
        if (got != length) {
            const std::string why =
                got < 0 ? "could not be read to its end (" + error + ")" : "shrank while it was read";
            if (!RewriteRecordHeader(run, output, item, recordOffset, size)) return Step::Broken;
            Tell("warning: " + ShownPath(item.path) + ": " + why + "; stored as read, " + std::to_string(size) +
                 " of " + std::to_string(planned) + " bytes");
            return Step::Shrunk;
        }
        left -= length;
    }
    return Step::Done;
}

Step WriteFolderRecord(Writing& run, FileSink& sink, const SourceItem& item)
{
    if (WriterOf(run, sink).WriteRecord(cipher::MakeEntryHeader(item.names, FactsFor(item, 0)), item.names)) {
        return Step::Done;
    }
    run.problem = sink.error;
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

int CreateGathered(const Options& options, const SourceList& sources, Writing& run, Outcome& outcome)
{
    const fs::path target = PathFromArgument(options.output);
    if (sources.files.empty() && sources.folders.empty()) {
        Tell(ShownPath(target) + ": nothing could be stored; no container written");
        return kExitPartly;
    }
    OutputFolder folder;
    std::string error;
    if (!folder.Open(FolderOf(target), error)) {
        Tell(ShownPath(target) + ": " + error);
        return kExitPartly;
    }
    const fs::path name = target.filename();
    if (!MayWrite(folder, name, options.overwrite)) return kExitPartly;
    OutputFile output;
    FileSink sink(output);
    if (!output.CreateTemporary(folder, error)) {
        Tell(ShownPath(target) + ": " + error);
        return kExitPartly;
    }
    const int32_t planned = static_cast<int32_t>(sources.files.size());
    if (!WriterOf(run, sink).WriteHeader(cipher::kGatheredKind, planned, sources.totalBytes)) {
        Tell(ShownPath(target) + ": " + sink.error);
        return kExitPartly;
    }
    int32_t written = 0;
    int64_t total = 0;
    for (const SourceItem& item : sources.files) {
        int64_t size = 0;
        const Step step = WriteFileRecord(run, output, sink, item, size);
        if (step == Step::Interrupted) return kExitInterrupted;
        if (step == Step::Broken) {
            Tell(ShownPath(target) + ": " + run.problem + "; no container written");
            return kExitPartly;
        }
        if (step == Step::Skipped) {
            outcome.Note(kExitPartly);
            continue;
        }
        if (step == Step::Shrunk) outcome.Note(kExitPartly);
        ++written;
        total += size;
    }
    for (const SourceItem& item : sources.folders) {
        if (WriteFolderRecord(run, sink, item) != Step::Done) {
            Tell(ShownPath(target) + ": " + run.problem + "; no container written");
            return kExitPartly;
        }
    }
    if (written == 0 && sources.folders.empty()) {
        Tell(ShownPath(target) + ": nothing could be stored; no container written");
        return kExitPartly;
    }
    if ((written != planned || total != sources.totalBytes) &&
        !RewriteHeader(run, output, cipher::kGatheredKind, written, total, error)) {
        Tell(ShownPath(target) + ": " + error + "; no container written");
        return kExitPartly;
    }
    bool existed = false;
    if (!output.SetAttributes(cipher::kAttributeArchive, error) ||
        !output.Publish(name, options.overwrite, existed, error)) {
        Tell(ShownPath(target) + (existed ? ": exists, skipped" : ": " + error));
        return kExitPartly;
    }
    if (!options.quiet) {
        Tell(ShownPath(target) + ": " + std::to_string(written) + " files, " + std::to_string(sources.folders.size()) +
             " folders");
    }
    return outcome.Status();
}

// One single-file container for `item`, named `name` in `folder`.
Step CreateSingle(const Options& options, const SourceItem& item, const OutputFolder& folder, const fs::path& name,
                  Writing& run)
{
    const fs::path target = folder.Path() / name;
    if (!MayWrite(folder, name, options.overwrite)) return Step::Skipped;
    OutputFile output;
    FileSink sink(output);
    std::string error;
    if (!output.CreateTemporary(folder, error)) {
        Tell(ShownPath(target) + ": " + error);
        return Step::Failed;
    }
    if (!WriterOf(run, sink).WriteHeader(cipher::kSingleFileKind, 1, item.facts.size)) {
        Tell(ShownPath(target) + ": " + sink.error);
        return Step::Failed;
    }
    int64_t size = 0;
    const Step step = WriteFileRecord(run, output, sink, item, size);
    if (step == Step::Broken) Tell(ShownPath(target) + ": " + run.problem + "; not written");
    if (step != Step::Done && step != Step::Shrunk) return step == Step::Broken ? Step::Failed : step;
    if (size != item.facts.size && !RewriteHeader(run, output, cipher::kSingleFileKind, 1, size, error)) {
        Tell(ShownPath(target) + ": " + error);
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
        const std::vector<std::u16string> parts = SplitRelative(item.relative + u".smk");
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

}  // namespace

int RunCreate(const Options& options, const std::string& key, const std::string& headerKey)
{
    Outcome outcome;
    SourceList sources;
    CollectSources(options.operands, sources, outcome);
    if (outcome.Status() == kExitRefused) return kExitRefused;
    LeaveOutTheOutput(options, sources);
    ProgressLine progress(!options.quiet, sources.totalBytes);
    Writing run{key, headerKey, progress, {}};
    const int status = options.output.empty() ? CreateEach(options, sources, run, outcome)
                                              : CreateGathered(options, sources, run, outcome);
    outcome.Note(status);
    return status == kExitInterrupted ? status : outcome.Status();
}

}  // namespace smk
