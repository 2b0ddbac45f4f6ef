#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/internal/MessageBoxes.h"
#include "ui/internal/QtBridge.h"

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

// Hands the keyboard focus to the owner before the dialog goes: asked while the dialog still
// has it, the focus moves straight from the dialog to the owner, so a key typed at once reaches
// the owner and none falls between the two windows (where the window manager keeps it), and
// the owner's shortcuts work from the first key. Asked again once the dialog has gone, as the
// window system may have moved the focus meanwhile.
template <class Dialog>
class HandingBack final : public Dialog {
public:
    template <class... Args>
    explicit HandingBack(Form* owner, Args&&... args)
        : Dialog(std::forward<Args>(args)...), owner_(owner) {
        // A message box's buttons hide it without done(); it tells of the press first.
        if constexpr (std::is_base_of_v<QMessageBox, Dialog>)
            QObject::connect(this, &QMessageBox::buttonClicked, this, [this] {
                if (owner_)
                    owner_->activate();
            });
    }

    void done(int result) override {
        if (owner_)
            owner_->activate();
        Dialog::done(result);
        if (owner_)
            owner_->activate();
    }

private:
    Form* owner_;
};

// Keys typed while a dialog closes were sent to its window before the focus left it; they reach
// the owner (see Form) only while that window exists. So a dialog with an owner stays, hidden,
// for a moment after it closes; the owner's going takes it too.
constexpr int kLingerMilliseconds = 2000;

template <class Dialog>
void dismiss(Dialog* dialog, Form* owner) {
    if (owner)
        QTimer::singleShot(kLingerMilliseconds, dialog, &QObject::deleteLater);
    else
        delete dialog;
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
    Form* owner = near ? Form::holding(*near) : nullptr;
    QWidget* parent = owner ? owner->widget() : near ? near->widget()->window() : nullptr;
    auto* dialog = new HandingBack<QColorDialog>(owner, toQColor(start), parent);
    dialog->setWindowTitle(QString::fromStdString(title));
    // The platform's own dialogs may lack the hex entry or the screen pick.
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    std::optional<gfx::Color> chosen;
    if (dialog->exec() == QDialog::Accepted && dialog->selectedColor().isValid())
        chosen = fromQColor(dialog->selectedColor());
    dismiss(dialog, owner);
    return chosen;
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
    auto* box = new HandingBack<QMessageBox>(
        owner, kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
        QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
        owner ? owner->widget() : nullptr);
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    readyMessageBox(*box);
    box->exec();
    dismiss(box, owner);
    if (owner)
        owner->activate();
}

namespace {

bool hasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

// Files whose names match one of the patterns typed into the name box ("*.ico", or several
// separated by ";"); folders always stay listed, so the user can still move between them.
class PatternFilter final : public QSortFilterProxyModel {
public:
    explicit PatternFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

    void setPatterns(const QString& patterns) {
        patterns_.clear();
        for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts))
            patterns_.emplace_back(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                   QRegularExpression::CaseInsensitiveOption);
        invalidateFilter();
    }

    // Qt's file list writes sizes and dates in the system's locale and the folders' type in
    // English; the program speaks Russian whatever the system's locale is.
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || role != Qt::DisplayRole || index.column() < 1 || index.column() > 3)
            return QSortFilterProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale russian;
        switch (index.column()) {
            case 1:
                return info.isDir() ? QSortFilterProxyModel::data(index, role)
                                    : QVariant(russian.formattedDataSize(info.size()));
            case 2:
                return info.isDir() ? QVariant(QStringLiteral("Папка"))
                                    : QSortFilterProxyModel::data(index, role);
            default:
                return russian.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files || patterns_.empty())
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        return std::any_of(patterns_.begin(), patterns_.end(),
                           [&](const QRegularExpression& re) { return re.match(name).hasMatch(); });
    }

private:
    std::vector<QRegularExpression> patterns_;
};

