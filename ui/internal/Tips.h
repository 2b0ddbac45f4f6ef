#pragma once

#include <functional>

class QString;
class QWidget;

namespace ui {

// The tips of our controls. They show beside the pointer as Qt's do, but never stand in the
// way: a tip lets clicks through to what lies beneath it and goes the moment the pointer leaves
// its control, a press or a key, so a move to the next control never meets it.
void useOwnTip(QWidget* widget);

// Where over `widget` its tip may show (x, y in the widget); everywhere when never set.
void setTipShownWhere(QWidget* widget, std::function<bool(int x, int y)> shown);

// A tip showing for `widget` now says `text`; nothing when none is showing for it.
void retellTip(QWidget* widget, const QString& text);

// The tip window showing now, or null.
QWidget* shownTip();

}  // namespace ui
