#pragma once

#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"

namespace canvas {

// One level of undo: a copy of the edited picture taken before each pencil stroke and each
// line, copied back over the picture's top-left corner on `Undo`.
class UndoStore : public core::Module {
public:
    UndoStore();

    void save(core::Value& v);   // event input 0 `Save`
    void press(core::Value& v);  // event input 1 `Press`: saves only with the pencil
    void undo(core::Value& v);   // event input 2 `Undo`

    core::EventLink panelRefresh;  // event output 0 `PanelRefresh`: NULL
    core::EventLink gridRedraw;    // event output 1 `GridRedraw`: NULL

    core::DataLink picture;  // data input 0 `Picture`
    core::DataLink tool;     // data input 1 `Tool`

    const gfx::Bitmap& backup() const { return backup_; }

private:
    gfx::Bitmap backup_;
};

}  // namespace canvas
