/*
 * Exercises Manifest, the SHA256SUMS file of a picture folder. Record writes one line per picture,
 * and recording a name again replaces that line where it stands. Read accepts lines written by
 * other tools and lets a repeated name keep its last hash. Check compares a file on disk with its
 * recorded hash. The folder is also checked with the sha256sum tool, when it is installed, to
 * confirm both agree on the format.
 */
#include "pictures/Manifest.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The picture folder's SHA256SUMS: its lines, their replacement and the
// three states a picture can be in.
class TestManifest : public QObject
{
    Q_OBJECT

private:
    // A failing QVERIFY here only leaves this helper, but the failure is still recorded against
    // the running test.
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        // An unopenable file gives an empty array, so an absent manifest compares as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs sha256sum -c in folder; false (with a skip) when the tool is absent.
    static int Sha256sumCheck(const QString &folder, QString *output)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        // Manifest::FileName is passed so the tool checks the same file that Record wrote.
        p.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QString::fromLatin1(Manifest::FileName)});
        // Returns -1 if the tool does not finish within 20 s; callers expect 0, so a timeout
        // counts as failure.
        if (!p.waitForFinished(20000))
            return -1;
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

private Q_SLOTS:
    void knownHash()
    {
        // This is the published SHA-256 digest of "abc", so a mismatch means the hashing itself is
        // wrong.
        QCOMPARE(Manifest::Sha256("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void recordReplacesAndKeepsOrder()
    {
        QTemporaryDir dir;
        QString error;
        const QString a(64, 'a'), b(64, 'b'), c(64, 'c');
        QVERIFY(Manifest::Record(dir.path(), "one.jpg", a, &error));
        QVERIFY(Manifest::Record(dir.path(), "two.jpg", b, &error));
        // Recording one.jpg a second time swaps c in for a on the first line, so the order stays
        // one.jpg then two.jpg.
        QVERIFY(Manifest::Record(dir.path(), "one.jpg", c, &error));
        QCOMPARE(Read(dir.filePath("SHA256SUMS")),
                 (c + "  one.jpg\n" + b + "  two.jpg\n").toLatin1());
        const auto entries = Manifest::Entries(dir.path());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).second, c);
    }

    void readsWhatOthersWrote()
    {
        // Binary-mode lines, upper-case hex, stray text and a repeated name.
        QTemporaryDir dir;
        const QString a(64, 'A'), b(64, 'b');
        // x.jpg appears first in binary mode with '*', then again at the end; the line "not a
        // line" has no hash and must be dropped, which keeps the count at 2.
        Write(dir.filePath("SHA256SUMS"),
              (a + " *x.jpg\nnot a line\n" + b + "  y y.jpg\n" + QString(64, 'c') + "  x.jpg\n").toLatin1());
        const QMap<QString, QString> m = Manifest::Read(dir.path());
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.value("x.jpg"), QString(64, 'c'));
        QCOMPARE(m.value("y y.jpg"), b);
    }

    void escapedNamesRoundTrip()
    {
        QTemporaryDir dir;
        QString error;
        // The name holds a backslash and a newline, so the written line must be escaped and begin
        // with a backslash, as sha256sum expects.
        const QString name = QStringLiteral("a\\b\nc.jpg");
        QVERIFY(Manifest::Record(dir.path(), name, QString(64, '1'), &error));
        QVERIFY(Read(dir.filePath("SHA256SUMS")).startsWith('\\'));
        QCOMPARE(Manifest::Read(dir.path()).value(name), QString(64, '1'));
        QCOMPARE(Manifest::Read(dir.path()).size(), 1);
    }

    void states()
    {
        QTemporaryDir dir;
        QString error;
        Write(dir.filePath("p.jpg"), "picture");
        Write(dir.filePath("q.jpg"), "other");
        QCOMPARE(Manifest::Check(dir.path(), "p.jpg"), Manifest::State::NotRecorded);
        QVERIFY(Manifest::Record(dir.path(), "p.jpg", Manifest::Sha256("picture"), &error));
        // gone.jpg is recorded but never written to disk, which gives the Missing state.
        QVERIFY(Manifest::Record(dir.path(), "gone.jpg", Manifest::Sha256("x"), &error));
        QCOMPARE(Manifest::Check(dir.path(), "p.jpg"), Manifest::State::Verified);
        QCOMPARE(Manifest::Check(dir.path(), "q.jpg"), Manifest::State::NotRecorded);
        QCOMPARE(Manifest::Check(dir.path(), "gone.jpg"), Manifest::State::Missing);
        // Changing the content by one byte gives Modified, and actual receives the file's new
        // hash.
        Write(dir.filePath("p.jpg"), "pictures");
        QString actual;
        QCOMPARE(Manifest::Check(dir.path(), "p.jpg", &actual), Manifest::State::Modified);
        QCOMPARE(actual, Manifest::Sha256("pictures"));
        QCOMPARE(Manifest::StateText(Manifest::State::Modified), QStringLiteral("modified"));
    }

    void standardToolAgrees()
    {
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        QTemporaryDir dir;
        QString error, output;
        // A name with single and repeated spaces checks that the two-space separator survives
        // sha256sum parsing.
        const QString name = QStringLiteral("35012345 00000001 20240105 10203040 1 001 TAXI 7     CH.jpg");
        Write(dir.filePath(name), QByteArray(5000, 'z'));
        QVERIFY(Manifest::Record(dir.path(), name, Manifest::FileSha256(dir.filePath(name)), &error));
        QCOMPARE(Sha256sumCheck(dir.path(), &output), 0);
        QVERIFY2(output.contains(name + ": OK"), qPrintable(output));
        Write(dir.filePath(name), QByteArray(5000, 'y'));
        QVERIFY(Sha256sumCheck(dir.path(), &output) != 0);
    }

    void unreadableManifestIsNotOverwritten()
    {
        // A manifest that is there but cannot be read would lose its lines.
        QTemporaryDir dir;
        // A directory under the manifest's name exists but cannot be read as a file, so Record has
        // to fail with an error rather than replace it.
        QVERIFY(QDir(dir.path()).mkdir("SHA256SUMS"));
        QString error;
        QVERIFY(!Manifest::Record(dir.path(), "p.jpg", QString(64, 'a'), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestManifest)
#include "tst_manifest.moc"
