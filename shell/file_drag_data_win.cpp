/*
 * Builds the data object that a drag of files out of the program hands to the shell. FileList
 * packs the paths into a CF_HDROP block, CopyEffect packs a DWORD that asks for a copy, and
 * ShellItemList packs an optional CIDA of item lists. MakeFileDragData stores all of them in a
 * FileDragData. Its GetData gives out a duplicate of a stored block on each call, and its SetData
 * keeps a duplicate of what a target hands back.
 */
#include "shell/file_drag_data_win.h"

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// A block of movable memory holding `size` bytes that `fill` writes; none when there is
// no memory for it.
template <typename Fill>
GlobalMemory MakeGlobal(std::size_t size, Fill fill) {
    // GMEM_ZEROINIT leaves every byte that `fill` skips at zero, so the DROPFILES point and fNC
    // flag, the file list's final zero and the CIDA's empty parent list are never written.
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!memory.Valid()) return memory;
    LockedGlobal locked(memory.Get());
    if (!locked.Get()) return GlobalMemory();
    fill(static_cast<unsigned char*>(locked.Get()));
    return memory;
}

// DROPFILES, then each path with its terminating zero, then one more zero.
GlobalMemory FileList(const std::vector<std::wstring>& paths) {
    // One wide character is counted for the list's closing zero, plus each path and its own zero:
    // for C:\a and D:\bc that is 1 + 5 + 6 = 12 characters after the header.
    std::size_t characters = 1;
    for (const std::wstring& path : paths) characters += path.size() + 1;
    return MakeGlobal(sizeof(DROPFILES) + characters * sizeof(wchar_t), [&](unsigned char* bytes) {
        auto* header = reinterpret_cast<DROPFILES*>(bytes);
        // pFiles is the offset from the block's start to the first path, and fWide marks the paths
        // as UTF-16.
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        auto* next = reinterpret_cast<wchar_t*>(bytes + sizeof(DROPFILES));
        for (const std::wstring& path : paths) {
            std::memcpy(next, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
            next += path.size() + 1;
        }
    });
}

GlobalMemory CopyEffect() {
    return MakeGlobal(sizeof(DWORD), [](unsigned char* bytes) {
        const DWORD effect = DROPEFFECT_COPY;
        std::memcpy(bytes, &effect, sizeof(effect));
    });
}

// The formats it was made with, and any a drop target sets on it (Explorer tells the
// source what it did through "Performed DropEffect" and the like), all in global memory.
class FileDragData final : public IDataObject {
public:
    // A format already held gets the new block in place of its old one, so each clipboard format
    // appears once, as a TYMED_HGLOBAL content entry.
    void Add(CLIPFORMAT format, GlobalMemory memory) {
        for (Stored& stored : formats_)
            if (stored.format.cfFormat == format) {
                stored.memory = std::move(memory);
                return;
            }
        formats_.push_back({{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, std::move(memory)});
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        const Stored* stored = Find(*format);
        if (!stored) return DV_E_FORMATETC;
        // A fresh duplicate is made on each call: with pUnkForRelease null the receiver owns and
        // frees it, and the stored block stays for the next request.
        HANDLE copy = OleDuplicateData(stored->memory.Get(), stored->format.cfFormat, 0);
        if (!copy) return E_OUTOFMEMORY;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        return Find(*format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (!format || !medium) return E_INVALIDARG;
        if (format->tymed != TYMED_HGLOBAL || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_TYMED;
        // The target's block is duplicated, not kept. The caller's medium is released here only
        // when `release` asks for it, and every earlier return leaves it untouched.
        GlobalMemory memory(static_cast<HGLOBAL>(OleDuplicateData(medium->hGlobal, format->cfFormat, 0)));
        if (!memory.Valid()) return E_OUTOFMEMORY;
        Add(format->cfFormat, std::move(memory));
        if (release) ReleaseStgMedium(medium);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (!formats) return E_INVALIDARG;
        *formats = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (const Stored& stored : formats_) list.push_back(stored.format);
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), formats);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    struct Stored {
        FORMATETC format;
        GlobalMemory memory;
    };

    ~FileDragData() = default;  // only Release deletes

    const Stored* Find(const FORMATETC& wanted) const {
        // A request for another medium or aspect is refused even where the format is held; lindex
        // and the target device are not compared.
        if (!(wanted.tymed & TYMED_HGLOBAL) || wanted.dwAspect != DVASPECT_CONTENT) return nullptr;
        for (const Stored& stored : formats_)
            if (stored.format.cfFormat == wanted.cfFormat) return &stored;
        return nullptr;
    }

    LONG references_ = 1;
    std::vector<Stored> formats_;
};

}  // namespace

CLIPFORMAT PreferredDropEffectFormat() {
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT));
}

CLIPFORMAT ShellItemListFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)); }

std::optional<GlobalMemory> ShellItemList(const std::vector<ItemIdList>& items) {
    // CIDA: the parent folder (the desktop, an empty item list), then each file's item list
    // from the desktop.
    const std::size_t offsetsSize = sizeof(UINT) * (items.size() + 2);
    const std::size_t emptyListSize = sizeof(USHORT);
    std::size_t size = offsetsSize + emptyListSize;
    for (const ItemIdList& item : items) {
        // One missing item list drops the whole CIDA, so no partial list is offered.
        if (!item) return std::nullopt;
        size += ILGetSize(item.get());
    }
    GlobalMemory memory = MakeGlobal(size, [&](unsigned char* bytes) {
        auto* offsets = reinterpret_cast<UINT*>(bytes);
        offsets[0] = static_cast<UINT>(items.size());
        offsets[1] = static_cast<UINT>(offsetsSize);  // the empty list, already zero
        std::size_t next = offsetsSize + emptyListSize;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const UINT itemSize = ILGetSize(items[i].get());
            offsets[i + 2] = static_cast<UINT>(next);
            std::memcpy(bytes + next, items[i].get(), itemSize);
            next += itemSize;
        }
    });
    if (!memory.Valid()) return std::nullopt;
    return memory;
}

ComRef<IDataObject> MakeFileDragData(const std::vector<std::wstring>& paths, std::optional<GlobalMemory> itemList) {
    // nothrow new yields null when memory runs out, and that comes back as an empty reference.
    ComRef<IDataObject> reference(new (std::nothrow) FileDragData);
    auto* data = static_cast<FileDragData*>(reference.Get());
    if (!data) return reference;
    GlobalMemory files = FileList(paths);
    GlobalMemory effect = CopyEffect();
    // Without the file list or the effect, no object is returned at all rather than one lacking
    // either.
    if (!files.Valid() || !effect.Valid()) return ComRef<IDataObject>();
    data->Add(CF_HDROP, std::move(files));
    // RegisterClipboardFormatW gives the same number for the same name on every call, so looking
    // the format up at each use matches what targets ask for.
    if (itemList) data->Add(ShellItemListFormat(), std::move(*itemList));
    // DROPEFFECT_COPY as the preferred effect asks a target that honours it to copy the files
    // rather than move them.
    data->Add(PreferredDropEffectFormat(), std::move(effect));
    return reference;
}
