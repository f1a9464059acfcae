// The keys' rules of the program's windows that reach past one control: a
// grid cell edited by hand, and Enter and Escape on a form.
#include "hand_keys.h"

#include <string>

#include "controls_internal.h"
#include "winplat/components/grid.h"
#include "winplat/controls/standard.h"
#include "winplat/controls/operator.h"
#include "winplat/messages.h"

namespace winplat::controls::hand {
namespace {

// The typed text goes to the cell as the operator command `grid edit` sends it,
// so the grid's click, edit and change events fire as they do for that command.
void CommitCellEdit(HostSlot& slot) {
  SpreadGrid* grid = slot.ShownGrid();
  if (!grid) return;
  const GridCellEdit edit = grid->CellEdit();
  CloseCellEdit(slot);
  if (edit.open) op::Grid(slot, GridAction::Edit, edit.row, edit.col, edit.text);
}

CommandButton* ButtonWhere(Form& form, bool (CommandButton::*flag)() const) {
  for (Control* c : form.Controls())
    if (auto* b = dynamic_cast<CommandButton*>(c); b && (b->*flag)() && b->AcceptsInput()) return b;
  return nullptr;
}

}  // namespace

// Opens an edit on the grid's active cell: with the cell's text and the caret
// at its end, or empty (`replace`) to take the characters typed next.
bool OpenCellEdit(HostSlot& slot, bool replace) {
  SpreadGrid* grid = slot.ShownGrid();
  if (!grid) return false;
  const std::int32_t row = grid->ActiveRow(), col = grid->ActiveCol();
  if (row < 1 || col < 1 || row > grid->MaxRows() || col > grid->MaxCols()) return false;
  GridCellEdit& edit = grid->CellEdit();
  edit.open = true;
  edit.row = row;
  edit.col = col;
  edit.text = replace ? std::string() : grid->CellText(row, col);
  edit.caret = edit.text.size();
  slot.Invalidate();
  return true;
}

void CloseCellEdit(HostSlot& slot) {
  if (SpreadGrid* grid = slot.ShownGrid()) grid->CellEdit() = GridCellEdit{};
  slot.Invalidate();
}

// The slot on the form whose grid has an edit open (nullptr: none).
HostSlot* EditingSlot(Form& form) {
  for (Control* c : form.Controls()) {
    auto* slot = dynamic_cast<HostSlot*>(c);
    if (slot && slot->ShownGrid() && slot->ShownGrid()->CellEdit().open) return slot;
  }
  return nullptr;
}

// An edit left open on a grid the operator has moved on from is committed
// before the input that moved on; the commit's events may hide the form, raise
// a modal form over it or disable `active`. Whether that input may go on.
bool CommitEditLeftOpen(Form& form, HostSlot& editing, const Control* active) {
  CommitCellEdit(editing);
  return form.Visible() && !form.CoveredByModal() && (!active || active->AcceptsInput());
}

bool EditsCell(const HostSlot& slot, std::int32_t row, std::int32_t col) {
  const SpreadGrid* grid = slot.ShownGrid();
  return grid && grid->CellEdit().open && grid->CellEdit().row == row && grid->CellEdit().col == col;
}

// A key on a focused grid: F2 opens an edit; while one is open the keys work
// on its text, Enter, Tab, Up and Down commit it (the last three then move the
// active cell as the grid's own keys do) and Escape drops it. False: the key
// is not the edit's, the form's keys take it.
bool CellEditKey(HostSlot& slot, int key, int shift) {
  SpreadGrid& grid = *slot.ShownGrid();
  GridCellEdit& edit = grid.CellEdit();
  if (!edit.open) return key == static_cast<int>(VK_F2) && OpenCellEdit(slot, false);
  switch (key) {
    case VK_LEFT: if (edit.caret > 0) --edit.caret; break;
    case VK_RIGHT: if (edit.caret < edit.text.size()) ++edit.caret; break;
    case VK_HOME: edit.caret = 0; break;
    case VK_END: edit.caret = edit.text.size(); break;
    case VK_BACK: if (edit.caret > 0) edit.text.erase(--edit.caret, 1); break;
    case VK_DELETE: if (edit.caret < edit.text.size()) edit.text.erase(edit.caret, 1); break;
    case VK_ESCAPE: CloseCellEdit(slot); return true;
    case VK_RETURN: CommitCellEdit(slot); return true;
    case VK_TAB:
      CommitCellEdit(slot);
      op::Grid(slot, GridAction::Key, 0, 0, {}, static_cast<int>((shift & vbShiftMask) ? VK_LEFT : VK_RIGHT));
      return true;
    case VK_UP:
    case VK_DOWN:
      CommitCellEdit(slot);
      op::Grid(slot, GridAction::Key, 0, 0, {}, key);
      return true;
    default: return true;  // nothing else while the edit is open
  }
  slot.Invalidate();
  return true;
}

// A character on a grid types into the edit open on it, or opens one on the
// active cell that replaces the cell's text.
void CellCharacter(HostSlot& slot, int code) {
  int key = code;
  slot.KeyPress.Fire(slot, "KeyPress", key);
  if (key < 32 || key == 127 || !slot.AcceptsInput() || !slot.ShownGrid()) return;
  GridCellEdit& edit = slot.ShownGrid()->CellEdit();
  if (!edit.open && !OpenCellEdit(slot, true)) return;
  edit.text.insert(edit.caret++, 1, static_cast<char>(key));
  slot.Invalidate();
}

// Enter clicks the focused button or presses the form's Default one, Escape
// presses its Cancel one; with no such button the key goes to the focused
// control, and with none of these it does nothing.
void EnterOrEscape(Form& form, Control* active, int key) {
  CommandButton* button = nullptr;
  if (key == static_cast<int>(VK_RETURN)) {
    button = dynamic_cast<CommandButton*>(active);
    if (!button) button = ButtonWhere(form, &CommandButton::Default);
  } else {
    button = ButtonWhere(form, &CommandButton::Cancel);
  }
  if (button) {
    if (button == active) button->OperatorClick();
    else button->OperatorPress();
  } else if (auto* box = dynamic_cast<TextBox*>(active)) {
    box->OperatorType(std::string(1, static_cast<char>(key)));
  } else if (active) {
    active->KeyPress.Fire(*active, "KeyPress", key);
  }
}

}  // namespace winplat::controls::hand
