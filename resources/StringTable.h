#pragma once

#include <QHash>
#include <QString>

// The program's string table: every text that can change with the language,
// addressed by a 16-bit id. Id 99 holds the block size, each block starts
// with the language's name, and the first block id whose text is "END" ends
// the list of languages.
class StringTable
{
public:
    static StringTable &instance();

    // Reads "id<TAB>text" lines; "\n" in a text stands for a line break.
    bool loadFromFile(const QString &path);
    bool loadFromText(const QString &text);

    // Entry by its table id; an id that is not in the table gives "".
    QString raw(int id) const;
    bool contains(int id) const { return m_entries.contains(id); }

    int blockSize() const;
    QStringList languages() const;

    // Text n of the chosen language: entry LanguageBase + n - 100.
    QString text(int n) const { return raw(m_languageBase + n - 100); }

    int languageBase() const { return m_languageBase; }
    void setLanguageBase(int base) { m_languageBase = base; }

private:
    StringTable();
    QHash<int, QString> m_entries;
    int m_languageBase = 100;
};

// Shorthand used throughout the program: text n of the chosen language.
inline QString Txt(int n) { return StringTable::instance().text(n); }
