#pragma once

// Inside ui/ only.

#include <QIcon>

namespace ui {

// The program icon "LUMO" in every size the resources hold.
QIcon programIcon();

}  // namespace ui
