#pragma once

#include <QFrame>

class QProgressBar;

namespace dc {

// The small borderless window that shows how far an export (or other long
// work over the rows of a grid) has come.
class ExportProgress : public QFrame {
    Q_OBJECT
public:
    explicit ExportProgress(int rowCount, const QString &text = QStringLiteral("正在导出Excel，请稍候......"));
    void setPosition(int rowsDone);

private:
    QProgressBar *m_bar;
};

} // namespace dc
