#include "shell/drop_target.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace vantaro::shell {

namespace {

bool HasLocalPaths(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return true;
    }
    return false;
}

}  // namespace

DropTarget::DropTarget(const char* name, QWidget* control, Handler handler)
    : DropTarget(name, control, [handler = std::move(handler)](const QStringList& paths) {
          if (!handler) return;
          for (const QString& path : paths) handler(path);
      }) {}

DropTarget::DropTarget(const char* name, QWidget* control, DropHandler handler)
    : QObject(control), handler_(std::move(handler)) {
    setObjectName(QString::fromUtf8(name));
    QWidget* receiver = control;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) receiver = area->viewport();
    receiver->setAcceptDrops(true);
    control->setAcceptDrops(true);
    receiver->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!HasLocalPaths(drag->mimeData())) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!HasLocalPaths(drop->mimeData())) return false;
            drop->acceptProposedAction();
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile()) paths << url.toLocalFile();
            }
            if (handler_) handler_(paths);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace vantaro::shell
