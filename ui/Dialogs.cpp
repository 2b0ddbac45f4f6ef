#include "ui/Dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/QtColour.h"

namespace ui {

namespace {

MessageObserver& messageObserver() {
    static MessageObserver observer;
    return observer;
}

FileDialogAnswerer& fileDialogAnswerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

ColourDialogAnswerer& colourDialogAnswerer() {
    static ColourDialogAnswerer answerer;
    return answerer;
}

}  // namespace

void setColourDialogAnswerer(ColourDialogAnswerer answerer) {
    colourDialogAnswerer() = std::move(answerer);
}

std::optional<gfx::Color> runColourDialog(gfx::Color initial, const std::string& title,
                                          Control* near) {
    const gfx::Color start = gfx::resolve(initial);
    if (colourDialogAnswerer())
        return colourDialogAnswerer()(start);
    // The platform's own dialogs may lack the hex entry or the screen pick.
    const QColor chosen =
        QColorDialog::getColor(toQColor(start), near ? near->widget()->window() : nullptr,
                               QString::fromStdString(title), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

void setMessageObserver(MessageObserver observer) {
    messageObserver() = std::move(observer);
}
void setFileDialogAnswerer(FileDialogAnswerer answerer) {
    fileDialogAnswerer() = std::move(answerer);
}

void showMessage(MessageKind kind, const std::string& title, const std::string& text, Form* owner) {
    if (messageObserver()) {
        messageObserver()(kind, title, text);
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    owner ? owner->widget() : nullptr);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

std::optional<std::string> runFileDialog(const FileDialogSettings& s, Form* owner) {
    if (fileDialogAnswerer())
        return fileDialogAnswerer()(s);

    QFileDialog dialog(owner ? owner->widget() : nullptr, QString::fromStdString(s.title),
                       QDir(QString::fromStdString(s.folder)).absolutePath());
    dialog.setNameFilter(QString::fromStdString(s.filterName) + QStringLiteral(" (*)"));
    dialog.setDefaultSuffix(QString());
    const bool save = s.mode == FileDialogSettings::Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && s.confirmReplace));
    dialog.selectFile(QString::fromStdString(s.presetName));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().constFirst();
        if (save && s.folderMustExist && !QFileInfo(path).absoluteDir().exists()) {
            showMessage(
                MessageKind::Error, s.title,
                "The folder does not exist: " + QFileInfo(path).absolutePath().toStdString(),
                owner);
            continue;
        }
        // The dialog changes the current folder to the chosen one, so the next dialog opened
        // at "." starts there.
        QDir::setCurrent(QFileInfo(path).absolutePath());
        return path.toStdString();
    }
}

}  // namespace ui
