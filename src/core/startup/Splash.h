#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace dc {

// The splash picture shown once at start: closes after 3 seconds, on a
// click, Enter or Esc; Space keeps it open until one of those.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QLabel *imgSplash = nullptr;
    QLabel *lblVersion = nullptr;
    QTimer TimerSplash;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void done(int result) override;
};

} // namespace dc
