#pragma once

#include <QFrame>

class QProgressBar;

namespace dc {

// The small borderless window that shows how far an export has come.
class ExportProgress : public QFrame {
    Q_OBJECT
public:
    explicit ExportProgress(int rowCount);
    void setPosition(int rowsDone);

private:
    QProgressBar *m_bar;
};

} // namespace dc
