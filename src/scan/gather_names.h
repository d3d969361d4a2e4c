// GatherFolder and GatherName: where a gathered container of the run is proposed,
// derived from the first input.
#pragma once

#include "state/job_state.h"

namespace scan {

using GatherText = wchar_t[kPathCapacity];

// The first input is a file: GatherFolder is its drive and folder with the trailing
// backslash ("C:\\a\\b.txt" gives "C:\\a\\"), GatherName the path without its
// extension ("C:\\a\\b").
void GatherNamesForFile(const wchar_t* path, GatherText& gatherFolder, GatherText& gatherName);

// The first input is a folder: GatherFolder is the path cut at its last backslash
// ("C:\\data\\docs" gives "C:\\data"), GatherName the path itself; for a drive root
// "D:\\" they are "D:" and "D:\\D". A path without a backslash leaves GatherFolder
// the whole path and GatherName untouched.
void GatherNamesForFolder(const wchar_t* path, GatherText& gatherFolder, GatherText& gatherName);

}  // namespace scan
