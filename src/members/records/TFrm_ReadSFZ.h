#pragma once

#include "members/drivers/idcard/ReadIDCard.h"

#include <QDialog>
#include <QPointer>

namespace dc::records {

// "请刷卡": waits for an identity card while the member form stays painted
// and responsive; closes itself when the read ends. Esc or closing gives up
// the wait at once.
class TFrm_ReadSFZ : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ReadSFZ(drivers::idcard::IdCardPort &port, QWidget *parent = nullptr, int seconds = 15);

    // The person read; empty when no card was read.
    drivers::idcard::TpersonInfo PersonInfo;

    static constexpr int kStartDelayMs = 500;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void startRead();

    drivers::idcard::IdCardPort &m_port;
    int m_seconds;
    bool m_started = false;
    QPointer<drivers::idcard::ReadIDCard> m_read;
};

} // namespace dc::records
