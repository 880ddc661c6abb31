#pragma once
// A drag of the result list's selected lines onto a window of the test's own process, which
// stands for Explorer and takes the files of the drop.

#include <windows.h>

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

// What a drop carried: the files of its file list, and whether the shell's item list came too.
struct Dropped {
    std::vector<std::wstring> files;
    bool withShellItemList = false;
};

// The paths of CF_HDROP in a data object.
inline std::vector<std::wstring> DroppedFiles(IDataObject& data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    std::vector<std::wstring> paths;
    if (FAILED(data.GetData(&format, &medium))) return paths;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(path);
    }
    ReleaseStgMedium(&medium);
    return paths;
}

// A drop target in this process stands for Explorer: it takes the files of a drop.
class FileDropTarget final : public IDropTarget {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        dropped.files = DroppedFiles(*data);
        FORMATETC itemList{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)), nullptr,
                           DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        dropped.withShellItemList = data->QueryGetData(&itemList) == S_OK;
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    Dropped dropped;
};

// Drags the list's selected lines from the line at `position` onto a drop target of this
// process, as a hand would: the button goes down over the target, the list is told a drag
// begins, and another thread moves the pointer a little and lets the button go. `pass`
// passes the window thread's messages.
Dropped DragSelectedLines(HWND list, int position, const std::function<void()>& pass);
