#pragma once

#include "print/PageValues.h"

#include <QString>

// The printed page as a PDF file (A4, no margins), for reports made without
// a printer.
namespace PdfPage {

bool Write(const QString &path, const PageValues &values, QString *error);

}
