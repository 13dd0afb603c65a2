#include "shell/notice_box.h"

namespace vantaro::shell {

QMessageBox* ShowNotice(QWidget* parent, const core::Notice& notice) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (notice.icon) {
        case core::NoticeIcon::Error:
            icon = QMessageBox::Critical;
            break;
        case core::NoticeIcon::Warning:
            icon = QMessageBox::Warning;
            break;
        case core::NoticeIcon::Information:
            icon = QMessageBox::Information;
            break;
        case core::NoticeIcon::None:
            break;
    }
    auto* box = new QMessageBox(icon, QStringLiteral("提示"), QString::fromStdString(notice.text),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("提示框"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

}  // namespace vantaro::shell
