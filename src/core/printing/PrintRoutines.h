#pragma once

#include "core/services/PrintingService.h"

#include <QString>

namespace dc {

// The one font family of every printout and its preview: it holds Latin
// letters, digits and Chinese, so they share one baseline on screen as on
// paper (two families put the digits on another baseline in the preview).
// A TrueType family, as PDF readers (pdftotext) lose some glyphs of the
// CFF-based CJK fonts.
inline const QString kPrintFontFamily = QStringLiteral("WenQuanYi Zen Hei");

// The printing entry points every window calls. Each hands one printout to
// the printing form of deposit management, which tells the operator about
// any trouble itself. A database failure while the printout's data is read
// is logged and shown here, so the calling window goes on.

// The deposit voucher; re-print: one copy marked "补打". False when nothing
// was printed (no template, no printer, printing failed).
bool PrintRegisterVoucher(const QString &voucher, bool rePrint);
// The take-out voucher of one event: the deposit vouchers it touched,
// comma-separated, its moment as yyyy-MM-dd HH:mm:ss; rePrint 1 = re-print.
bool PrintPopVoucher(const QString &voucherList, const QString &moment, int rePrint);
// A report list, always in the preview, whatever the workstation's setting.
void PrintQueryList(const services::QueryListSource &rows, const QString &condition, const QString &info);

// Whether a printer can be used: the member windows ask before printing.
bool CheckPrinterReady();
// Whether the goods' bottle cap is collected back: no goods needs it.
bool IsCapRecycleGoods(int goodsId);

} // namespace dc
