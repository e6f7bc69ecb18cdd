/*
 * Builds and runs the picture editor dialog. The constructor takes over the picture sources and
 * connects their signals and the buttons. It loads ScanSettings into the crop box and the check
 * box, and installs the default dialogs in askOpenFile, askSaveFile and askDevice. A picture from
 * a file or a source is kept unscaled in m_source; zoom puts a scaled copy on the canvas.
 * Cut-outs, previews and the accepted picture are taken from that display copy with the box. done
 * cancels every source and writes the box and the check box back to the settings file.
 */
#include "members/picture/TForm_ReadImage.h"

#include "core/MessageBox.h"
#include "core/controls/WindowFit.h"
#include "members/picture/CropCanvas.h"
#include "members/picture/PictureSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dc::picture {

namespace {

// These are offered rates; the field is editable, so any rate the validator allows can also be
// typed.
const QStringList kZoomRates = {QStringLiteral("5"),   QStringLiteral("10"),  QStringLiteral("20"),
                                QStringLiteral("30"),  QStringLiteral("50"),  QStringLiteral("75"),
                                QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("150"),
                                QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")};
constexpr int kRightPanelWidth = 197;
// A zoomed picture larger than this is refused rather than filling memory.
constexpr qint64 kMostZoomPixels = qint64(64) << 20;
// Joins a source's kind and device id in the stored device. The id is everything after the first
// separator, so an id that itself contains the separator survives.
const QChar kDeviceSeparator = u'|';

QString withoutSeparators(QString name)
{
    // Slashes would turn the offered save name into a path.
    name.remove(u'/');
    name.remove(u'\\');
    return name;
}

} // namespace

QString TForm_ReadImage::openFilter()
{
    return QStringLiteral("全部图片 (*.jpg *.jpeg *.bmp *.png);;JPEG 图片 (*.jpg);;JPEG 图片 (*.jpeg);;"
                          "位图 (*.bmp);;PNG 图片 (*.png)");
}

QString TForm_ReadImage::saveFilter()
{
    return QStringLiteral("BMP 位图 (*.bmp)");
}

TForm_ReadImage::TForm_ReadImage(QList<PictureSource *> sources, QString settingsFile, QWidget *parent)
    : QDialog(parent), m_sources(std::move(sources)), m_settingsFile(std::move(settingsFile))
{
    setWindowTitle(QStringLiteral("图片编辑"));
    setMouseTracking(true);
    for (PictureSource *s : m_sources) {
        // With the dialog as parent, the sources are deleted along with it.
        s->setParent(this);
        connect(s, &PictureSource::pictureArrived, this, &TForm_ReadImage::pictureArrived);
        connect(s, &PictureSource::failed, this, &TForm_ReadImage::scanFailed);
    }

    auto *tools = new QHBoxLayout;
    btnOpen = new QPushButton(QStringLiteral("读取图片"), this);
    btnSelectDevice = new QPushButton(QStringLiteral("设备选择"), this);
    btnScan = new QPushButton(QStringLiteral("图片扫描"), this);
    btnSaveCut = new QPushButton(QStringLiteral("剪载保存"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    // Auto-default is off, so Enter does not press a tool button as the dialog's default.
    for (QPushButton *b : {btnOpen, btnSelectDevice, btnScan, btnSaveCut, btnOK, btnExit}) {
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    lblBusy = new QLabel(this);
    tools->addWidget(lblBusy);
    tools->addStretch();

    canvas = new CropCanvas;
    workArea = new QScrollArea(this);
    workArea->setWidgetResizable(true);
    workArea->setWidget(canvas);

    auto *body = new QHBoxLayout;
    body->addWidget(workArea, 1);
    body->addWidget(buildRightPanel());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    m_settings = ScanSettings::load(m_settingsFile);
    // The settings are applied after the panel exists, so they override the check box's built-in
    // default.
    canvas->box.rect = m_settings.box;
    chkShowScannerSettings->setChecked(m_settings.showScannerSettings);
    // Save and OK stay disabled until a picture has been loaded or scanned.
    setPictureButtons(false);

    askOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("读取图片"), {}, openFilter());
    };
    askSaveFile = [this](const QString &offered) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("剪载保存"), offered, saveFilter());
    };
    askDevice = [this](const QStringList &devices) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("设备选择"), QStringLiteral("取图设备:"),
                                                     devices, 0, false, &ok);
        // Maps the chosen text back to its position; with duplicate names, the first match is
        // returned.
        return ok ? int(devices.indexOf(chosen)) : -1;
    };

    connect(btnOpen, &QPushButton::clicked, this, &TForm_ReadImage::openClick);
    connect(btnSelectDevice, &QPushButton::clicked, this, &TForm_ReadImage::selectDeviceClick);
    connect(btnScan, &QPushButton::clicked, this, &TForm_ReadImage::scanClick);
    connect(btnSaveCut, &QPushButton::clicked, this, &TForm_ReadImage::saveCutClick);
    connect(btnOK, &QPushButton::clicked, this, &TForm_ReadImage::okClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnZoom, &QPushButton::clicked, this, &TForm_ReadImage::zoom);
    connect(cbZoom, &QComboBox::activated, this, &TForm_ReadImage::zoom);
    connect(chkAspectLock, &QCheckBox::toggled, this, &TForm_ReadImage::setAspectLock);
    connect(canvas, &CropCanvas::boxReleased, this, &TForm_ReadImage::refreshPreview);
    // Every child widget existing now gets the filter, so keys reach the crop box whichever of
    // them has focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}


