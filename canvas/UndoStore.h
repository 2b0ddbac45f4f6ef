#pragma once

#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"

namespace canvas {

// One level of undo: a copy of the edited picture taken before each pencil stroke and each
// line, copied back over the picture's top-left corner on `Undo`.
class UndoStore : public core::Module {
public:
    void save(core::Value& v);
    void press(core::Value& v);  // saves only with the pencil
    void undo(core::Value& v);
    core::EventInput saveIn{this, 0, "Save", &UndoStore::save};
    core::EventInput pressIn{this, 1, "Press", &UndoStore::press};
    core::EventInput undoIn{this, 2, "Undo", &UndoStore::undo};

    core::EventOutput panelRefresh{this, 0, "PanelRefresh"};  // NULL
    core::EventOutput gridRedraw{this, 1, "GridRedraw"};      // NULL

    core::DataInput picture{this, 0, "Picture"};
    core::DataInput tool{this, 1, "Tool"};

    const gfx::Bitmap& backup() const { return backup_; }

private:
    gfx::Bitmap backup_;
};

}  // namespace canvas
