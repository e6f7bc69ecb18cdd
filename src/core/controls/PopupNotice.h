#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace dc {

// A small notice in the bottom right corner of its window that closes by
// itself after two seconds; for the login windows, where a message box
// would stop the next try.
class TfrmPopMsg : public QFrame {
    Q_OBJECT
public:
    // Shows a new notice over `parent` and returns it (it frees itself).
    static TfrmPopMsg *ShowMsg(QWidget *parent, const QString &title, const QString &text);

    QString text() const;

private:
    TfrmPopMsg(QWidget *parent, const QString &title, const QString &text);

    QLabel *m_text = nullptr;
    QTimer m_close;
};

} // namespace dc
