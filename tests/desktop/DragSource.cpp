// A stand-in for a file manager in the desktop tests: a small window that, when the left button
// is pressed on it, drags the files named on its command line with the X drag-and-drop
// protocol, as a file manager does. It prints how the drop target answered ("copy", "move",
// "link" or "ignored") when the drag ends, then waits to be closed.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        const char* answer = action == Qt::CopyAction   ? "copy"
                             : action == Qt::MoveAction ? "move"
                             : action == Qt::LinkAction ? "link"
                                                        : "ignored";
        std::printf("%s\n", answer);
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& arg : QApplication::arguments().mid(1))
        urls.push_back(arg.contains(QStringLiteral("://")) ? QUrl(arg) : QUrl::fromLocalFile(arg));
    DragSource source(urls);
    source.move(700, 600);
    source.show();
    return app.exec();
}
