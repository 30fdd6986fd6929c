/*
 * Writes and reads zip archives through TZip and checks that entries return unchanged, and that
 * names leading out of the target folder, oversized entries and damaged files are refused with an
 * error text. RawArchive builds the archives that TZip itself declines to write. Reads get a limit
 * of 1 << 20 bytes, against which the test data is sized.
 */
#include "platform/ZipArchive.h"
#include "RawZip.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The tests share one temporary folder, which is deleted with this object, and keep apart by using
// different file names in it.
class TstZipArchive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void entriesComeBackAsWritten()
    {
        const QString path = m_dir.filePath("round.zip");
        // The entries cover text outside ASCII, a size above 65535 bytes and an entry with no
        // bytes at all.
        const TZip::TEntries entries{{"page1.xml", "<page>한글</page>"}, {"img/1.png", QByteArray(70000, 'x')}, {"empty", {}}};
        QString error;
        QVERIFY2(TZip::WriteEntries(path, entries, &error), qPrintable(error));
        // No file named like the archive plus ".part" may remain once writing has succeeded.
        QVERIFY(!QFile::exists(path + ".part"));
        // The names come in the order of writing, not sorted; sorting would put "empty" first.
        QCOMPARE(TZip::EntryNames(path, &error), (QStringList{"page1.xml", "img/1.png", "empty"}));
        TZip::TEntries back;
        QVERIFY2(TZip::ReadEntries(path, &back, &error, 1 << 20), qPrintable(error));
        QCOMPARE(back, entries);
        QByteArray one;
        QVERIFY(TZip::ReadEntry(path, "page1.xml", &one, &error, 1 << 20));
        QCOMPARE(QString::fromUtf8(one), QStringLiteral("<page>한글</page>"));
        QVERIFY(!TZip::ReadEntry(path, "missing.xml", &one, &error, 1 << 20));
        // The buffer still held page1.xml from the read before, so a failed read has to clear it.
        QVERIFY(one.isEmpty());
    }

    void hostileArchivesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent folder") << QByteArray("../evil.xml");
        // Goes one folder down and two up, so it ends outside although it begins with an ordinary
        // folder name.
        QTest::newRow("parent inside") << QByteArray("a/../../evil.xml");
        QTest::newRow("absolute") << QByteArray("/etc/evil");
        QTest::newRow("backslash") << QByteArray("..\\evil");
        QTest::newRow("drive") << QByteArray("C:evil");
    }
    void hostileArchivesAreRefused()
    {
        QFETCH(QByteArray, name);
        const QString path = m_dir.filePath("hostile.zip");
        // The data rows all use this path, so the archive of the row before is removed first.
        QFile::remove(path);
        // The first entry is harmless, so the refusal can only come from the second one's name,
        // and it must cover the whole archive.
        QVERIFY(RawArchive(path, {{"ok.xml", "<a/>"}, {name, "x"}}));
        QString error;
        TZip::TEntries back;
        QVERIFY(!TZip::ReadEntries(path, &back, &error, 1 << 20));
        QVERIFY(back.isEmpty());
        QVERIFY(error.contains("hostile.zip"));
        QByteArray one;
        QVERIFY(!TZip::ReadEntry(path, "ok.xml", &one, &error, 1 << 20));   // nothing of such an archive is used
        QVERIFY(TZip::EntryNames(path, &error).isEmpty());
        // Writing keeps the same rule for names as reading, and a refused write leaves no file
        // behind.
        QVERIFY(!TZip::WriteEntries(m_dir.filePath("out.zip"), {{QString::fromUtf8(name), "x"}}, &error));
        QVERIFY(!QFile::exists(m_dir.filePath("out.zip")));
    }

    void sizeLimitsAndDamage()
    {
        const QString bomb = m_dir.filePath("bomb.zip");
        QVERIFY(RawArchive(bomb, {{"big.xml", QByteArray(4 << 20, ' ')}}));   // compresses to a few kB
        // The packed file is far below the 1 MiB limit while its entry unpacks to 4 MiB, so a look
        // at the file size alone would let it through.
        QVERIFY(QFileInfo(bomb).size() < 64 * 1024);
        QString error;
        QByteArray bytes;
        QVERIFY(!TZip::ReadEntry(bomb, "big.xml", &bytes, &error, 1 << 20));
        QVERIFY(error.contains("too large"));
        TZip::TEntries back;
        QVERIFY(!TZip::ReadEntries(bomb, &back, &error, 1 << 20));

        const QString junk = m_dir.filePath("junk.zip");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Starts with the signature of a zip entry, so a check of the first four bytes would not
        // be enough to refuse it.
        f.write("PK\x03\x04 this is not an archive");
        f.close();
        QVERIFY(!TZip::ReadEntries(junk, &back, &error, 1 << 20));
        QVERIFY(error.contains("junk.zip"));
    }
};

QTEST_GUILESS_MAIN(TstZipArchive)
#include "tst_ziparchive.moc"
