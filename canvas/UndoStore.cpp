/*
 * Keeps one copy of the picture and draws it back on request; both refresh events follow every
 * undo.
 */
#include "canvas/UndoStore.h"

#include "core/Rules.h"

namespace canvas {

void UndoStore::save(core::Value&) {
    core::Value none;
    if (const gfx::Bitmap* current = core::readPicture(picture, none))
        backup_ = *current;
}

void UndoStore::press(core::Value& v) {
    // Any other tool value, or a kind other than Integer, leaves the backup as it was.
    const core::Value t = tool.read();
    if (t.kind() == core::Kind::Integer && t.integerField() == 0)
        save(v);
}

void UndoStore::undo(core::Value&) {
    core::Value none;
    // The backup stays in place, so a second undo draws the same copy again.
    gfx::Bitmap* current = core::readPicture(picture, none);
    // Where the sizes differ only the top-left overlap changes.
    if (current != nullptr && !current->empty() && !backup_.empty())
        current->draw(backup_, 0, 0);
    panelRefresh.fire(core::Value());
    gridRedraw.fire(core::Value());
}

}  // namespace canvas
