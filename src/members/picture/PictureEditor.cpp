/*
 * Opens the picture editor modally with a scanner source and a camera source, the aspect lock on,
 * only the member-photo cut type offered, and the member's id and name set; once exec() returns,
 * the editor's accepted picture, or nullopt, is handed back.
 */
#include "members/picture/PictureEditor.h"

#include "members/picture/CameraPictureSource.h"
#include "members/picture/CropBox.h"
#include "members/picture/SanePictureSource.h"
#include "members/picture/TForm_ReadImage.h"

namespace dc::picture {

std::optional<QImage> editMemberPicture(QWidget *parent, int memberId, const QString &memberName)
{
    TForm_ReadImage editor({new SanePictureSource, new CameraPictureSource}, ScanSettings::defaultFile(), parent);
    editor.setAspectLock(true);
    // The other cut types size goods and room pictures.
    editor.offerCutTypes({kMemberPhotoCutType});
    editor.MemberIdText = QString::number(memberId);
    editor.MemberName = memberName;
    editor.exec();
    return editor.acceptedPicture();
}

} // namespace dc::picture
