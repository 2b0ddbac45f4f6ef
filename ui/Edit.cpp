#include "ui/Edit.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

// Rejecting a change in validate() leaves the text and the caret exactly as they were before
// it, which is what putting back the last accepted text amounts to.
class DigitValidator final : public QValidator {
public:
    DigitValidator(DigitEdit& edit, int limit, QObject* parent)
        : QValidator(parent), edit_(edit), limit_(limit) {}

    State validate(QString& input, int&) const override {
        const std::string text = input.toStdString();
        if (DigitEdit::acceptable(text, limit_))
            return Acceptable;
        if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            edit_.pastLimit.fire(core::Value::integer(limit_));
        return Invalid;
    }

private:
    DigitEdit& edit_;
    int limit_;
};

}  // namespace

DigitEdit::DigitEdit(Control& parent, int limit)
    : Control(new QLineEdit(hostOf(parent))), limit_(limit) {
    auto* edit = widgetAs<QLineEdit>();
    edit->setAlignment(Qt::AlignLeft);
    edit->setFrame(true);
    edit->setValidator(new DigitValidator(*this, limit, edit));
    // A dropped file is meant for the form; no dropped text could be a number here anyway.
    edit->setAcceptDrops(false);
    QObject::connect(edit, &QLineEdit::returnPressed, [this] { returnPressed.fire(); });
}

bool DigitEdit::acceptable(const std::string& text, int limit) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
    }
    return true;
}

void DigitEdit::setText(const std::string& text) {
    widgetAs<QLineEdit>()->setText(QString::fromStdString(text));
}

std::string DigitEdit::text() const {
    return widgetAs<QLineEdit>()->text().toStdString();
}

int DigitEdit::caret() const {
    return widgetAs<QLineEdit>()->cursorPosition();
}

core::Value DigitEdit::read() {
    const std::string t = text();
    if (t.empty())
        return core::Value();
    // Only setText() can bypass the validator; such a text is not a number.
    if (!acceptable(t, limit_))
        return core::Value();
    return core::Value::integer(core::textToInteger(t));
}

}  // namespace ui
