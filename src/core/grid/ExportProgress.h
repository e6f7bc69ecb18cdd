#pragma once

#include <QFrame>

class QProgressBar;
class QPushButton;

namespace dc {

// The small borderless window that shows how far an export (or other long
// work over the rows of a grid) has come. A read of the database that may be
// cancelled adds "取消" (Esc too), which asks for it with cancelRequested().
class ExportProgress : public QFrame {
    Q_OBJECT
public:
    enum class Cancel { No, Offered };

    explicit ExportProgress(int rowCount, const QString &text = QStringLiteral("正在导出Excel，请稍候......"),
                            Cancel cancel = Cancel::No);
    void setPosition(int rowsDone);
    // 0: how many is not known yet; the bar then only shows that work goes on.
    void setRowCount(int rowCount);

Q_SIGNALS:
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel = nullptr;
};

} // namespace dc
