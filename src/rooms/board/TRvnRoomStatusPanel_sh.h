#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

namespace dc::rooms {

// The eight marks of a room tile; 0 is always the empty value.
enum TWinePng : quint8 { tWineEmpty, tWineUnCheckOut };
enum TMemberPng : quint8 { tMemberEmpty, tMember, tBirthday };
enum TCallPng : quint8 { tCallEmpty, tRoomCall, tRoomCallCheckOut, tTimeOutRoomCall, tPresentCall, tResponseTimeOut };
enum TAwokePng : quint8 { tAwokeEmpty, tAwoke, tHandAwoke };
enum TCheckOutModePng : quint8 { tCheckOutModeEmpty, tLowness };
enum TBuyOutPng : quint8 { tBuyOutEmpty, tBuyOut, tQBRoom };
enum TLockPng : quint8 { tLockEmpty, tPrintLock };
enum TFlagPng : quint8 { tFlagEmpty, tFlag };

// The status tile of one room on the room-call board: a state picture, the
// room's name, three rows of short values, a member grade, eight small marks
// and, while selected, four corner brackets. It holds nothing but what its
// owner sets; the board tells tiles apart by Tag. Painted, not built of
// child widgets: a board holds dozens of tiles and refreshes them often.
class TRvnRoomStatusPanel_sh : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBaseWidth = 133;
    static constexpr int kBaseHeight = 90;
    static constexpr int kBaseArea = kBaseWidth * kBaseHeight;

    // The value labels, in the order they are registered for adaptation.
    enum Label { LargeLabel, IdLabel, RoomIDLabel, SecRowLeft, SecRowRight, ThirdRowLeft, ThirdRowMid, ThirdRowRight,
                 FourRowLeft, MemberGradeLabel, LabelCount };
    // The marks, in the order they are registered.
    enum Mark { WineMark, MemberMark, CallMark, AwokeMark, CheckOutModeMark, BuyOutMark, LockMark, FlagMark, MarkCount };

    explicit TRvnRoomStatusPanel_sh(QWidget *parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int Status() const { return m_status; }
    void setStatus(int status);

    QString RoomID() const { return m_text[RoomIDLabel]; }
    void setRoomID(const QString &id);
    QString RoomName() const { return m_text[IdLabel]; }
    void setRoomName(const QString &name) { setText(IdLabel, name); }
    QString SecRowLeftValue() const { return m_text[SecRowLeft]; }
    void setSecRowLeftValue(const QString &v) { setText(SecRowLeft, v); }
    QString SecRowRightValue() const { return m_text[SecRowRight]; }
    void setSecRowRightValue(const QString &v) { setText(SecRowRight, v); }
    QString ThirdRowLeftValue() const { return m_text[ThirdRowLeft]; }
    void setThirdRowLeftValue(const QString &v) { setText(ThirdRowLeft, v); }
    QString ThirdRowRMidValue() const { return m_text[ThirdRowMid]; }
    void setThirdRowRMidValue(const QString &v) { setText(ThirdRowMid, v); }
    QString ThirdRowRightValue() const { return m_text[ThirdRowRight]; }
    void setThirdRowRightValue(const QString &v) { setText(ThirdRowRight, v); }
    QString FourRowLeftValue() const { return m_text[FourRowLeft]; }
    void setFourRowLeftValue(const QString &v) { setText(FourRowLeft, v); }
    QString MemberGradeValue() const { return m_text[MemberGradeLabel]; }
    void setMemberGradeValue(const QString &v) { setText(MemberGradeLabel, v); }

    int mark(Mark m) const { return m_marks[m]; }
    void setMark(Mark m, int value);
    void setWineStatus(TWinePng v) { setMark(WineMark, v); }
    void setMemberStatus(TMemberPng v) { setMark(MemberMark, v); }
    void setCallStatus(TCallPng v) { setMark(CallMark, v); }
    void setAwokeStatus(TAwokePng v) { setMark(AwokeMark, v); }
    void setCheckOutModeStatus(TCheckOutModePng v) { setMark(CheckOutModeMark, v); }
    void setBuyOutStatus(TBuyOutPng v) { setMark(BuyOutMark, v); }
    void setLockStatus(TLockPng v) { setMark(LockMark, v); }
    void setFlagStatus(TFlagPng v) { setMark(FlagMark, v); }
    int CallStatus() const { return m_marks[CallMark]; }

    bool CallRoomModal() const { return m_callRoomModal; }
    void setCallRoomModal(bool on);

    // Reads as 1, so a copied tile starts unselected; 2 or more selects.
    int LineWidth() const { return 1; }
    void setLineWidth(int width);

    const QList<QPixmap> &BackImages() const { return m_images; }
    void setBackImages(const QList<QPixmap> &images);
    int ImageIndexIdel = -1, ImageIndexGuiding = -1, ImageIndexReserved = -1, ImageIndexLocked = -1,
        ImageIndexOccupying = -1, ImageIndexCashed = -1, ImageIndexGuest = -1, ImageIndexTrouble = -1,
        ImageIndexCall = -1, ImageIndexSellHour = -1, ImageIndexClean = -1, ImageIndexCallServer = -1,
        ImageIndexCallCheckOut = -1, ImageIndexCallGuard = -1, ImageIndexCallDJ = -1, ImageIndexCallPA = -1,
        ImageIndexTest = -1;

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);
    QColor SelectColor() const { return m_selectColor; }
    void setSelectColor(const QColor &c);
    QColor FontColorIdel = Qt::white, FontColorGuiding = Qt::white, FontColorReserved = Qt::white,
           FontColorLocked = Qt::white, FontColorOccupying = Qt::white, FontColorCashed = Qt::white,
           FontColorGuest = Qt::white, FontColorTrouble = Qt::white, FontColorCallServer = Qt::white;
    QColor FontColorCall = Qt::black, FontColorSellHour = Qt::black, FontColorClean = Qt::black,
           FontColorCallCheckOut = Qt::black, FontColorCallGuard = Qt::black, FontColorCallDJ = Qt::black,
           FontColorCallPA = Qt::black, FontColorTest = Qt::black;
    // 0: the room's name is white at each Status; 1: it takes the state's
    // font colour; otherwise it keeps its colour.
    int RoomNameFontColor = 0;
    int RoomNameTop = 3;

