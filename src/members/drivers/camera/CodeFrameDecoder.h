#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

namespace dc::drivers::camera {

// The text of the first QR, DataMatrix or linear code in the image; empty
// when there is none.
QString decodeCodeImage(const QImage &image);

// Decodes camera frames on a thread of its own, one frame at a time: a frame
// offered while the previous one is still being decoded is dropped, so a
// fast camera never queues work. Each text is handed on once, however many
// frames show it, until another text comes.
class CodeFrameDecoder : public QObject {
    Q_OBJECT
public:
    explicit CodeFrameDecoder(QObject *parent = nullptr);
    ~CodeFrameDecoder() override;

    // False when the frame was dropped.
    bool offer(const QImage &frame);
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void codeRead(const QString &text);

private:
    void decoded(const QString &text);

    QThread m_thread;
    QObject m_worker;
    bool m_busy = false;
    QString m_last;
};

} // namespace dc::drivers::camera
