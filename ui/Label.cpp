#include "ui/Label.h"

#include <QLabel>

namespace ui {

Label::Label(Control& parent) : Control(new QLabel(hostOf(parent))) {
    static_cast<QLabel*>(widget())->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setText(const std::string& text) {
    auto* label = static_cast<QLabel*>(widget());
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

std::string Label::text() const {
    return static_cast<QLabel*>(widget())->text().toStdString();
}

}  // namespace ui
