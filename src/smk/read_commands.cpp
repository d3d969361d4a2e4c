// list and test: reading containers without writing anything.
#include <string>
#include <vector>

#include "cipher/content_spans.h"
#include "smk/chunk_buffer.h"
#include "smk/commands.h"
#include "smk/messages.h"
#include "smk/open_container.h"
#include "smk/output_tree.h"
#include "smk/progress_line.h"
#include "smk/text_format.h"
#include "smk/utf_text.h"

namespace smk {

namespace {

// The kind byte 'Y' is named gathered; any other byte, including 0, is named single-file.
const char* KindText(char kind)
{
    return kind == 'Y' ? "gathered" : "single-file";
}

// What list shows of one container.
struct Listing {
    bool sealed = false;
    const char* format = "smk";
    char kind = 0;
    int32_t fileCount = 0;
    std::vector<StoredItem> items;
    std::string damage;  // why the reading stopped early; empty when it did not
    int64_t trailingBytes = 0;
};

// Copies the header facts, then takes entries until Next returns anything other than Item.
// Trailing bytes are recorded only when reading reached End. On damage, listing.damage holds the
// reason and the entries read before it are kept.
void ReadListing(ContainerReader& reader, Listing& listing)
{
    listing.sealed = reader.Sealed();
    listing.format = reader.FormatName();
    listing.kind = reader.Kind();
    listing.fileCount = reader.FileCount();
    StoredItem item;
    for (;;) {
        const NextItem next = reader.Next(item, listing.damage);
        if (next == NextItem::End) listing.trailingBytes = reader.TrailingBytes();
        if (next != NextItem::Item) break;
        listing.items.push_back(item);
    }
}

// The path an entry would be restored to, below the destination, in this system's
// form; empty for a refused entry.
fs::path ExtractPath(const StoredItem& item)
{
    fs::path path;
    if (!item.Confined()) return path;
    // Each part of the stored relative path becomes one path component joined with this system's
    // separator.
    for (const std::u16string& part : SplitRelative(item.relative)) path /= PathFromUtf16(part);
    return path;
}

// Everything that is not a file counts as a folder, and bytes sums file sizes only.
void Counts(const Listing& listing, int& files, int& folders, int64_t& bytes)
{
    files = folders = 0;
    bytes = 0;
    for (const StoredItem& item : listing.items) {
        if (item.kind == cipher::RecordKind::File) {
            ++files;
            bytes += item.Size();
        } else {
            ++folders;
        }
    }
}

std::string TextListing(const std::string& argument, const Listing& listing)
{
    // "-" stands for standard input; any other argument passes through TerminalText before it is
    // printed.
    const std::string shownArgument = argument == "-" ? "(standard input)" : TerminalText(argument);
    int files = 0, folders = 0;
    int64_t bytes = 0;
    Counts(listing, files, folders, bytes);
    std::string text = shownArgument + ": " + (listing.sealed ? "sealed " : "") + KindText(listing.kind) +
                       " container (kind " + TerminalText(std::string(1, listing.kind)) + "), " +
                       std::to_string(files) + " files, " + std::to_string(folders) + " folders, " +
                       std::to_string(bytes) + " bytes\n";
    char line[200];
    // The header row uses the same column widths as the entry rows below, so the two must change
    // together.
    std::snprintf(line, sizeof line, "  %-6s %14s  %-19s  %-19s  %-19s  %-7s  %s\n", "type", "size", "modified (UTC)",
                  "created (UTC)", "accessed (UTC)", "attr", "path (as extracted)  <=  stored path");
    text += line;
    for (const StoredItem& item : listing.items) {
        const auto& stat = item.header.Stat;
        std::snprintf(line, sizeof line, "  %-6s %14lld  %-19s  %-19s  %-19s  %-7s  ",
                      item.kind == cipher::RecordKind::File ? "file" : "folder", static_cast<long long>(item.Size()),
                      UtcTimeText(stat.WriteTime).c_str(), UtcTimeText(stat.CreationTime).c_str(),
                      UtcTimeText(stat.AccessTime).c_str(), AttributeLetters(item.header.Attributes).c_str());
        text += line;
        // A refused entry shows its reason in place of a path; the stored path is printed either
        // way.
        text += item.Confined() ? ShownPath(ExtractPath(item)) : "(refused: " + RefusalText(item.refusal) + ")";
        text += "  <=  " + Shown(item.storedPath) + "\n";
    }
    return text;
}

// For a refused entry, path is the empty string and refused holds the reason; otherwise refused is
// null.
std::string JsonItem(const StoredItem& item)
{
    const auto& stat = item.header.Stat;
    std::string json = "{\"type\":";
    json += item.kind == cipher::RecordKind::File ? "\"file\"" : "\"folder\"";
    json += ",\"path\":" + JsonString(item.Confined() ? item.relative : u"");
    json += ",\"extractPath\":" + JsonString(PathText(ExtractPath(item)));
    json += ",\"storedPath\":" + JsonString(item.storedPath);
    json += ",\"storedBase\":" + JsonString(item.storedBase);
    json += ",\"wideNames\":" + std::string(item.header.WideNames ? "true" : "false");
    json += ",\"size\":" + std::to_string(item.Size());
    json += ",\"attributes\":" + std::to_string(item.header.Attributes);
    json += ",\"attributeLetters\":" + JsonString(AttributeLetters(item.header.Attributes));
    json += ",\"modified\":" + JsonString(IsoTimeText(stat.WriteTime));
    json += ",\"created\":" + JsonString(IsoTimeText(stat.CreationTime));
    json += ",\"accessed\":" + JsonString(IsoTimeText(stat.AccessTime));
    json += ",\"modifiedSeconds\":" + std::to_string(stat.WriteTime);
    json += ",\"createdSeconds\":" + std::to_string(stat.CreationTime);
    json += ",\"accessedSeconds\":" + std::to_string(stat.AccessTime);
    json += ",\"refused\":" + (item.Confined() ? std::string("null") : JsonString(RefusalText(item.refusal)));
    return json + "}";
}

// The files and folders counts are recomputed from the entries actually read, while
// headerFileCount is the header's own figure, so on a damaged container the two can differ.
std::string JsonListing(const std::string& argument, const Listing& listing)
{
    int files = 0, folders = 0;
    int64_t bytes = 0;
    Counts(listing, files, folders, bytes);
    std::string json = "{\"container\":" + JsonString(argument) + ",\"format\":" + JsonString(listing.format) +
                       ",\"kind\":" + JsonString(std::string(1, listing.kind));
    json += ",\"kindName\":" + JsonString(KindText(listing.kind));
    json += ",\"headerFileCount\":" + std::to_string(listing.fileCount);
    json += ",\"files\":" + std::to_string(files) + ",\"folders\":" + std::to_string(folders);
    json += ",\"bytes\":" + std::to_string(bytes);
    json += ",\"damage\":" + (listing.damage.empty() ? std::string("null") : JsonString(listing.damage));
    json += ",\"trailingBytes\":" + std::to_string(listing.trailingBytes);
    json += ",\"entries\":[";
    for (std::size_t at = 0; at < listing.items.size(); ++at) json += (at ? "," : "") + JsonItem(listing.items[at]);
    return json + "]}";
}

// Each refused entry and any damage is reported on its own line and lowers the result to
// kExitPartly; trailing bytes are reported by NoteTrailingBytes.
void NoteTrouble(const std::string& argument, const Listing& listing, ContainerReader& reader, Outcome& outcome)
{
    NoteTrailingBytes(argument, reader, outcome);
    for (const StoredItem& item : listing.items) {
        if (!item.Confined()) {
            Tell(About(argument) + "refused " + Shown(item.storedPath) + ": " + RefusalText(item.refusal));
            outcome.Note(kExitPartly);
        }
    }
    if (!listing.damage.empty()) {
        Tell(About(argument) + listing.damage);
        outcome.Note(kExitPartly);
    }
}

}  // namespace

// Operands are handled in order, and one that cannot be opened is skipped after
// OpenContainerOrTell reports it. One key cache serves every operand. In JSON mode the listings
// are held back and printed as one document at the end, so its exitStatus covers every container.
int RunList(const Options& options, const Keys& keys, const std::string& headerKey)
{
    Outcome outcome;
    cipher::PassphraseKeyCache runKeys(AsBytes(keys.passphrase));
    std::vector<std::string> jsonListings;
    for (const std::string& argument : options.operands) {
        ContainerReader reader;
        if (!OpenContainerOrTell(argument, reader, keys, headerKey, runKeys, outcome)) continue;
        Listing listing;
        ReadListing(reader, listing);
        if (options.json) {
            jsonListings.push_back(JsonListing(argument, listing));
        } else {
            WriteStandardOutput(TextListing(argument, listing));
        }
        NoteTrouble(argument, listing, reader, outcome);
    }
    if (options.json) {
        std::string json = "{\"containers\":[";
        for (std::size_t at = 0; at < jsonListings.size(); ++at) json += (at ? ",\n" : "\n") + jsonListings[at];
        WriteStandardOutput(json + "\n],\"exitStatus\":" + std::to_string(outcome.Status()) + "}\n");
    }
    return outcome.Status();
}

// Reads every chunk of every file into the shared ChunkBuffer and discards it, so damage anywhere
// in the data is found without writing anything.
int RunTest(const Options& options, const Keys& keys, const std::string& headerKey)
{
    Outcome outcome;
    cipher::PassphraseKeyCache runKeys(AsBytes(keys.passphrase));
    for (const std::string& argument : options.operands) {
        ContainerReader reader;
        if (!OpenContainerOrTell(argument, reader, keys, headerKey, runKeys, outcome)) continue;
        ProgressLine progress(!options.quiet, reader.ContainerSize());
        int files = 0, folders = 0, refused = 0;
        std::string problem;
        StoredItem item;
        NextItem next;
        while ((next = reader.Next(item, problem)) == NextItem::Item) {
            if (!item.Confined()) {
                Tell(About(argument) + "refused " + Shown(item.storedPath) + ": " + RefusalText(item.refusal));
                ++refused;
            }
            if (item.kind == cipher::RecordKind::Folder) {
                ++folders;
                continue;
            }
            ++files;
            uint32_t length = 0;
            do {
                // An interrupt ends the whole command at once, and the remaining containers are
                // not tested.
                if (Interrupted()) return kExitInterrupted;
                if (!reader.ReadChunk(ChunkBuffer(), length, problem)) break;
                progress.Advance(length);
            } while (length != 0);
            // A chunk of length 0 marks the end of a file. Leaving the loop with a nonzero length
            // means ReadChunk failed partway through, and the container is treated as damaged from
            // there.
            if (length != 0) {
                next = NextItem::Damaged;
                break;
            }
        }
        // Damage stops this container before the trailing-bytes check and the OK line, but the
        // next operand is still tested.
        if (next == NextItem::Damaged) {
            Tell(About(argument) + problem);
            outcome.Note(kExitPartly);
            continue;
        }
        NoteTrailingBytes(argument, reader, outcome);
        // The OK line appears only when nothing was refused, -q was not given and no bytes trail
        // the data. The verified chunk count is added only for sealed containers.
        if (refused != 0) {
            outcome.Note(kExitPartly);
        } else if (!options.quiet && reader.TrailingBytes() == 0) {
            const std::string chunks =
                reader.Sealed() ? ", " + std::to_string(reader.VerifiedChunks()) + " chunks verified" : "";
            Tell(About(argument) + "OK, " + std::to_string(files) + " files, " + std::to_string(folders) + " folders" +
                 chunks);
        }
    }
    return outcome.Status();
}

}  // namespace smk
