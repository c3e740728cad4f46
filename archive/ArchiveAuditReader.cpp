#include "archive/ArchiveAuditReader.h"

#include "device/AuditLog.h"

#include <QFile>

namespace {

// The fields of a line as the log writes them: time, event, user, serial,
// unit clock, file, SHA-256, detail (and the chain field).
enum Field { Event = 1, File = 5, Sha256 = 6, FieldsBeforeDetail = 7 };

}

QString ArchiveAuditReader::Unescape(const QByteArray &value)
{
    const QString text = QString::fromUtf8(value);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text.at(++i);
        if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('u') && i + 4 < text.size()) {
            bool ok = false;
            const ushort u = text.mid(i + 1, 4).toUShort(&ok, 16);
            out += ok ? QChar(u) : QChar(QChar::ReplacementCharacter);
            i += 4;
        } else {
            out += e;
        }
    }
    return out;
}

ArchiveAuditReader::Reading ArchiveAuditReader::Parse(const QByteArray &log, const std::optional<AuditHead> &head)
{
    Reading r;
    r.readable = true;
    r.chain = AuditChain::Check(log, head);
    for (const QByteArray &line : AuditChain::Lines(log)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() <= FieldsBeforeDetail)
            continue;
        const QByteArray event = fields.at(Event);
        const QString file = Unescape(fields.at(File));
        const QString sha = QString::fromLatin1(fields.at(Sha256)).toLower();
        if (file.isEmpty() || sha.size() != 64)
            continue;
        if (event == AuditLog::Downloaded)
            r.downloaded.insert(file, sha);
        else if (event == Archived)
            r.archived.insert(file, sha);
    }
    return r;
}

ArchiveAuditReader::Reading ArchiveAuditReader::Read(const QString &programFolder)
{
    const QString path = programFolder + QLatin1Char('/') + QLatin1String(AuditLog::FileName);
    QFile file(path);
    if (!file.exists()) {
        Reading r;
        r.readable = true;
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Reading r;
        r.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return r;
    }
    const QString folder = programFolder;
    const bool headThere = QFile::exists(folder + QLatin1Char('/') + QLatin1String(AuditHead::FileName));
    const std::optional<AuditHead> head = AuditHead::ReadIn(folder);
    Reading r = Parse(file.readAll(), head);
    if (headThere && !head) {
        r.chain.ok = false;
        r.chain.line = 0;
        r.chain.problem = QStringLiteral("the head file %1 cannot be read").arg(QLatin1String(AuditHead::FileName));
    }
    return r;
}
