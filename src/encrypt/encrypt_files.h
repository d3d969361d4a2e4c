// The encryption job: asks for the key and the destination and turns every plain
// file of the entry table into containers.
#pragma once

#include <windows.h>

class CStringArray;

namespace encrypt {

// Runs the job over the entry table. `view` owns the destination questions (the key
// dialog is owned by its safe owner). Every container path the run is about to
// create is appended to `createdContainers`, every folder it creates to
// `rollbackFolders`; a run that stops early removes what it created. 0 when it ran
// to its end (files skipped with a warning included), non-zero when it stopped.
int EncryptFiles(HWND view, CStringArray& createdContainers, CStringArray& rollbackFolders);

}  // namespace encrypt
