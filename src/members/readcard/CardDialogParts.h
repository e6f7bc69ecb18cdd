#pragma once

#include "core/services/FingerprintService.h"

#include <QSize>

class QDialog;
class QKeyEvent;

namespace dc {
class FingerprintPanel;
}

namespace dc::members {

class CardInputSession;

// What the swipe and staff identity dialogs do alike around their sessions.

// Puts a fingerprint panel into the dialog's column, above its closing
// stretch; a finger nobody owns is told. The caller connects identified.
FingerprintPanel *addFingerprintArea(QDialog &dialog, services::FingerKind kind, services::FingerField field);

// Fixes the dialog's size, then starts the session and the fingerprint
// panel, if any. A session that cannot start closes the dialog: false.
bool startCardDialog(QDialog &dialog, CardInputSession &session, FingerprintPanel *fingerprint, QSize size);

// Esc cancels, F2 goes to the session, and a keyboard-like reader takes
// its keys. True: the key was taken.
bool cardDialogKey(QDialog &dialog, CardInputSession &session, const QKeyEvent &event);

// Ends the session and removes the fingerprint panel.
void endCardDialog(CardInputSession &session, FingerprintPanel *&fingerprint);

} // namespace dc::members
