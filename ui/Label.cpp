#include "ui/Label.h"

#include <QLabel>

namespace ui {

Label::Label(Control& parent) : Control(new QLabel(hostOf(parent))) {
    widgetAs<QLabel>()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A text is shown as it is, never read as markup.
    widgetAs<QLabel>()->setTextFormat(Qt::PlainText);
}

void Label::setText(const std::string& text) {
    auto* label = widgetAs<QLabel>();
    label->setText(QString::fromStdString(text));
    label->adjustSize();
}

std::string Label::text() const {
    return widgetAs<QLabel>()->text().toStdString();
}

}  // namespace ui
