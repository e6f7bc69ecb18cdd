/*
 * A modal number pad. The digit buttons and the keys 0 to 9 append to a read-only field through
 * withDigit, and Backspace goes through withBackspace. "确认" accepts the dialog and "关闭" rejects
 * it. Neither helper returns an empty text, so the field always holds a number. InputNumber runs
 * the pad and reads the field only when the pad is accepted.
 */
#include "core/controls/NumberPad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

namespace {

constexpr int kMaxDigits = 6;

// Leading zeros go through a round trip to a number, so "05" becomes "5"; blank text gives "0".
QString normalised(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : QString::number(t.toLongLong());
}

} // namespace

QString TForm_Number::withDigit(const QString &text, int digit)
{
    QString t = text;
    // From six characters on, the digit is dropped. "0" plus 7 gives "07", which becomes "7", so a
    // leading zero never counts against the limit.
    if (t.size() < kMaxDigits)
        t += QString::number(digit);
    return normalised(t);
}

QString TForm_Number::withBackspace(const QString &text)
{
    QString t = text;
    // Backspace on a single digit leaves empty text, which is shown as "0"; on "0" itself the
    // field stays "0".
    t.chop(1);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

TForm_Number::TForm_Number(QWidget *parent)
    : QDialog(parent)
    , Edit_Number(new QLineEdit(QStringLiteral("0"), this))
    , suiButton10(new QPushButton(QStringLiteral("退格"), this))
    , Btn_OK(new QPushButton(QStringLiteral("确认"), this))
    , suiButton13(new QPushButton(QStringLiteral("关闭"), this))
{
    setWindowTitle(QStringLiteral("计数器"));
    setFixedSize(288, 253);
    Edit_Number->setReadOnly(true);
    Edit_Number->setAlignment(Qt::AlignRight);
    // Neither the field nor the buttons take the focus, so typed keys reach this dialog's
    // keyPressEvent.
    Edit_Number->setFocusPolicy(Qt::NoFocus);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("数 量"), this));
    top->addWidget(Edit_Number, 1);
    auto *keys = new QGridLayout;
    for (int d = 0; d < 10; ++d) {
        Btn_Number[d] = new QPushButton(QString::number(d), this);
        Btn_Number[d]->setFocusPolicy(Qt::NoFocus);
        connect(Btn_Number[d], &QPushButton::clicked, this,
                [this, d] { Edit_Number->setText(withDigit(Edit_Number->text(), d)); });
        // The digits 1–3 go on row 2 and 7–9 on row 0, a calculator layout; for example, 5 lands
        // at row 1, column 1. 0 sits at row 3, beside the backspace button.
        if (d == 0)
            keys->addWidget(Btn_Number[0], 3, 0);
        else
            keys->addWidget(Btn_Number[d], 2 - (d - 1) / 3, (d - 1) % 3);
    }
    suiButton10->setFocusPolicy(Qt::NoFocus);
    keys->addWidget(suiButton10, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_OK);
    buttons->addWidget(suiButton13);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(keys);
    layout->addLayout(buttons);

    connect(suiButton10, &QPushButton::clicked, this, [this] { Edit_Number->setText(withBackspace(Edit_Number->text())); });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(suiButton13, &QPushButton::clicked, this, &QDialog::reject);
    Btn_OK->setDefault(true);
    Btn_OK->setFocus();
}

void TForm_Number::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        Edit_Number->setText(withDigit(Edit_Number->text(), key - Qt::Key_0));
        return;
    }
    if (key == Qt::Key_Backspace) {
        Edit_Number->setText(withBackspace(Edit_Number->text()));
        return;
    }
    // Other keys go to QDialog: Escape rejects, and Enter clicks the default button "确认".
    QDialog::keyPressEvent(event);
}

int InputNumber(int defaultValue)
{
    TForm_Number pad;
    if (pad.exec() != QDialog::Accepted)
        return defaultValue;
    // With at most six digits, toInt cannot overflow.
    return pad.Edit_Number->text().toInt();
}

} // namespace dc
