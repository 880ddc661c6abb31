#include "winui/drag_source.h"

#include <ole2.h>

namespace winui {

namespace {

// Lives on the stack for the one drag it serves: the system holds it no longer.
class LeftButtonDropSource final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        if (escapePressed || (keyState & MK_RBUTTON)) return DRAGDROP_S_CANCEL;
        if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

DWORD DragOut(IDataObject& data, DWORD allowedEffects) {
    LeftButtonDropSource source;
    DWORD effect = DROPEFFECT_NONE;
    if (DoDragDrop(&data, &source, allowedEffects, &effect) != DRAGDROP_S_DROP) return DROPEFFECT_NONE;
    return effect;
}

}  // namespace winui
