#pragma once
// Dragging data out of a window to another program, with the left button: the system's
// drag loop with the standard cursors.

#include <windows.h>

#include <objidl.h>

namespace winui {

// Runs the drag until the button is let go (a drop) or Esc is pressed (a cancel); the
// effect the drop target chose, DROPEFFECT_NONE for none.
DWORD DragOut(IDataObject& data, DWORD allowedEffects);

}  // namespace winui
