#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace dc {

// The number pad "计数器": digits up to six, "退格" removes the last one,
// "确认" takes the number, "关闭" leaves it.
class TForm_Number : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Number(QWidget *parent = nullptr);

    // The pad's text after a digit or a backspace.
    static QString withDigit(const QString &text, int digit);
    static QString withBackspace(const QString &text);

    QLineEdit *Edit_Number;
    QPushButton *Btn_Number[10];
    QPushButton *suiButton10;   // 退格
    QPushButton *Btn_OK;
    QPushButton *suiButton13;   // 关闭

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Shows the pad; the number typed when it closes with "确认", else `defaultValue`.
int InputNumber(int defaultValue);

} // namespace dc
