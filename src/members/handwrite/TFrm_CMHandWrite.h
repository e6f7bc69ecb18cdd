#pragma once

#include "core/controls/ChildForm.h"
#include "platform/HandwritingRecognizer.h"

#include <QList>
#include <QPointer>

#include <memory>

class QPushButton;

namespace dc {
class THandwriteEx;
}

namespace dc::members {

// The on-screen pad of a touch screen: a handwriting page whose recognised
// characters are offered on six candidate buttons, and a page of letter and
// digit keys. Whatever is picked goes to the target widget as ordinary key
// input, so the target needs to know nothing of the pad.
class TFrm_CMHandWrite : public TChildForm {
    Q_OBJECT
public:
    // Without a recogniser, the one of the configured model.
    explicit TFrm_CMHandWrite(QWidget *parent = nullptr,
                              std::unique_ptr<platform::HandwritingRecognizer> recognizer = nullptr);
    ~TFrm_CMHandWrite() override;

    QString TargetText;          // the target's text, read just before a change
    bool CandidatesShown = false; // candidate buttons hold recognised words
    QPointer<QWidget> TargetHandle;
    int PadMode = 0;             // 1: handwriting page shown, 0: keyboard page

    THandwriteEx *HandwriteEx1 = nullptr;
    QWidget *pnl_handwrite = nullptr;
    QWidget *pnl_abc = nullptr;
    QList<QPushButton *> candidateButtons; // Bnt_HaiZhi1 .. Bnt_HaiZhi6
    QList<QPushButton *> letterButtons;    // btn_Q .. btn_M, in keyboard order
    QPushButton *btn_Case = nullptr;
    QPushButton *btn_Eng = nullptr;
    QPushButton *png_Englist = nullptr;
    QPushButton *Png_Del = nullptr;
    QPushButton *Png_SPACE = nullptr;
    QPushButton *Png_NewLine = nullptr;
    QPushButton *Png_close = nullptr;
    QPushButton *Png_comma = nullptr;
    QPushButton *Png_FullStop = nullptr;

    // Puts the pad back as a new one opens, for `target`, and shows it.
    void openFor(QWidget *target, int padMode);
    // The key of the keyboard page that types `character`, if any.
    QPushButton *key(QChar character) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *padButton(const QString &caption, QWidget *parent);
    void buildHandwritePage();
    void buildKeyboardPage();
    void buildRightColumn();
    void pageSwitch();
    void receiveWords(const QStringList &words);
    void candidateClick(QPushButton *button);
    void keyClick(QPushButton *button);
    void caseClick();
    void sendAndReset(const QString &character);
    void newLineClick();
    void deleteClick();
    void closeClick();

    void sendChar(const QString &character);
    void readTargetText();
    void caretToEnd();
    void resetPad();
};

// Opens the pad (see services::HandWritePadService).
void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool createNew);

} // namespace dc::members
