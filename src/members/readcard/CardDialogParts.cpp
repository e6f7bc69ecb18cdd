/*
 * Helpers shared by the card dialogs: they put a fingerprint panel into the dialog, size and start
 * the dialog with its session, route keys to it, and end the session. endCardDialog deletes the
 * panel and nulls the caller's pointer, so the pointer is never left dangling.
 */
#include "members/readcard/CardDialogParts.h"

#include "core/login/FingerprintPanel.h"
#include "core/MessageBox.h"
#include "members/readcard/CardInputSession.h"

#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::members {

FingerprintPanel *addFingerprintArea(QDialog &dialog, services::FingerKind kind, services::FingerField field)
{
    auto *panel = new FingerprintPanel(kind, field, &dialog);
    // The cast takes the dialog's layout to be a vertical box; count() - 1 puts the panel just
    // before its last item.
    auto *box = static_cast<QVBoxLayout *>(dialog.layout());
    box->insertWidget(box->count() - 1, panel, 0, Qt::AlignHCenter);
    QObject::connect(panel, &FingerprintPanel::notIdentified, &dialog,
                     [] { ShowMsg(QStringLiteral("指纹不存在,请重按手指!")); });
    return panel;
}

bool startCardDialog(QDialog &dialog, CardInputSession &session, FingerprintPanel *fingerprint, QSize size)
{
    dialog.setFixedSize(size);
    if (!session.start()) {
        // The reject is queued, so it runs once the dialog's event loop is running; the caller
        // still gets false at once.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        return false;
    }
    if (fingerprint)
        fingerprint->start();
    return true;
}

bool cardDialogKey(QDialog &dialog, CardInputSession &session, const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        dialog.reject();
        return true;
    case Qt::Key_F2:
        session.f2Key();
        return true;
    default:
        // Any other key goes to the session, and its answer decides whether the key is swallowed.
        return session.keyPress(event);
    }
}

void endCardDialog(CardInputSession &session, FingerprintPanel *&fingerprint)
{
    session.finish();
    // Deleting a null pointer does nothing, so a dialog without a panel may pass null.
    delete fingerprint;
    fingerprint = nullptr;
}

} // namespace dc::members
