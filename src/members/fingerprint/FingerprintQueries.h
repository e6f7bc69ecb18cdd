#pragma once

#include "core/services/FingerprintService.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The fingerprint routines' reads.
namespace dc::members {

// The stored templates of one kind (staff or members), in their order.
struct FingerTemplate {
    int fingerId = 0;
    QByteArray data;
};
QList<FingerTemplate> fingerTemplates(services::FingerKind kind);

// The field of the person a template names, only for a template of the asked
// kind and a person still active; empty when none.
QString fingerOwner(int fingerId, services::FingerKind kind, services::FingerField field);

} // namespace dc::members
