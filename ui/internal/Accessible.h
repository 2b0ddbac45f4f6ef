#pragma once

// Inside ui/ only.

namespace ui {

// Makes Qt ask our controls what they are to assistive technology (see Control's accessible
// settings). Idempotent; called before the first control is made.
void installAccessibleFactory();

}  // namespace ui