    int WidthEx() const { return m_widthEx; }
    void setWidthEx(int w);
    int HeightEx() const { return m_heightEx; }
    void setHeightEx(int h);
    bool AutoAdapt() const { return m_autoAdapt; }
    void setAutoAdapt(bool on);
    bool AutoAdaptFontSize = false;
    void setArea(int area) { m_area = area; }

    // Fits every part to the present size (runs on WidthEx/HeightEx while
    // AutoAdapt is on).
    void DoAdapt();
    // Scales the whole tile by the square root of Area over the base area.
    void DoScale();
    // Empties the name and value texts (not the grade) and repaints the
    // background.
    void ResetStatus();

    // What the tile shows now, for its board and tests.
    QRect innerRect() const { return m_inner; }
    QRect labelRect(Label l) const { return m_labels[l].rect; }
    int labelPointSize(Label l) const { return m_labels[l].font.pointSize(); }
    QColor labelColor(Label l) const { return m_labels[l].color; }
    // The colour a label is painted in: its own where it reads against the
    // background behind it, else black or white.
    QColor shownLabelColor(Label l) const;
    // Where the room's name is written: centred, but beside a call or member
    // mark rather than under it.
    QRect shownNameRect() const;
    // The inner panel's background as painted, before marks and texts.
    QImage backdrop() const;
    bool labelVisible(Label l) const { return m_labels[l].visible; }
    QRect markRect(Mark m) const { return m_markRects[m]; }
    bool hasMarkPicture(Mark m) const { return !m_markPictures[m].isNull(); }
    int shownImageIndex() const { return m_shownImage; }
    QColor innerColor() const { return m_innerColor; }
    bool selected() const { return m_selected; }
    // Names of the picture resources of a mark's values (index = value).
    static QStringList markPictureNames(Mark m);

Q_SIGNALS:
    void OnClick(TRvnRoomStatusPanel_sh *sender);
    void OnDblClick(TRvnRoomStatusPanel_sh *sender);
    void OnMouseDown(TRvnRoomStatusPanel_sh *sender, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct LabelItem {
        QRect rect;
        QFont font;
        int registeredPt = 0;
        Qt::Alignment align = Qt::AlignCenter;
        QColor color = Qt::white;
        bool visible = true;
        QRectF fraction; // left, top, width, height over the inner panel at registration
    };

    void setText(Label l, const QString &text);
    void placeLabel(Label l, int left, int top, int width, const QString &family, int pt, bool bold,
                    Qt::Alignment align, QColor color, bool visible);
    void resizeOuter(int w, int h);
    QRect cornerRect(int corner) const;
    QRect textRect(Label l) const;
    QColor readableColor(Label l, const QImage &backdrop) const;

    int m_tag = 0;
    int m_status = 0;
    std::array<QString, LabelCount> m_text;
    std::array<LabelItem, LabelCount> m_labels;
    std::array<int, MarkCount> m_marks{};
    std::array<QPixmap, MarkCount> m_markPictures;
    std::array<QRect, MarkCount> m_markRects;
    std::array<QRectF, MarkCount> m_markFractions;
    QSizeF m_cornerFraction;
    QSize m_cornerSize;
    bool m_callRoomModal = false;
    bool m_selected = false;
    bool m_pressed = false;
    QList<QPixmap> m_images;
    int m_shownImage = -1;
    QColor m_backColor = QColor(192, 220, 192);
    QColor m_selectColor = QColor(255, 0, 0);
    QColor m_innerColor = QColor(192, 220, 192);
    QRect m_inner;
    int m_widthEx = kBaseWidth;
    int m_heightEx = kBaseHeight;
    bool m_autoAdapt = true;
    int m_area = kBaseArea;
};

} // namespace dc::rooms
