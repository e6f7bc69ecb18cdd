#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace dc {

// The program's name on the screen while it starts.
inline const QString kStartingTitle = QStringLiteral("DuvuvuzaRudidad");

// The splash picture shown once at start: closes after 3 seconds, on a
// click, Enter or Esc; Space keeps it open until one of those.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Made, shown and painted before it returns, with the program's version:
    // the operator sees the program start at once.
    static TfrmSplash *showPainted();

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
