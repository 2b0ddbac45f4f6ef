#include "ui/internal/Icons.h"

#include <QPixmap>

#include "resources/Resources.h"

namespace ui {

QIcon programIcon() {
    // Decoded once; every form shows the same icon.
    static const QIcon icon = [] {
        QIcon icon;
        for (const char* name : {"LUMO16", "LUMO32", "LUMO48"}) {
            const auto bytes = resources::find(name);
            QPixmap pixmap;
            if (!bytes.empty() &&
                pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "PNG"))
                icon.addPixmap(pixmap);
        }
        return icon;
    }();
    return icon;
}

}  // namespace ui
