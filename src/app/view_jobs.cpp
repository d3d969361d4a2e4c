// The view's job operations: thin forwarders to the jobs' own functions, which take
// the owner window and the view's lists as arguments.
#include "app/vornakel_view.h"

#include "decrypt/decrypt_container.h"
#include "scan/scan_inputs.h"
#include "encrypt/encrypt_files.h"

int CVornakelView::ScanInputs()
{
    return scan::ScanInputs(m_hWnd, GetParent(), scan::ScanLists{ScanFolderList, ScanFileList});
}

int CVornakelView::EncryptFiles()
{
    return encrypt::EncryptFiles(m_hWnd, CreatedContainers, RollbackFolders);
}

int CVornakelView::DecryptContainer(const wchar_t* containerPath)
{
    return decrypt::DecryptContainer(m_hWnd, containerPath);
}
