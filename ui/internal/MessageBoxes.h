#pragma once

// Inside ui/ only: every message box, ours and Qt's own (the file dialog's questions), shows its
// text as plain text, wraps a long name anywhere and leaves room for its title.

class QMessageBox;

namespace ui {

// Readies one box before it is first shown; a box readied already is left alone.
void readyMessageBox(QMessageBox& box);
// Readies every message box the program shows from now on, as it is first laid out; the tips
// of lists (the file dialog's folders) are shown as plain text too.
void readyAllMessageBoxes();

}  // namespace ui
