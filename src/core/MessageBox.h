#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace dc {

// Modal results the callers test for.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows `text` to the operator and returns the modal result:
//   kind 0, 1: one button "确定(&O)" (1);
//   kind 2: "是(&Y)" (6) and "否(&N)" (7); closing without a button gives 2;
//   kind 3: "否(&N)" (7), "是(&Y)" (6), "取消(&C)" (2).
int ShowMsg(const QString &text, int kind = 1, const QString &extra = {});

// One OK button under `caption`, for a copy of the program that has no window
// of its own: the message stays in front of every window on the screen, so
// that a running copy's windows cannot hide it. Goes through the test hook
// as ShowMsg kind 1 does.
int ShowMsgInFront(const QString &text, const QString &caption);

// Tests (and only tests) answer instead of a person: the hook gets the text
// and the kind and returns the button's result.
using MessageHook = std::function<int(const QString &text, int kind)>;
void setMessageHook(MessageHook hook);

// The settings of one message, copied into the dialog for each display.
class TKavoriMessageDialog {
public:
    enum TIconType { Information, Error, Question };

    int ButtonCount = 1;
    QString Button1Caption = QStringLiteral("确定");
    QString Button2Caption = QStringLiteral("是(&Y)");
    QString Button3Caption = QStringLiteral("否(&N)");
    int Button1ModalResult = mrOk;
    int Button2ModalResult = mrYes;
    int Button3ModalResult = mrNo;
    TIconType IconType = Information;
    QString Text;
    QString Caption;
    bool InFront = false;   // stays in front of every window

    int Execute() const;
};

// The dialog itself: buttons right to left Button1, Button2, Button3.
class TFrm_MessageBox : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_MessageBox(const TKavoriMessageDialog &settings, QWidget *parent = nullptr);

    QPushButton *button(int index) const; // 1..3
    QLabel *textLabel() const { return Lbl_Main; }
    // The dialog as text for the clipboard (Ctrl+C).
    QString clipboardText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Esc and the title bar's close button both give Cancel (2).
    void reject() override;

private:
    void layOut();

    TKavoriMessageDialog m_settings;
    QLabel *Img_Main = nullptr;
    QLabel *Lbl_Main = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
};

} // namespace dc
