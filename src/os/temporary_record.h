// The per-user record of the temporaries this program created and has not yet placed
// or removed: the proof that a leftover ".vkpart" file is the program's own.
//
// A name is no such proof: a user's own "report.docx.vkpart" has the name a restore of
// "report.docx" would give its temporary. And a temporary of a restore holds the
// user's own content, so no mark can go inside it. The proof is kept outside, in the
// registry under HKEY_CURRENT_USER\Software\Vornakel\Temporaries: one value per
// temporary, named by its path, holding the file's index on its volume and the
// process that created it. The value is written right after the file is
// created, before anything goes into it, and removed when the file takes its final
// name or is removed. A run that ends in the middle (a kill, a crash, a power cut)
// leaves the value behind; the next run that meets a file under that name with that
// identity, whose creating process has ended, may remove it.
//
// Every call goes through the fault seam as Op::Record, matched by the temporary's
// path.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace os {

// Records that the file open under `file`, just created as `partPath`, is this
// process's temporary. False when the record could not be written: the file is then
// a temporary without proof, which a later run would leave and name rather than remove.
bool RecordTemporary(const std::wstring& partPath, HANDLE file);

// Removes the record of `partPath` (the file was placed or removed).
void ForgetTemporary(const std::wstring& partPath);

enum class LeftoverOwner : uint8_t {
    EndedRun,    // a temporary of a run of this program that ended: it may be removed
    RunningRun,  // a temporary of a run that is still going (this one or another process)
    Unproven,    // nothing proves it the program's: it belongs to the user and stays
};

// Whose the file open under `file` at `partPath` is, by the record. A record whose
// identity no longer matches the file there speaks of a file that is gone; it is
// removed on the way.
LeftoverOwner OwnerOfLeftover(const std::wstring& partPath, HANDLE file);

// Takes the temporaries this process recorded so far for those of a run that ended,
// as a new start of the program would: for tests that stop a job at a chosen call and
// run it again in the same process.
void TreatRecordedRunsAsEnded();

}  // namespace os
