/*
 * Looks up target and source, draws only when both exist, are non-empty and are different objects,
 * and signals completion either way.
 */
#include "editor/PictureCopier.h"

#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace editor {

void PictureCopier::copy(core::Value& incoming) {
    gfx::Bitmap* to = core::readPicture(target, incoming);
    core::DataLink unconnected;
    const gfx::Bitmap* from = core::readPicture(unconnected, incoming);
    if (to && from && !to->empty() && !from->empty() && to != from)
        to->draw(*from, 0, 0);
    copied.fire(core::Value());
}

}  // namespace editor