QWidget *TForm_ReadImage::buildRightPanel()
{
    auto *panel = new QWidget(this);
    panel->setFixedWidth(kRightPanelWidth);
    chkAspectLock = new QCheckBox(QStringLiteral("等比锁定"), panel);
    chkAspectLock->setChecked(true);
    chkShowScannerSettings = new QCheckBox(QStringLiteral("显示扫描仪设置"), panel);
    chkShowScannerSettings->setChecked(true);
    cbZoom = new QComboBox(panel);
    cbZoom->setEditable(true);
    cbZoom->addItems(kZoomRates);
    cbZoom->setCurrentText(QStringLiteral("100"));
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    // Accepts rates from 0.01 to 10000 percent with two decimals.
    auto *rate = new QDoubleValidator(0.01, 10000, 2, cbZoom);
    rate->setNotation(QDoubleValidator::StandardNotation);
    cbZoom->lineEdit()->setValidator(rate);
    btnZoom = new QPushButton(QStringLiteral("缩放"), panel);
    btnZoom->setAutoDefault(false);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(cbZoom, 1);
    zoomRow->addWidget(new QLabel(QStringLiteral("%"), panel));
    zoomRow->addWidget(btnZoom);

    auto *cutGroup = new QGroupBox(QStringLiteral("剪裁方式"), panel);
    auto *cutLayout = new QVBoxLayout(cutGroup);
    cutLayout->setSpacing(0);
    auto *cutChoice = new QButtonGroup(cutGroup);
    // Button ids equal cut type positions, so cutType, setCutType and idClicked all use the same
    // index.
    for (int i = 0; i < kCutTypeCount; ++i) {
        auto *b = new QRadioButton(cutTypes()[size_t(i)].caption, cutGroup);
        cutChoice->addButton(b, i);
        cutLayout->addWidget(b);
        cutTypeButtons.append(b);
    }
    cutTypeButtons.first()->setChecked(true);
    connect(cutChoice, &QButtonGroup::idClicked, this, [this](int position) {
        setCutType(position);
        // Before a picture is shown the box is hidden, and the preview is left as it is.
        if (canvas->boxShown())
            refreshPreview();
    });

    Shape1 = new QFrame(panel);
    Shape1->setFrameShape(QFrame::Box);
    Image1 = new QLabel(Shape1);
    Image1->setScaledContents(true);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkAspectLock);
    layout->addWidget(chkShowScannerSettings);
    layout->addWidget(new QLabel(QStringLiteral("缩放比例:"), panel));
    layout->addLayout(zoomRow);
    layout->addWidget(cutGroup);
    layout->addWidget(new QLabel(QStringLiteral("图像预览"), panel));
    layout->addWidget(Shape1, 0, Qt::AlignLeft);
    layout->addStretch();
    return panel;
}

void TForm_ReadImage::setAspectLock(bool on)
{
    // Syncs the check box when this is called directly; toggled then calls back with the same
    // value, which needs no further setChecked.
    if (chkAspectLock->isChecked() != on)
        chkAspectLock->setChecked(on);   // comes back here through toggled
    canvas->box.aspectLock = on;
    if (on)
        canvas->box.takeAspectRatio();
}

