// extract: restores containers. Every stored path has passed the record reader's
// confinement before it is used; every output is reached from the destination's
// descriptor (output_tree.h); nothing existing is overwritten unless --overwrite is
// given, and never a file this run placed itself; a file appears under its name only
// when it is complete, with its times and permissions already set.
#include <set>
#include <string>

#include "cipher/content_spans.h"
#include "smk/chunk_buffer.h"
#include "smk/commands.h"
#include "smk/content_pipeline.h"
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
    OutputTree tree;
    // The files this run placed, by identity: a later entry that leads to one of them
    // (the same stored name twice, names that fold to one on this file system) never
    // replaces it, --overwrite or not.
    std::set<FileIdentity>& placed;
    std::string problem;  // the damage when a result is Damaged
};

std::string Where(const Restoring& run, const OutputFolder& folder, const fs::path& name)
{
    return About(run.argument) + ShownPath(folder.Path() / name);
}

// Writes the current file's content to a temporary in `folder` and gives it `name`,
// with its times and permissions set on the open file before it has a name.
FileResult WriteFile(Restoring& run, const StoredItem& item, const OutputFolder& folder, const fs::path& name)
{
    OutputFile output;
    std::string error;
    if (!output.CreateTemporary(folder, error)) {
        Tell(Where(run, folder, name) + ": " + error);
        return FileResult::Failed;
    }
    const CopyResult copied = CopyContent(run.reader, item.Size(), output, run.progress, run.problem, error);
    if (copied == CopyResult::Interrupted) return FileResult::Interrupted;  // `output` removes the temporary
    if (copied == CopyResult::Damaged) return FileResult::Damaged;
    if (copied == CopyResult::WriteFailed) {
        Tell(Where(run, folder, name) + ": " + error);
        return FileResult::Failed;
    }
    const auto& stat = item.header.Stat;
    if (!output.SetTimes(stat.AccessTime, stat.WriteTime, stat.CreationTime, error) ||
        !output.SetAttributes(item.header.Attributes, error)) {
        Tell(Where(run, folder, name) + ": " + error);
        return FileResult::Failed;
    }
    const FileIdentity identity = output.Identity();
    bool existed = false;
    if (!output.Publish(name, run.options.overwrite, existed, error)) {
        Tell(Where(run, folder, name) + (existed ? ": exists, skipped" : ": " + error));
        return existed ? FileResult::Skipped : FileResult::Failed;
    }
    run.placed.insert(identity);
    return FileResult::Restored;
}

FileResult RestoreFile(Restoring& run, const StoredItem& item)
{
    std::string error;
    const std::vector<std::u16string> parts = SplitRelative(item.relative);
    const OutputFolder* folder = run.tree.Reach(parts, false, error);
    if (folder == nullptr) {
        Tell(About(run.argument) + Shown(item.storedPath) + ": " + error);
        return FileResult::Failed;
    }
    const fs::path name = PathFromUtf16(parts.back());
    const NodeFacts there = folder->FactsOf(name, error);
    if (there.type != NodeType::Missing) {
        if (there.identity.Known() && run.placed.count(there.identity) != 0) {
            Tell(Where(run, *folder, name) + ": already restored from another entry of this run, " +
                 Shown(item.storedPath) + " skipped");
            return FileResult::Skipped;
        }
        if (!(there.type == NodeType::File && run.options.overwrite)) {
            Tell(Where(run, *folder, name) + ": exists, skipped");
            return FileResult::Skipped;
        }
    } else if (!error.empty()) {
        Tell(Where(run, *folder, name) + ": " + error);
        return FileResult::Failed;
    }
    return WriteFile(run, item, *folder, name);
}

bool RestoreFolder(Restoring& run, const StoredItem& item)
{
    std::string error;
    if (run.tree.Reach(SplitRelative(item.relative), true, error) != nullptr) return true;
    Tell(About(run.argument) + Shown(item.storedPath) + ": " + error);
    return false;
}

// The folder a container is restored into: -C, else the current folder for a
// gathered container and the container's own folder for a single-file one (the
// current folder for standard input).
fs::path DestinationOf(const Options& options, const std::string& argument, char kind)
{
    if (!options.destination.empty()) return PathFromArgument(options.destination);
    if (kind == 'Y' || argument == "-") return fs::path(".");
    const fs::path parent = PathFromArgument(argument).parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Temporaries that an earlier run left (a run killed where no unnamed temporary could
// be made) are named once, never removed: their name proves nothing.
void NameLeftovers(const std::string& argument, const OutputFolder& folder)
{
    for (const fs::path& name : folder.LeftoverTemporaries()) {
        Tell(About(argument) + ShownPath(folder.Path() / name) +
             ": looks like a temporary file of an earlier run; left as it is (remove it if it is not yours)");
    }
}

int ExtractOne(const Options& options, const std::string& argument, ContainerReader& reader,
               std::set<FileIdentity>& placed)
{
    Outcome outcome;
    ProgressLine progress(!options.quiet, reader.ContainerSize());
    Restoring run{options, argument, reader, progress, {}, placed, {}};
    run.tree.onEntered = [&argument](const OutputFolder& folder) { NameLeftovers(argument, folder); };
    std::string error;
    if (!run.tree.Open(DestinationOf(options, argument, reader.Kind()), error)) {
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
    } else {
        NoteTrailingBytes(argument, reader, outcome);
    }
    if (!options.quiet) Tell(About(argument) + std::to_string(restored) + " files restored");
    return outcome.Status();
}

}  // namespace

int RunExtract(const Options& options, const Keys& keys, const std::string& headerKey)
{
    Outcome outcome;
    cipher::PassphraseKeyCache runKeys(AsBytes(keys.passphrase));
    std::set<FileIdentity> placed;  // across the containers of the run
    for (const std::string& argument : options.operands) {
        ContainerReader reader;
        if (!OpenContainerOrTell(argument, reader, keys, headerKey, runKeys, outcome)) continue;
        const int status = ExtractOne(options, argument, reader, placed);
        if (status == kExitInterrupted) return status;
        outcome.Note(status);
    }
    return outcome.Status();
}

}  // namespace smk
