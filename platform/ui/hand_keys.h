#pragma once
// The keys' rules of the program's windows that reach past one control (the
// pointer and the other keys: winplat/controls/hand.h).
#include <cstdint>

#include "winplat/controls/form.h"
#include "winplat/controls/picture.h"

namespace winplat::controls::hand {

// ---- A grid cell edited by hand ----------------------------------------------

// Opens an edit on the grid's active cell (`replace`: empty, for the characters
// typed next); false when the grid has no data cell active.
bool OpenCellEdit(HostSlot& slot, bool replace);
// Drops the edit open on the slot's grid.
void CloseCellEdit(HostSlot& slot);
// The slot on the form whose grid has an edit open (nullptr: none).
HostSlot* EditingSlot(Form& form);
// Commits an edit the operator has moved on from; whether the input that moved
// on may go on.
bool CommitEditLeftOpen(Form& form, HostSlot& editing, const Control* active);
// Whether the slot's grid has an edit open on (row, col).
bool EditsCell(const HostSlot& slot, std::int32_t row, std::int32_t col);
// A key on a focused grid; false: not the edit's, the form's keys take it.
bool CellEditKey(HostSlot& slot, int key, int shift);
// A character typed on a focused grid.
void CellCharacter(HostSlot& slot, int code);

// ---- Enter and Escape on a form ----------------------------------------------

// `key` is VK_RETURN or VK_ESCAPE; `active` the focused control taking input (nullptr: none).
void EnterOrEscape(Form& form, Control* active, int key);

}  // namespace winplat::controls::hand
