// A stand-in for a file manager in the desktop tests: a small window that, when the left button
// is pressed on it, drags the files named on its command line with the X drag-and-drop
// protocol, as a file manager does. It prints how the drop target answered ("copy", "move",
// "link" or "ignored") when the drag ends, then "finished" when the target says it is done with
// the drop (XdndFinished), then waits to be closed.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// Qt's drag ends at the drop; the target's word that it has finished with it comes later.
class FinishWatcher final : public QAbstractNativeEventFilter {
public:
    explicit FinishWatcher(xcb_connection_t* connection) {
        const char name[] = "XdndFinished";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        if (reply) {
            finished_ = reply->atom;
            std::free(reply);
        }
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->type == finished_) {
            std::printf("finished\n");
            std::fflush(stdout);
        }
        return false;
    }

private:
    xcb_atom_t finished_ = XCB_NONE;
};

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
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    FinishWatcher watcher(x11 ? x11->connection() : nullptr);
    if (x11)
        app.installNativeEventFilter(&watcher);
    DragSource source(urls);
    source.move(700, 600);
    source.show();
    return app.exec();
}
