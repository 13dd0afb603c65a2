#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace vantaro::shell {

// A drop target attached to one control: every dropped local file or folder is reported, one
// call per path in the order dropped, so that on an edit box the last one stays; or, with a
// handler of the whole drop, every path of it in one call, so that a drop of many files is one
// request that is answered once. Item views are handled through their viewport, where Qt
// delivers their drops.
class DropTarget : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const QString& path)>;
    using DropHandler = std::function<void(const QStringList& paths)>;
    DropTarget(const char* name, QWidget* control, Handler handler);
    DropTarget(const char* name, QWidget* control, DropHandler handler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DropHandler handler_;
};

}  // namespace vantaro::shell
