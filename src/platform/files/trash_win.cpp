#include "platform/files/trash.h"

#include <atomic>
#include <shobjidl.h>
#include <windows.h>

namespace files::native {
namespace {

// Watches the shell's delete: where the recycle bin cannot take an item (a
// drive without one, an item too large for it) the shell would delete it
// for good without a word under FOF_NOCONFIRMATION. The item comes here
// first without TSF_DELETE_RECYCLE_IF_POSSIBLE; refusing it cancels the
// whole operation before anything is deleted.
class RecycleOnly final : public IFileOperationProgressSink {
public:
    bool refused = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == __uuidof(IFileOperationProgressSink)) {
            *object = static_cast<IFileOperationProgressSink*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack for the length of the operation.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE)
            return S_OK;
        refused = true;
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) override {
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT,
                                             IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

private:
    std::atomic<ULONG> m_references = 1;
};

// COM for the calling thread (the work runs on worker threads too), let go
// again only when this call took it.
class ComForThisThread {
public:
    ComForThisThread()
        : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComForThisThread() {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }
    // Already set up by its owner in another model still serves.
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

template <typename Interface> class Held {
public:
    ~Held() {
        if (pointer)
            pointer->Release();
    }
    Interface* pointer = nullptr;
};

} // namespace

bool moveToTrash(const std::filesystem::path& entry) {
    ComForThisThread com;
    if (!com.usable())
        return false;
    Held<IFileOperation> operation;
    if (FAILED(::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL,
                                  IID_PPV_ARGS(&operation.pointer))))
        return false;
    // FOF_ALLOWUNDO recycles; the rest keeps the shell from asking or
    // showing anything of its own, and FOFX_EARLYFAILURE stops at the first
    // item that fails.
    const DWORD flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI |
                        FOFX_EARLYFAILURE | FOFX_RECYCLEONDELETE;
    if (FAILED(operation.pointer->SetOperationFlags(flags)))
        return false;
    Held<IShellItem> item;
    const std::wstring path = entry.lexically_normal().make_preferred().wstring();
    if (FAILED(::SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&item.pointer))))
        return false;
    RecycleOnly watch;
    if (FAILED(operation.pointer->DeleteItem(item.pointer, &watch)))
        return false;
    const HRESULT performed = operation.pointer->PerformOperations();
    BOOL aborted = FALSE;
    operation.pointer->GetAnyOperationsAborted(&aborted);
    // The shell may report success for an item it skipped: gone is the proof.
    std::error_code error;
    const bool gone =
        !std::filesystem::exists(std::filesystem::symlink_status(entry, error)) && !error;
    return SUCCEEDED(performed) && !aborted && !watch.refused && gone;
}

} // namespace files::native
