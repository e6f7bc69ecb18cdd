#pragma once

#include <QString>

class QWidget;

namespace dc::test {

// Draws `widget` as its user sees it: a PNG under the build's test artifact
// folder (`name`.png, for people to look at) and a PDF whose text is read
// back with pdftotext. Returns that text; empty when it cannot be had.
QString renderedText(QWidget *widget, const QString &name);

} // namespace dc::test
