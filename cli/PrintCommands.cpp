#include "cli/CliContext.h"

#include "pictures/Manifest.h"
#include "print/PageValues.h"
#include "print/PdfPage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

namespace {

// The Disk tab's page of a saved picture, written as a PDF file. It reads
// everything from the picture's file and its name: no unit is needed.
int PrintPage(CliContext &c, QStringList args)
{
    QString picture;
    QString pdf;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args.at(++i);
        else if (picture.isEmpty() && !args.at(i).startsWith(QLatin1String("--")))
            picture = args.at(i);
        else
            return 2;
    }
    if (picture.isEmpty() || pdf.isEmpty())
        return 2;
    QImage image;
    if (!image.load(picture)) {
        c.err() << "vimbrola-cli: " << picture << " is not a picture that can be read" << Qt::endl;
        return 1;
    }
    PageValues values = PageValues::FromDisk(QFileInfo(picture).fileName(), image, QDateTime::currentDateTime());
    // The hash of the bytes printed, as the window's page carries it.
    values.HashText = PageValues::HashTextOf(Manifest::FileSha256(picture));
    QString error;
    if (!PdfPage::Write(pdf, values, &error)) {
        c.err() << "vimbrola-cli: " << error << Qt::endl;
        return 1;
    }
    c.out() << pdf << Qt::endl;
    return 0;
}

}

const QList<CliCommand> &PrintCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"print-page", "print-page PICTURE.jpg --pdf OUT.pdf  the Disk tab's printed page of a saved picture as PDF",
                   PrintPage, false}
            .Option("pdf", "OUT.pdf")
            .Args(1, 1),
    };
    return commands;
}
