// create: one gathered container (-o) or one single-file container per file (--each).
// A container is written under a temporary name beside its final place and moved
// there only when it is complete; an existing one is never replaced without
// --overwrite.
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

// The container file as the sink of the span writer; remembers why a write failed.
class FileSink : public cipher::SpanSink {
public:
    explicit FileSink(OutputFile& file) : m_file(file) {}
    bool Write(const void* bytes, std::size_t length) override { return m_file.Write(bytes, length, error); }
    std::string error;

private:
    OutputFile& m_file;
};

enum class Step { Done, Skipped, Failed, Broken, Interrupted };

struct Writing {
    const std::string& key;
    const std::string& headerKey;
    ProgressLine& progress;
    std::string problem;
};

// Writes the record and content of one file. Skipped: it could not be opened (nothing
// of it was written). Broken: something was written and the container is no longer
// whole (a write failed, or the file changed size while it was read).
Step WriteFileRecord(Writing& run, FileSink& sink, const SourceItem& item, int64_t& size)
{
    InputFile input;
    std::string error;
    if (!input.Open(item.path, error)) {
        Tell(PathText(item.path) + ": " + error + ", left out");
        return Step::Skipped;
    }
    cipher::SourceFacts facts;
    facts.attributes = item.facts.attributes;
    facts.size = size = input.Size();
    facts.accessTime = item.facts.accessTime;
    facts.writeTime = item.facts.writeTime;
    facts.creationTime = item.facts.creationTime;
    facts.driveNumber = item.driveNumber;
    if (!cipher::WriteRecordSpans(sink, cipher::MakeEntryHeader(item.names, facts), item.names, run.key.c_str())) {
        run.problem = sink.error;
        return Step::Broken;
    }
    for (int64_t left = size; left > 0;) {
        if (Interrupted()) return Step::Interrupted;
        const uint32_t length = cipher::NextChunkLength(static_cast<uint64_t>(left));
        const int64_t got = input.Read(ChunkBuffer(), length, error);
        if (got != length) {
            run.problem = PathText(item.path) + ": " + (got < 0 ? error : "the file shrank while it was read");
            return Step::Broken;
        }
        if (!cipher::WriteContentChunk(sink, ChunkBuffer(), length, run.key.c_str())) {
            run.problem = sink.error;
            return Step::Broken;
        }
        run.progress.Advance(length);
        left -= length;
    }
    return Step::Done;
}

Step WriteFolderRecord(Writing& run, FileSink& sink, const SourceItem& item)
{
    cipher::SourceFacts facts;
    facts.folder = true;
    facts.attributes = item.facts.attributes;
    facts.accessTime = item.facts.accessTime;
    facts.writeTime = item.facts.writeTime;
    facts.creationTime = item.facts.creationTime;
    facts.driveNumber = item.driveNumber;
    if (cipher::WriteRecordSpans(sink, cipher::MakeEntryHeader(item.names, facts), item.names, run.key.c_str())) {
        return Step::Done;
    }
    run.problem = sink.error;
    return Step::Broken;
}

// Whether the container may be written at `target`; tells why not.
bool MayWrite(const fs::path& target, bool overwrite)
{
    std::string error;
    const NodeFacts there = ReadNodeFacts(target, error);
    if (there.type == NodeType::Missing && error.empty()) return true;
    if (there.type == NodeType::File && overwrite) return true;
    Tell(PathText(target) + (error.empty() ? ": exists, skipped" : ": " + error));
    return false;
}