void TForm_ReadImage::offerCutTypes(const QList<int> &positions)
{
    // Hidden buttons keep their checked state; the next step moves the choice if it was hidden.
    for (int i = 0; i < cutTypeButtons.size(); ++i)
        cutTypeButtons[i]->setVisible(positions.contains(i));
    // An empty list hides every button and leaves the choice unchanged.
    if (!positions.isEmpty() && !positions.contains(cutType()))
        setCutType(positions.first());
}

int TForm_ReadImage::cutType() const
{
    for (int i = 0; i < cutTypeButtons.size(); ++i)
        if (cutTypeButtons[i]->isChecked())
            return i;
    // Falls back to position 0 when no button is checked.
    return 0;
}

void TForm_ReadImage::setCutType(int position)
{
    // Positions outside the cut type table are ignored.
    if (position < 0 || position >= kCutTypeCount)
        return;
    cutTypeButtons[position]->setChecked(true);
    const CutType &type = cutTypes()[size_t(position)];
    // Only the size changes and the box keeps its place, except for the corner type, which is also
    // moved to 0,0.
    canvas->box.rect.setSize(type.box);
    if (position == kCornerCutType)
        canvas->box.rect.moveTopLeft({0, 0});
    if (canvas->box.aspectLock)
        canvas->box.takeAspectRatio();
    // The preview frame takes the cut type's preview size, and refreshPreview scales to that size.
    Shape1->setFixedSize(type.preview);
    Image1->setGeometry(0, 0, type.preview.width(), type.preview.height());
    canvas->update();
}

void TForm_ReadImage::showEvent(QShowEvent *event)
{
    MaximizeForm(this);
    QDialog::showEvent(event);
    // The aspect ratio is taken again after showing, so the lock starts from the box as it stands
    // now.
    if (chkAspectLock->isChecked())
        canvas->box.takeAspectRatio();
}

void TForm_ReadImage::setPictureButtons(bool enabled)
{
    btnSaveCut->setEnabled(enabled);
    btnOK->setEnabled(enabled);
}

void TForm_ReadImage::openClick()
{
    const QString path = askOpenFile();
    if (!path.isEmpty())
        openPictureFile(path);
}

bool TForm_ReadImage::openPictureFile(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        ShowMsg(QStringLiteral("文件不存在！"));
        return false;
    }
    QImageReader reader(path);
    // Applies the file's orientation tag, so PictureWidth and PictureHeight describe the turned
    // picture.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        ShowMsg(QStringLiteral("图片读取失败：") + reader.errorString());
        return false;
    }
    // Kept as RGB32, the same format scanned pictures are converted to.
    m_source = picture.convertToFormat(QImage::Format_RGB32);
    PictureWidth = m_source.width();
    PictureHeight = m_source.height();
    canvas->setDisplay(m_source);
    canvas->setBoxShown(true);
    setPictureButtons(true);
    // Applying the current cut type again resets the box to that type's size for the new picture.
    setCutType(cutType());
    refreshPreview();
    return true;
}

