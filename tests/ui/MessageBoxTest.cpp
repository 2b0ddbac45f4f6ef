/*
 * Opens real modal boxes and file dialogs through the `ui` calls and checks what the user would
 * see in them. Those calls hold the test until the window closes, so a test first arms a polling
 * timer with a callback, then makes the call. From inside the window's event loop the callback
 * copies what it needs into the test's locals, drives the window and closes it. Assertions run
 * after the call returns, on the copies. Where a dialog raises a second window, a dynamic property
 * on the dialog records which step has been reached.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "tests/support/TempDir.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"

namespace {

// Runs `look` on each modal window that opens, once it is up, until `look` answers true.
void whenModal(std::function<bool(QWidget*)> look) {
    // Must be called before the blocking call it serves. The timer keeps firing until `look`
    // answers true, and the callbacks capture a test's locals by reference, so they have to answer
    // true before that test returns. `deleteLater` is used because the timer is still running its
    // own slot at that point.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && look(modal))
            timer->deleteLater();
    });
    timer->start(10);
}

// Reads the label Qt itself names inside the box, so the result is the text as displayed,
// including any line-break marks added to it.
QString shownText(QMessageBox* box) {
    return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
}

// A name shown in a box is the name: never read as markup, and a long one wraps inside a box of
// about half the screen's width, whole.
TEST(MessageBoxes, ShowNamesAsPlainTextWrappedWithinHalfTheScreen) {
    ui::Form owner;
    owner.show();
    // Read as markup, the tags would vanish and `&amp;` would shrink to `&`. The 300 letters offer
    // no natural place to wrap.
    const std::string name = "<b>жирный <i>курсив &amp; <u>" + std::string(300, 'a') + ".png";
    const std::string text = "Файл «" + name + "» не загружен.";
    QMessageBox* seen = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    int width = 0, screenWidth = 0;
    whenModal([&](QWidget* w) {
        seen = qobject_cast<QMessageBox*>(w);
        if (!seen)
            return false;
        format = seen->textFormat();
        shown = shownText(seen);
        width = seen->width();
        screenWidth = seen->screen()->availableGeometry().width();
        // Everything is copied before this, because closing the box ends the call; afterwards
        // `seen` is only compared with null.
        seen->accept();
        return true;
    });
    ui::showMessage(ui::MessageKind::Error, "Вепрон", text, &owner);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(format, Qt::PlainText);
    // Marks that only let the line break are all that is added.
    EXPECT_EQ(shown.remove(QChar(0x200B)).toStdString(), text);
    // The 5% over half is slack: a screen 1920 wide allows 1056 pixels.
    EXPECT_LE(width, screenWidth * 55 / 100);
}

// Qt's own questions that name a file (the save dialog's "replace it?") show it plain too.
TEST(MessageBoxes, QtsOwnQuestionsShowTheNamePlain) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names may not hold < or >, so no file carries markup in its name";
#endif
    testing_support::TempDir dir;
    const std::string name = "<b>x.ico";
    // The file has to exist, or there would be nothing to replace and no question. The temporary
    // stream closes at the end of the statement.
    std::ofstream(dir.path() / name) << "x";
    ui::FileDialogSettings settings;
    settings.mode = ui::FileDialogSettings::Mode::Save;
    settings.title = "Save Dialog";
    settings.folder = dir.path().string();
    settings.confirmReplace = true;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    whenModal([&](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            // First pass types the name and accepts; the question then becomes the modal window
            // and is refused below; the next pass finds the dialog on top again and closes it.
            if (!dialog->property("asked").toBool()) {
                dialog->setProperty("asked", true);
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QString::fromStdString(name));
                // Queued so that this callback returns first. The question runs an event loop of
                // its own, and a direct call would keep the timer's slot busy while it is up.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return false;
            }
            dialog->reject();
            return true;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            format = box->textFormat();
            shown = shownText(box);
            box->reject();
        }
        // False even after the question is answered, since the dialog underneath still has to be
        // rejected.
        return false;
    });
    EXPECT_FALSE(ui::runFileDialog(settings, nullptr).has_value());
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(shown.contains(QString::fromStdString(name))) << shown.toStdString();
}

// The file dialog's list is Russian in every column whatever the system's locale (this test
// runs under en_US): sizes, the folders' type and the dates.
TEST(FileDialog, ListsSizesTypesAndDatesInRussian) {
    testing_support::TempDir dir;
    // 95 bytes stays below the first larger unit, so the locales can differ only in how they write
    // plain bytes.
    std::ofstream(dir.path() / "small.ico") << std::string(95, 'x');
    std::filesystem::create_directory(dir.path() / "sub");
    ui::FileDialogSettings settings;
    settings.title = "Open Dialog";
    settings.folder = dir.path().string();
    std::map<QString, QStringList> rows;
    whenModal([&](QWidget* w) {
        auto* view = w->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Qt's file model fills in the background, so keep polling until both the file and the
        // folder are listed.
        if (!view || view->model()->rowCount(view->rootIndex()) < 2)
            return false;
        QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << model->index(row, column, view->rootIndex()).data().toString();
            // Keyed by the name column, so the dialog's sort order does not matter.
            rows[cells.front()] = cells;
        }
        static_cast<QDialog*>(w)->reject();
        return true;
    });
    EXPECT_FALSE(ui::runFileDialog(settings, nullptr).has_value());
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // If the system's locale wrote sizes as Russian does, the checks below could pass without the
    // dialog doing anything.
    ASSERT_NE(QLocale::system().formattedDataSize(95), russian.formattedDataSize(95));
    ASSERT_EQ(rows.size(), 2u);
    const QFileInfo small(QString::fromStdString((dir.path() / "small.ico").string()));
    EXPECT_EQ(rows["small.ico"][1], russian.formattedDataSize(95));
    EXPECT_EQ(rows["small.ico"][3], russian.toString(small.lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(rows["sub"][2], "Папка");
}

// The file dialog's side bar gives each folder's path as its tip: shown as it is.
TEST(FileDialog, FolderTipsArePlainText) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names may not hold < or >, so no file carries markup in its name";
#endif
    testing_support::TempDir dir;
    const std::filesystem::path folder = dir.path() / "<b>folder";
    std::filesystem::create_directory(folder);
    ui::FileDialogSettings settings;
    settings.folder = dir.path().string();
    QString tip;
    QString shown;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        auto* sidebar = w->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        if (!dialog || !sidebar)
            return false;
        // The test's folder becomes the only entry, which makes row 0 below the right one.
        dialog->setSidebarUrls({QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
        const QModelIndex index = sidebar->model()->index(0, 0);
        tip = index.data(Qt::ToolTipRole).toString();
        const QPoint at = sidebar->visualRect(index).center();
        // A tip request made by hand instead of by hovering. `sendEvent` delivers it at once, so
        // the tip's text can be read on the next line.
        QHelpEvent help(QEvent::ToolTip, at, sidebar->viewport()->mapToGlobal(at));
        QApplication::sendEvent(sidebar->viewport(), &help);
        shown = QToolTip::text();
        dialog->reject();
        return true;
    });
    ui::runFileDialog(settings, nullptr);
    // The raw tip must really carry a tag, or the comparison below would prove nothing.
    ASSERT_TRUE(tip.contains(QStringLiteral("<b>"))) << tip.toStdString();
    // The conversion escapes `<` as `&lt;`, so the rich-text tip displays the path literally.
    EXPECT_EQ(shown, Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap));
}

// A name over 255 bytes leaves the button as it is, and pressing it says why the name does
// not do; the dialog stays for another name.
TEST(FileDialog, ANameTooLongSaysSo) {
    testing_support::TempDir dir;
    ui::FileDialogSettings settings;
    settings.mode = ui::FileDialogSettings::Mode::Save;
    settings.title = "Save Dialog";
    settings.folder = dir.path().string();
    // 252 letters plus 4 for `.ico` make 256 bytes, one over the limit; each character is ASCII
    // and takes one byte.
    const QString name = QString(252, u'a') + QStringLiteral(".ico");
    bool enabled = false;
    QString said;
    whenModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            said = shownText(box).remove(QChar(0x200B));
            box->accept();
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return false;
        // Reached once the message is closed and the dialog is the modal window again.
        if (dialog->property("asked").toBool()) {
            dialog->reject();
            return true;
        }
        dialog->setProperty("asked", true);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        auto* save = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                         ->button(QDialogButtonBox::Save);
        enabled = save->isEnabled();
        // Queued for the same reason as an `accept` that raises a box. Clicking a disabled button
        // does nothing, which would leave `said` empty.
        QMetaObject::invokeMethod(save, "click", Qt::QueuedConnection);
        return false;
    });
    EXPECT_FALSE(ui::runFileDialog(settings, nullptr).has_value());
    EXPECT_TRUE(enabled);
    EXPECT_EQ(said.toStdString(), "Файл «" + name.toStdString() +
                                      "» не записан: имя слишком длинное (больше 255 байт).");
}

}  // namespace
