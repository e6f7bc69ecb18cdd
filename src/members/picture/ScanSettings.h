#pragma once

#include <QRect>
#include <QString>

namespace dc::picture {

// The picture editor's "[scan]" section of the workstation's scan.ini: the
// crop box's last place and size ("左边距", "上边距", "宽", "高"), the
// scanner-settings check box ("显示扫描设置") and the device last chosen
// ("设备").
struct ScanSettings {
    static inline const QString kSection = QStringLiteral("scan");

    QRect box{12, 11, 451, 300};   // when the file cannot be read at all
    bool showScannerSettings = true;
    QString device;

    // The workstation's file: scan.ini in the program folder where the
    // program may write there, else in the user's configuration folder.
    static QString defaultFile();
    // `programFile` when its folder takes new files, else `userFile`; a
    // user's file made here starts as a copy of the program folder's.
    static QString writableFile(const QString &programFile, const QString &userFile);
    // A value missing or not a number gives the first-use box 0,0 345 × 234
    // with the check box on; a left or top below 0 becomes 0, a width below
    // 30 becomes 40, a height below 25 becomes 35.
    static ScanSettings load(const QString &file);
    bool save(const QString &file) const;
};

} // namespace dc::picture
