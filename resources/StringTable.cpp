/*
 * Loads the language string table from a resource file on first use, parsing "id<TAB>text" lines
 * into a hash, and derives the language list from blocks of blockSize() ids starting at id 100.
 */
#include "resources/StringTable.h"

#include <QFile>
#include <QStringList>

// A function-local static: the table is built, and its file read, on the first call only.
StringTable &StringTable::instance()
{
    static StringTable table;
    return table;
}

// The resource file lives in a static library: it must be registered by hand.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

StringTable::StringTable()
{
    // Resources are registered before loading, otherwise the ":/" path would not resolve.
    InitResources();
    loadFromFile(QStringLiteral(":/vimbrola/strings.txt"));
}

bool StringTable::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadFromText(QString::fromUtf8(file.readAll()));
}

bool StringTable::loadFromText(const QString &text)
{
    QHash<int, QString> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        // Lines with Windows line endings keep a trailing carriage return after splitting on "\n".
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        // Skips lines without a tab and lines whose id part is empty.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok || id < 0 || id > 65535)
            continue;
        QString value = line.mid(tab + 1);
        value.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // A repeated id keeps the text of its last line.
        entries.insert(id, value);
    }
    // A text with no valid entry leaves the current entries unchanged.
    if (entries.isEmpty())
        return false;
    m_entries = entries;
    return true;
}

QString StringTable::raw(int id) const
{
    return m_entries.value(id);
}

int StringTable::blockSize() const
{
    bool ok = false;
    const int z = raw(99).toInt(&ok);
    // Falls back to 252 when id 99 is missing, not a number, or not positive.
    return ok && z > 0 ? z : 252;
}

QStringList StringTable::languages() const
{
    QStringList names;
    const int z = blockSize();
    // With a block size of 252 the names are read at 100, 352, 604 and on, stopping at a missing
    // id, at "END" or past 65535.
    for (int id = 100; id <= 65535 && contains(id) && raw(id) != QLatin1String("END"); id += z)
        names << raw(id);
    return names;
}
