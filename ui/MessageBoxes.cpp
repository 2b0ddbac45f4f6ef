#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "ui/internal/MessageBoxes.h"

namespace ui {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);
constexpr const char* kReady = "vepronReady";

// A run without spaces this long may not fit on a line of a box of half the screen's width.
constexpr int kLongRun = 24;

// Lets the line breaker break a long run of characters without spaces (a path, a file name)
// between any two of its characters, so that it wraps inside the box instead of widening the
// box to the screen and losing its end.
QString breakableAnywhere(const QString& text) {
    QString out;
    QString run;
    int runLength = 0;
    auto flush = [&] {
        if (runLength <= kLongRun) {
            out += run;
        } else {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
            qsizetype start = 0;
            for (qsizetype end = graphemes.toNextBoundary(); end != -1;
                 end = graphemes.toNextBoundary()) {
                if (start > 0)
                    out += kZeroWidthSpace;
                out += QStringView(run).mid(start, end - start);
                start = end;
            }
        }
        run.clear();
        runLength = 0;
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flush();
            out += c;
        } else {
            run += c;
            ++runLength;
        }
    }
    flush();
    return out;
}

// The window manager writes the title in a font of its own, larger and bold as a rule, beside
// its icon and buttons, where Qt sizes a box for its title in the program's small font. The
// box is made at least as wide as the title needs there.
int widthForTitle(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(std::max(QFontMetrics(font).height() * 3 / 2, 16));
    constexpr int kFrameButtons = 160;
    return QFontMetrics(font).horizontalAdvance(title) + kFrameButtons;
}

// A list's tip (the file dialog's side bar gives each folder's path as one) is outside text:
// shown as it is, never read as markup.
bool showItemTipPlain(QObject* watched, QEvent* event) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport || !view->model())
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view->indexAt(help->pos());
    const QString tip = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    if (tip.isEmpty())
        return false;
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap),
                       viewport, view->visualRect(index));
    return true;
}

class MessageBoxWatcher final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            return showItemTipPlain(watched, event);
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                readyMessageBox(*box);
        } else if (event->type() == QEvent::KeyPress) {
            // Qt copies a box's text for Ctrl+C; the copy is to hold no breaking marks of ours.
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (box && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        if (QClipboard* clipboard = QGuiApplication::clipboard())
                            clipboard->setText(clipboard->text().remove(kZeroWidthSpace));
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

void readyMessageBox(QMessageBox& box) {
    if (box.property(kReady).toBool())
        return;
    box.setProperty(kReady, true);
    // A name, or a text the system gave, is shown as it is: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(breakableAnywhere(box.text()));
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(box.windowTitle()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void readyAllMessageBoxes() {
    static MessageBoxWatcher* watcher = nullptr;
    if (watcher)
        return;
    watcher = new MessageBoxWatcher;
    watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
    QObject::connect(watcher, &QObject::destroyed, [] { watcher = nullptr; });
}

}  // namespace ui
