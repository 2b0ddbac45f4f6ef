#pragma once

// Inside ui/ only: the Qt font behind Control::setFont.

#include <QFont>
#include <string>

namespace ui {

// A font by the program's height rule, for the given face, points and weight.
QFont controlFont(const std::string& family, int points, bool bold = false);

}  // namespace ui
