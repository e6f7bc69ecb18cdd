#pragma once

#include <QImage>
#include <QSqlDatabase>
#include <QString>

namespace dc::rooms {

// The picture of the code a guest scans, 200 x 200, made in memory. A null
// image, after "生成二维码失败！", when the code cannot be drawn.
QImage MakeQRPicture(const QString &text);

// Prints the receipt of a payment record: the receipt of a paid order or a
// refund once it is no longer unpaid, else the receipt with the code to
// scan, which also tells the configuration file its platform and marks
// that this workstation printed a code. False when nothing was printed;
// every trouble is told to the operator.
bool PrintPayReceipt(const QSqlDatabase &db, int alipayInfoId, bool rePrint);

} // namespace dc::rooms
