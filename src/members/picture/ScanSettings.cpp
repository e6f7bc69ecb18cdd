/*
 * Reads and writes the picture editor's [scan] settings through IniFile and chooses where the file
 * lives. load reads each value through number or flag, which accept only well-formed text. If any
 * of the five values is unusable, it falls back to the first-use values. save loads the file
 * first, so its other keys and sections are kept, then writes every field.
 */
#include "members/picture/ScanSettings.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

namespace dc::picture {

namespace {

const QString kLeft = QStringLiteral("左边距");
const QString kTop = QStringLiteral("上边距");
const QString kWidth = QStringLiteral("宽");
const QString kHeight = QStringLiteral("高");
const QString kShowSettings = QStringLiteral("显示扫描设置");
const QString kDevice = QStringLiteral("设备");

std::optional<int> number(const platform::IniFile &ini, const QString &key)
{
    bool ok = false;
    // Whitespace is trimmed; text that is not a whole integer, such as "12px" or an empty value,
    // gives nullopt.
    const int v = ini.value(ScanSettings::kSection, key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<bool> flag(const platform::IniFile &ini, const QString &key)
{
    const QString v = ini.value(ScanSettings::kSection, key).trimmed().toLower();
    // Case is ignored, so "TRUE" reads as true; anything else, including an empty value, gives
    // nullopt.
    if (v == QLatin1String("1") || v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

QString ScanSettings::defaultFile()
{
    const QString name = QStringLiteral("scan.ini");
    return writableFile(AppPaths::inProgramFolder(name),
                        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/') + name);
}

QString ScanSettings::writableFile(const QString &programFile, const QString &userFile)
{
    // A file is saved by replacing it, so its folder must take new files;
    // only trying tells (an installed program's folder usually does not).
    QTemporaryFile probe(QFileInfo(programFile).absolutePath() + QStringLiteral("/.scan-XXXXXX"));
    // The probe file is removed when it goes out of scope, so the check leaves nothing behind.
    if (probe.open())
        return programFile;
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    // The program folder's file seeds the user's file only when the user has none yet; an existing
    // user file is kept.
    if (!QFileInfo::exists(userFile) && QFileInfo::exists(programFile))
        QFile::copy(programFile, userFile);
    return userFile;
}

ScanSettings ScanSettings::load(const QString &file)
{
    ScanSettings s;
    platform::IniFile ini(file);
    // A file that exists but cannot be read keeps the struct defaults (box 12,11 451 × 300). A
    // missing file goes on, reads empty values and gets the first-use values.
    if (!ini.load() && QFileInfo::exists(file))
        return s;
    s.device = ini.value(kSection, kDevice).trimmed();
    const auto left = number(ini, kLeft);
    const auto top = number(ini, kTop);
    const auto width = number(ini, kWidth);
    const auto height = number(ini, kHeight);
    const auto show = flag(ini, kShowSettings);
    // One unusable value resets all five, so the box is never built from a mix of stored and
    // default values.
    if (!left || !top || !width || !height || !show) {
        s.box = QRect(0, 0, 345, 234);
        s.showScannerSettings = true;
        return s;
    }
    // A left of -5 becomes 0 and a width of 20 becomes 40; a width of exactly 30 is kept.
    s.box = QRect(std::max(*left, 0), std::max(*top, 0), *width < 30 ? 40 : *width, *height < 25 ? 35 : *height);
    s.showScannerSettings = *show;
    return s;
}

bool ScanSettings::save(const QString &file) const
{
    platform::IniFile ini(file);
    // Loading first keeps the file's other keys and sections in what save writes.
    ini.load();
    ini.setValue(kSection, kLeft, QString::number(box.left()));
    ini.setValue(kSection, kTop, QString::number(box.top()));
    ini.setValue(kSection, kWidth, QString::number(box.width()));
    ini.setValue(kSection, kHeight, QString::number(box.height()));
    ini.setValue(kSection, kShowSettings, showScannerSettings ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(kSection, kDevice, device);
    return ini.save();
}

} // namespace dc::picture
