#pragma once

#include "members/picture/ScanSettings.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace dc::picture {

class CropCanvas;
class PictureSource;

// "图片编辑": a picture opened from a file, scanned or taken by a camera,
// zoomed, and a cut-out of it chosen with the crop box. The accepted cut-out
// stays in memory (acceptedPicture); "剪载保存" writes only the file the
// operator picks.
class TForm_ReadImage : public QDialog {
    Q_OBJECT
public:
    // Takes the sources over; `settingsFile` holds the [scan] section.
    TForm_ReadImage(QList<PictureSource *> sources, QString settingsFile, QWidget *parent = nullptr);

    QString MemberIdText;
    QString MemberName;
    int PictureWidth = 0;
    int PictureHeight = 0;

    // The file dialogs' type filters, worded for the operator.
    static QString openFilter();
    static QString saveFilter();

    // The dialogs the operator answers; tests replace them.
    std::function<QString()> askOpenFile;
    std::function<QString(const QString &offeredName)> askSaveFile;
    std::function<int(const QStringList &devices)> askDevice;   // -1: none chosen

    void setAspectLock(bool on);
    void setCutType(int position);
    // Only these cut types can be chosen (the first is taken when the
    // chosen one is not among them).
    void offerCutTypes(const QList<int> &positions);
    int cutType() const;
    bool openPictureFile(const QString &path);
    void zoom();
    void refreshPreview();
    // The box's rectangle of the display picture as it stands now.
    QImage freshCutOut() const;
    // The accepted cut-out, once "确定" was pressed.
    std::optional<QImage> acceptedPicture() const { return m_accepted; }

    CropCanvas *canvas = nullptr;
    QScrollArea *workArea = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnSelectDevice = nullptr;
    QPushButton *btnScan = nullptr;
    QPushButton *btnSaveCut = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;
    QLabel *lblBusy = nullptr;
    QCheckBox *chkAspectLock = nullptr;
    QCheckBox *chkShowScannerSettings = nullptr;
    QComboBox *cbZoom = nullptr;
    QPushButton *btnZoom = nullptr;
    QList<QRadioButton *> cutTypeButtons;
    QFrame *Shape1 = nullptr;
    QLabel *Image1 = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *buildRightPanel();
    void openClick();
    void selectDeviceClick();
    void scanClick();
    void saveCutClick();
    void okClick();
    void pictureArrived(const QImage &picture);
    void scanFailed(const QString &message);
    void setScanning(bool scanning);
    void setPictureButtons(bool enabled);
    PictureSource *chosenSource(QString &deviceId) const;

    QList<PictureSource *> m_sources;
    QString m_settingsFile;
    ScanSettings m_settings;
    QImage m_source;   // the picture as loaded or scanned, before zooming
    std::optional<QImage> m_accepted;
};

} // namespace dc::picture
