/*
 * Reads list-view rows by placing the request where the control can reach it. For each row an item
 * structure is written into one block in the owner's process, the message is sent with that
 * block's address, and the structure and text are read back. The same block serves all rows, one
 * after another.
 */
#include "tests/support/ListViewReader.h"

#include "rudaz/Handles.h"

#include <commctrl.h>

namespace {

const SIZE_T kTextSize = 2048;

// One block in the list view's process: the item structure, then its text.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, SIZE_T size) : m_process(process)
    {
        m_address = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        // MEM_RELEASE requires a size of 0 and frees the whole allocation.
        if (m_address)
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;
    BYTE* Address() const { return static_cast<BYTE*>(m_address); }

private:
    HANDLE m_process;
    void* m_address = nullptr;
};

}  // namespace

std::vector<ListViewRow> ReadListViewRows(HWND listView)
{
    std::vector<ListViewRow> rows;
    DWORD processId = 0;
    GetWindowThreadProcessId(listView, &processId);
    RIDez::UniqueHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    if (!process)
        return rows;
    // Declared after process, so it is freed while the process handle is still open.
    RemoteBlock block(process.get(), sizeof(LVITEMA) + kTextSize);
    if (!block.Address())
        return rows;
    int count = static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        // This address is valid in the other process only: the text lies there right behind the
        // structure.
        item.pszText = reinterpret_cast<char*>(block.Address() + sizeof(LVITEMA));
        item.cchTextMax = static_cast<int>(kTextSize);
        SIZE_T moved = 0;
        WriteProcessMemory(process.get(), block.Address(), &item, sizeof item, &moved);
        SendMessageA(listView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block.Address()));
        ReadProcessMemory(process.get(), block.Address(), &item, sizeof item, &moved);
        // One byte longer than what is read and filled with zeros, so the string ends even if all
        // 2048 bytes are in use.
        std::vector<char> text(kTextSize + 1, '\0');
        ReadProcessMemory(process.get(), block.Address() + sizeof(LVITEMA), text.data(), kTextSize, &moved);
        rows.push_back(ListViewRow{text.data(), item.iImage});
    }
    return rows;
}
