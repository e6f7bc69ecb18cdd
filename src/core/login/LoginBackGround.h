#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace dc {

class FingerprintPanel;

// The full-screen window behind the login dialogs, so that nothing of the
// desktop or of the main window shows while nobody is logged in. It frees
// itself when closed.
class TForm_LoginBackGround : public QWidget {
    Q_OBJECT
public:
    explicit TForm_LoginBackGround(QWidget *parent = nullptr);
    ~TForm_LoginBackGround() override;

    // The existing background with its close timer stopped, or a new one;
    // shown full screen and painted before it returns.
    static TForm_LoginBackGround *showInstance();

    QLabel *Label1 = nullptr;
    QTimer Timer_Close; // 200 ms: closes the window
    // The fingerprint login (system parameter StaffFingerprint_Login 0), else null.
    FingerprintPanel *PanelUrU = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fingerIdentified(const QString &staffId);
};

extern QPointer<TForm_LoginBackGround> Form_LoginBackGround;

} // namespace dc