void TForm_ReadImage::zoom()
{
    const QString text = cbZoom->currentText().trimmed();
    // Returns without a message when no picture is loaded or the field is empty.
    if (PictureWidth <= 0 || text.isEmpty())
        return;
    bool ok = false;
    const double rate = text.toDouble(&ok);
    if (!ok || rate <= 0) {
        ShowMsg(QStringLiteral("缩放比例不正确，请重新输入！"));
        return;
    }
    const QSize size = zoomedSize({PictureWidth, PictureHeight}, rate);
    // The product is taken in 64 bits so a large size cannot overflow int before it is compared.
    if (qint64(size.width()) * size.height() > kMostZoomPixels) {
        ShowMsg(QStringLiteral("缩放后的图片过大，请选择较小的比例！"));
        return;
    }
    // A size with no width or height leaves the display as it was.
    if (size.isEmpty())
        return;
    // Each zoom scales from m_source, so repeated zooms do not add up their blur.
    canvas->setDisplay(m_source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QImage TForm_ReadImage::freshCutOut() const
{
    // The cut is taken from the zoomed display, so the box is in display pixels.
    return cutOut(canvas->display(), CropCanvas::kDisplayPos, canvas->box.rect);
}

void TForm_ReadImage::refreshPreview()
{
    const QImage shown = previewPicture(freshCutOut(), cutType(), Shape1->size());
    // A null preview clears the label.
    Image1->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
}

void TForm_ReadImage::selectDeviceClick()
{
    QStringList names;
    QStringList keys;
    {
        // A wait cursor shows while each source lists its devices.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (PictureSource *s : m_sources)
            for (const PictureDevice &d : s->devices()) {
                // Names are shown to the operator, and the keys at the same positions are stored,
                // so askDevice's index picks the matching key.
                names << s->kind() + QStringLiteral("：") + d.name;
                keys << s->kind() + kDeviceSeparator + d.id;
            }
        QApplication::restoreOverrideCursor();
    }
    if (names.isEmpty()) {
        ShowMsg(QStringLiteral("没有找到扫描仪或摄像头！"));
        return;
    }
    const int chosen = askDevice(names);
    // A cancelled or out-of-range answer keeps the earlier device.
    if (chosen >= 0 && chosen < keys.size())
        m_settings.device = keys[chosen];
}

PictureSource *TForm_ReadImage::chosenSource(QString &deviceId) const
{
    // An empty setting, or a kind no source has, falls back to the first source with an empty id,
    // which acquire takes as its first device.
    const QString kind = m_settings.device.section(kDeviceSeparator, 0, 0);
    for (PictureSource *s : m_sources)
        if (s->kind() == kind) {
            deviceId = m_settings.device.section(kDeviceSeparator, 1);
            return s;
        }
    deviceId.clear();
    return m_sources.isEmpty() ? nullptr : m_sources.first();
}

void TForm_ReadImage::scanClick()
{
    QString deviceId;
    PictureSource *source = chosenSource(deviceId);
    if (!source) {
        ShowMsg(QStringLiteral("没有找到扫描仪或摄像头！"));
        return;
    }
    // The scan and device buttons stay disabled until pictureArrived or scanFailed.
    setScanning(true);
    source->acquire(deviceId);
}

void TForm_ReadImage::setScanning(bool scanning)
{
    lblBusy->setText(scanning ? QStringLiteral("正在取图…") : QString());
    btnScan->setEnabled(!scanning);
    btnSelectDevice->setEnabled(!scanning);
    // Save and OK come back only if a picture was shown earlier.
    setPictureButtons(!scanning && PictureWidth > 0);
}

void TForm_ReadImage::pictureArrived(const QImage &picture)
{
    m_source = picture.convertToFormat(QImage::Format_RGB32);
    PictureWidth = m_source.width();
    PictureHeight = m_source.height();
    // A scanned picture is shown unzoomed, whatever rate the field shows; the preview changes only
    // when the box is next released.
    canvas->setDisplay(m_source);
    canvas->setBoxShown(true);
    setScanning(false);
}

void TForm_ReadImage::scanFailed(const QString &message)
{
    setScanning(false);
    ShowMsg(message);
}

void TForm_ReadImage::saveCutClick()
{
    // Offers the member's id and name joined by an underscore; for example, id 1024 and name AB
    // offer 1024_AB.
    const QString path = askSaveFile(withoutSeparators(MemberIdText + u'_' + MemberName));
    if (path.isEmpty())
        return;
    // The file is always written as BMP, whatever extension the chosen path has.
    if (freshCutOut().save(path, "BMP"))
        ShowMsg(QStringLiteral("图像保存成功！"));
    else
        ShowMsg(QStringLiteral("图像保存失败，请检查文件夹是否可写！"));
}

void TForm_ReadImage::okClick()
{
    // A fresh cut-out: the preview may be older than the box.
    m_accepted = previewPicture(freshCutOut(), cutType(), Shape1->size());
    accept();
}

void TForm_ReadImage::done(int result)
{
    // Every way of closing passes through here, so a running scan is cancelled and its result
    // dropped before the settings are written.
    for (PictureSource *s : m_sources)
        s->cancel();
    // The chosen device is already in m_settings from selectDeviceClick; only the box and the
    // check box are copied here.
    m_settings.box = canvas->box.rect;
    m_settings.showScannerSettings = chkShowScannerSettings->isChecked();
    m_settings.save(m_settingsFile);
    QDialog::done(result);
}

bool TForm_ReadImage::eventFilter(QObject *watched, QEvent *event)
{
    // Keys go to the crop box only while its handles are shown, and a key is swallowed only when
    // keyStep used it.
    if (event->type() == QEvent::KeyPress && canvas->HandlesShown) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (canvas->box.keyStep(key->key(), key->modifiers())) {
            canvas->update();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_ReadImage::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, any movement over the dialog itself hides the handles, which also
    // stops the key handling above.
    canvas->setHandlesShown(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace dc::picture