fs::path FolderOf(const fs::path& target)
{
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

int CreateGathered(const Options& options, const SourceList& sources, Writing& run, Outcome& outcome)
{
    const fs::path target = PathFromArgument(options.output);
    if (!MayWrite(target, options.overwrite)) return kExitPartly;
    OutputFile output;
    FileSink sink(output);
    std::string error;
    if (!output.CreateTemporary(FolderOf(target), "smk", error)) {
        Tell(PathText(target) + ": " + error);
        return kExitPartly;
    }
    const int32_t planned = static_cast<int32_t>(sources.files.size());
    if (!cipher::WriteHeaderSpan(sink, run.key.c_str(), run.headerKey.c_str(), cipher::kGatheredKind, planned,
                                 sources.totalBytes)) {
        Tell(PathText(target) + ": " + sink.error);
        return kExitPartly;
    }
    int32_t written = 0;
    int64_t total = 0;
    for (const SourceItem& item : sources.files) {
        int64_t size = 0;
        const Step step = WriteFileRecord(run, sink, item, size);
        if (step == Step::Interrupted) return kExitInterrupted;
        if (step == Step::Broken) {
            Tell(PathText(target) + ": " + run.problem + "; no container written");
            return kExitPartly;
        }
        if (step == Step::Skipped) {
            outcome.Note(kExitPartly);
            continue;
        }
        ++written;
        total += size;
    }
    for (const SourceItem& item : sources.folders) {
        if (WriteFolderRecord(run, sink, item) != Step::Done) {
            Tell(PathText(target) + ": " + run.problem + "; no container written");
            return kExitPartly;
        }
    }
    // Files left out make the counts of the header differ from what follows: the
    // header is written again with the true ones, which readers rely on.
    if (written != planned || total != sources.totalBytes) {
        uint8_t header[cipher::kContainerHeaderBytes];
        if (!cipher::StoredHeaderBytes(run.key.c_str(), run.headerKey.c_str(), cipher::kGatheredKind, written, total,
                                       header) ||
            !output.WriteAt(0, header, sizeof header, error)) {
            Tell(PathText(target) + ": " + error + "; no container written");
            return kExitPartly;
        }
    }
    bool existed = false;
    if (!output.Publish(target, options.overwrite, existed, error)) {
        Tell(PathText(target) + (existed ? ": exists, skipped" : ": " + error));
        return kExitPartly;
    }
    if (!options.quiet) {
        Tell(PathText(target) + ": " + std::to_string(written) + " files, " + std::to_string(sources.folders.size()) +
             " folders");
    }
    return outcome.Status();
}

// One single-file container for `item` at `target`.
Step CreateSingle(const Options& options, const SourceItem& item, const fs::path& target, Writing& run)
{
    if (!MayWrite(target, options.overwrite)) return Step::Skipped;
    OutputFile output;
    FileSink sink(output);
    std::string error;
    if (!output.CreateTemporary(FolderOf(target), "smk", error)) {
        Tell(PathText(target) + ": " + error);
        return Step::Failed;
    }
    if (!cipher::WriteHeaderSpan(sink, run.key.c_str(), run.headerKey.c_str(), cipher::kSingleFileKind, 1,
                                 item.facts.size)) {
        Tell(PathText(target) + ": " + sink.error);
        return Step::Failed;
    }
    int64_t size = 0;
    const Step step = WriteFileRecord(run, sink, item, size);
    if (step == Step::Broken) Tell(PathText(target) + ": " + run.problem + "; not written");
    if (step != Step::Done) return step == Step::Broken ? Step::Failed : step;
    if (size != item.facts.size) {
        uint8_t header[cipher::kContainerHeaderBytes];
        if (!cipher::StoredHeaderBytes(run.key.c_str(), run.headerKey.c_str(), cipher::kSingleFileKind, 1, size,
                                       header) ||
            !output.WriteAt(0, header, sizeof header, error)) {
            Tell(PathText(target) + ": " + error);
            return Step::Failed;
        }
    }
    bool existed = false;
    if (!output.Publish(target, options.overwrite, existed, error)) {
        Tell(PathText(target) + (existed ? ": exists, skipped" : ": " + error));
        return existed ? Step::Skipped : Step::Failed;
    }
    return Step::Done;
}

int CreateEach(const Options& options, const SourceList& sources, Writing& run, Outcome& outcome)
{
    const fs::path root = PathFromArgument(options.eachFolder);
    std::string error;
    if (!MakeFolderChain(root, error)) {
        Tell(error);
        return kExitPartly;
    }
    int made = 0;
    PlacedFolders placed;
    for (const SourceItem& item : sources.files) {
        fs::path target;
        if (!PlaceBelow(root, item.relative + u".smk", false, target, error, placed)) {
            Tell(error);
            outcome.Note(kExitPartly);
            continue;
        }
        const Step step = CreateSingle(options, item, target, run);
        if (step == Step::Interrupted) return kExitInterrupted;
        if (step == Step::Done)
            ++made;
        else
            outcome.Note(kExitPartly);
    }
    if (!options.quiet) Tell(PathText(root) + ": " + std::to_string(made) + " containers");
    return outcome.Status();
}

}  // namespace

int RunCreate(const Options& options, const std::string& key, const std::string& headerKey)
{
    Outcome outcome;
    SourceList sources;
    CollectSources(options.operands, sources, outcome);
    if (outcome.Status() == kExitRefused) return kExitRefused;
    ProgressLine progress(!options.quiet, sources.totalBytes);
    Writing run{key, headerKey, progress, {}};
    const int status = options.output.empty() ? CreateEach(options, sources, run, outcome)
                                              : CreateGathered(options, sources, run, outcome);
    outcome.Note(status);
    return status == kExitInterrupted ? status : outcome.Status();
}

}  // namespace smk
