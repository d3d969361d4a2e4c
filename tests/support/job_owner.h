// What the application's view hands the jobs, as src/app/view_jobs.cpp hands it: its
// window as the owner of their questions and messages, that window's parent for the
// searching dialog, and the lists that the scan fills and the encryption job's
// roll-back reads. The jobs' tests call the jobs through it, the way the view does,
// without the application above them.
#pragma once

#include <windows.h>

#include "decrypt/decrypt_container.h"
#include "encrypt/encrypt_files.h"
#include "framework/string_array.h"
#include "scan/scan_inputs.h"

namespace test_support {

struct JobOwner {
    int ScanInputs()
    {
        HWND searchOwner = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
        return scan::ScanInputs(m_hWnd, searchOwner, scan::ScanLists{ScanFolderList, ScanFileList});
    }
    int EncryptFiles() { return encrypt::EncryptFiles(m_hWnd, CreatedContainers, RollbackFolders); }
    int DecryptContainer(const wchar_t* containerPath) { return decrypt::DecryptContainer(m_hWnd, containerPath); }

    HWND m_hWnd = nullptr;  // none unless a test makes one
    CStringArray ScanFolderList;
    CStringArray ScanFileList;
    CStringArray CreatedContainers;
    CStringArray RollbackFolders;
};

}  // namespace test_support
