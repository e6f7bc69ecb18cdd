#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;
class QPropertyAnimation;

namespace dc {

// A small notice that slides up into the bottom right corner of its window;
// for the login windows, where a message box would stop the next try. It
// stays a moment and closes by itself, where a click does not close it; or
// it stays until it is clicked or its window closes it.
class TfrmPopMsg : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSlideMs = 400;
    static constexpr int kStayMs = 2000;
    enum class Stay { Moment, UntilDismissed };

    // Shows a new notice over `parent` and returns it (it frees itself).
    static TfrmPopMsg *ShowMsg(QWidget *parent, const QString &title, const QString &text, Stay stay = Stay::Moment);

    QString text() const;
    const QLabel *messageLabel() const { return m_text; }
    // The slide in, then (for a moment's stay) the stay that ends in closing.
    QPropertyAnimation *slide() const { return m_slide; }
    const QTimer &stay() const { return m_stay; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TfrmPopMsg(QWidget *parent, const QString &title, const QString &text, Stay stay);

    const Stay m_stayKind;
    QLabel *m_text = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    QTimer m_stay;
};

} // namespace dc