// Qt's own file dialog, on every desktop alike: a name with a wildcard in it (the preset
// "*.ico") filters the list, as in the classic dialogs, and is never a file to write or read.
class FileDialog : public QFileDialog {
public:
    FileDialog(const FileDialogSettings& s, Form* owner)
        : QFileDialog(owner ? owner->widget() : nullptr, QString::fromStdString(s.title),
                      QDir(QString::fromStdString(s.folder)).absolutePath()),
          settings_(s) {
        setOption(QFileDialog::DontUseNativeDialog);
        filter_ = new PatternFilter(this);
        setProxyModel(filter_);
        // The one entry of the type list shows its description alone.
        setOption(QFileDialog::HideNameFilterDetails);
        setNameFilter(QString::fromStdString(s.filterName) + QStringLiteral(" (*)"));
        setDefaultSuffix(QString());
        const bool save = s.mode == FileDialogSettings::Mode::Save;
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite, !(save && s.confirmReplace));
        const QString preset = QString::fromStdString(s.presetName);
        if (hasWildcard(preset))
            filter_->setPatterns(preset);
        selectFile(preset);
        // Qt greys the button out for a name too long and says nothing; the button stays, and
        // pressing it says why the name does not do.
        name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            button_ = buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open);
        if (!button_ || !name_)
            return;
        button_->installEventFilter(this);
        // After Qt's own reaction to the text, which this connection follows.
        connect(name_, &QLineEdit::textChanged, this, [this] { keepButtonForLongNames(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::EnabledChange)
            keepButtonForLongNames();
        return QFileDialog::eventFilter(watched, event);
    }

    void keepButtonForLongNames() {
        if (!button_->isEnabled() && tooLong(QFileInfo(name_->text()).fileName()))
            button_->setEnabled(true);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QFileInfo chosen(files.constFirst());
        if (hasWildcard(chosen.fileName())) {
            if (chosen.absoluteDir() != directory() && chosen.absoluteDir().exists())
                setDirectory(chosen.absolutePath());
            filter_->setPatterns(chosen.fileName());
            selectFile(chosen.fileName());
            return;
        }
        if (tooLong(chosen.fileName())) {
            const bool save = settings_.mode == FileDialogSettings::Mode::Save;
            QMessageBox::critical(
                this, QString::fromStdString(settings_.title),
                QStringLiteral("Файл «%1» не %2: имя слишком длинное (больше %3 байт).")
                    .arg(chosen.fileName(),
                         save ? QStringLiteral("записан") : QStringLiteral("загружен"))
                    .arg(kNameBytes));
            return;
        }
        if (settings_.mode == FileDialogSettings::Mode::Save && settings_.folderMustExist &&
            !chosen.absoluteDir().exists()) {
            QMessageBox::critical(this, QString::fromStdString(settings_.title),
                                  QStringLiteral("Папки «%1» нет.")
                                      .arg(QDir::toNativeSeparators(chosen.absolutePath())));
            return;
        }
        QFileDialog::accept();
    }

private:
    // The longest file name the usual file systems hold, in the bytes of its UTF-8 form.
    static constexpr int kNameBytes = 255;
    static bool tooLong(const QString& name) { return name.toUtf8().size() > kNameBytes; }

    FileDialogSettings settings_;
    PatternFilter* filter_;
    QLineEdit* name_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace

std::optional<std::string> runFileDialog(const FileDialogSettings& s, Form* owner) {
    if (fileDialogAnswerer())
        return fileDialogAnswerer()(s);

    std::optional<std::string> chosen;
    auto* dialog = new HandingBack<FileDialog>(owner, s, owner);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        const QString path = dialog->selectedFiles().constFirst();
        // The dialog changes the current folder to the chosen one, so the next dialog opened
        // at "." starts there.
        QDir::setCurrent(QFileInfo(path).absolutePath());
        chosen = path.toStdString();
    }
    dismiss(dialog, owner);
    // The window the dialog was opened from gets the focus back, whatever the window manager
    // would choose.
    if (owner)
        owner->activate();
    return chosen;
}

}  // namespace ui
