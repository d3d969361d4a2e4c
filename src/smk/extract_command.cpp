// extract: restores containers. Every stored path has passed the record reader's
// confinement before it is used; nothing existing is overwritten unless --overwrite
// is given; a file appears under its name only when it is complete.
#include <string>

#include "cipher/content_spans.h"
#include "smk/chunk_buffer.h"
#include "smk/commands.h"
#include "smk/messages.h"
#include "smk/open_container.h"
#include "smk/output_tree.h"
#include "smk/progress_line.h"

namespace smk {

namespace {

enum class FileResult { Restored, Skipped, Failed, Damaged, Interrupted };

struct Restoring {
    const Options& options;
    const std::string& argument;
    ContainerReader& reader;
    ProgressLine& progress;
    fs::path destination;
    PlacedFolders placed;
    std::string problem;  // the damage when a result is Damaged
};

// Writes the current file's content to a temporary beside `target` and moves it into
// place with its times and attributes.
FileResult WriteFile(Restoring& run, const StoredItem& item, const fs::path& target)
{
    OutputFile output;
    std::string error;
    if (!output.CreateTemporary(target.parent_path(), "smk", error)) {
        Tell(About(run.argument) + PathText(target) + ": " + error);
        return FileResult::Failed;
    }
    for (;;) {
        uint32_t length = 0;
        if (Interrupted()) return FileResult::Interrupted;  // `output` removes the temporary
        if (!run.reader.ReadChunk(ChunkBuffer(), length, run.problem)) return FileResult::Damaged;
        if (length == 0) break;
        if (!output.Write(ChunkBuffer(), length, error)) {
            Tell(About(run.argument) + PathText(target) + ": " + error);
            return FileResult::Failed;
        }
        run.progress.Advance(length);
    }
    const auto& stat = item.header.Stat;
    bool existed = false;
    if (!output.SetTimes(stat.AccessTime, stat.WriteTime, stat.CreationTime, error) ||
        !output.Publish(target, run.options.overwrite, existed, error)) {
        Tell(About(run.argument) + PathText(target) + (existed ? ": exists, skipped" : ": " + error));
        return existed ? FileResult::Skipped : FileResult::Failed;
    }
    if (!ApplyAttributes(target, item.header.Attributes, error)) {
        Tell(About(run.argument) + PathText(target) + ": attributes not restored: " + error);
        return FileResult::Failed;
    }
    return FileResult::Restored;
}

FileResult RestoreFile(Restoring& run, const StoredItem& item)
{
    fs::path target;
    std::string error;
    if (!PlaceBelow(run.destination, item.relative, false, target, error, run.placed)) {
        Tell(About(run.argument) + Shown(item.storedPath) + ": " + error);
        return FileResult::Failed;
    }
    const NodeFacts there = ReadNodeFacts(target, error);
    if (there.type != NodeType::Missing) {
        if (!(there.type == NodeType::File && run.options.overwrite)) {
            Tell(About(run.argument) + PathText(target) + ": exists, skipped");
            return FileResult::Skipped;
        }
    } else if (!error.empty()) {
        Tell(About(run.argument) + PathText(target) + ": " + error);
        return FileResult::Failed;
    }
    return WriteFile(run, item, target);
}

bool RestoreFolder(Restoring& run, const StoredItem& item)
{
    fs::path target;
    std::string error;
    if (PlaceBelow(run.destination, item.relative, true, target, error, run.placed)) return true;
    Tell(About(run.argument) + Shown(item.storedPath) + ": " + error);
    return false;
}

// The folder a container is restored into: -C, else the current folder for a
// gathered container and the container's own folder for a single-file one.
fs::path DestinationOf(const Options& options, const std::string& argument, char kind)
{
    if (!options.destination.empty()) return PathFromArgument(options.destination);
    if (kind == 'Y') return fs::path(".");
    const fs::path parent = PathFromArgument(argument).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

int ExtractOne(const Options& options, const std::string& argument, ContainerReader& reader)
{
    Outcome outcome;
    ProgressLine progress(!options.quiet, reader.ContainerSize());
    Restoring run{options, argument, reader, progress, DestinationOf(options, argument, reader.Kind()), {}, {}};
    std::string error;
    if (!MakeFolderChain(run.destination, error)) {
        Tell(About(argument) + error);
        return kExitPartly;
    }
    int restored = 0;
    StoredItem item;
    NextItem next;
    while ((next = reader.Next(item, run.problem)) == NextItem::Item) {
        if (Interrupted()) return kExitInterrupted;
        if (!item.Confined()) {
            Tell(About(argument) + "refused " + Shown(item.storedPath) + ": " + RefusalText(item.refusal));
            outcome.Note(kExitPartly);
            continue;
        }
        if (item.kind == cipher::RecordKind::Folder) {
            if (!RestoreFolder(run, item)) outcome.Note(kExitPartly);
            continue;
        }
        const FileResult result = RestoreFile(run, item);
        if (result == FileResult::Interrupted) return kExitInterrupted;
        if (result == FileResult::Damaged) {
            next = NextItem::Damaged;
            break;
        }
        if (result == FileResult::Restored)
            ++restored;
        else
            outcome.Note(kExitPartly);
    }
    if (next == NextItem::Damaged) {
        Tell(About(argument) + run.problem + "; the rest of the container is not restored");
        outcome.Note(kExitPartly);
    }
    if (!options.quiet) Tell(About(argument) + std::to_string(restored) + " files restored");
    return outcome.Status();
}

}  // namespace

int RunExtract(const Options& options, const std::string& key, const std::string& headerKey)
{
    Outcome outcome;
    for (const std::string& argument : options.operands) {
        ContainerReader reader;
        if (!OpenContainerOrTell(argument, reader, key, headerKey, outcome)) continue;
        const int status = ExtractOne(options, argument, reader);
        if (status == kExitInterrupted) return status;
        outcome.Note(status);
    }
    return outcome.Status();
}

}  // namespace smk
