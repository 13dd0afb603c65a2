#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace vantaro::shell {

// A drop target attached to one control: every dropped local file or folder is reported, one
// call per path in the order dropped, so that on an edit box the last one stays. Item views
// are handled through their viewport, where Qt delivers their drops.
class DropTarget : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const QString& path)>;
    DropTarget(const char* name, QWidget* control, Handler handler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler handler_;
};

}  // namespace vantaro::shell
