/*
 * Checks the import reader from the bottom up: splitting CSV text into lines and fields,
 * recognising encodings, then reading cells from CSV, xlsx and xls files. Most file tests write
 * their input into a temporary directory, open it through TSheetReader::Open and compare whole
 * rows as strings; the xls workbook comes from the test data directory. A CSV can be read straight
 * after Open, whereas the workbook tests choose a sheet with OpenSheet first. Row and column
 * numbers are zero-based.
 */
#include "platform/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

// The reader behind the import: CSV lines and fields, encodings, workbooks
// written by a spreadsheet library, and the legacy binary workbook.
class TstSheetReader : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Gives the full path, or a null string if the file cannot be opened. The QFile closes on
    // return, so the bytes are written out before a reader opens the path. The directory goes away
    // with the test object.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(bytes);
        return path;
    }
    // Reads exactly ColCount cells, so values to the right of the counted columns do not show up;
    // a test for those has to call Cell itself.
    static QStringList Row(const TSheetReader& r, int row)
    {
        QStringList cells;
        for (int c = 0; c < r.ColCount(); ++c) cells << r.Cell(row, c);
        return cells;
    }

private slots:
    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("comma in quotes") << "\"x,y\",z" << QStringList{"x,y", "z"};
        // The rows with quotes pin down exact results that a change to the splitting has to keep.
        // Here the last field comes back with its quotes, while in the next row a comma inside the
        // quotes gives the bare text and an empty third field.
        QTest::newRow("quoted last field keeps its quotes") << "a,\"b\"" << QStringList{"a", "\"b\""};
        QTest::newRow("quoted last field with a comma") << "a,\"b,c\"" << QStringList{"a", "b,c", ""};
        QTest::newRow("no closing quote") << "\"abc,def" << QStringList{"\"abc", "def"};
        // An empty line still has one empty field, whereas TCsv::Lines makes no line at all from
        // empty text.
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("trailing comma") << "a,b," << QStringList{"a", "b", ""};
        QTest::newRow("empty fields") << ",," << QStringList{"", "", ""};
        QTest::newRow("doubled quotes stay") << "\"a\"\"b\",c" << QStringList{"a", "b\"", "c"};
        QTest::newRow("quoted field in the middle") << "1,\"서울, 강남\",3" << QStringList{"1", "서울, 강남", "3"};
    }
    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(TCsv::SplitLine(line), fields);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // A line break ends a line and does not start another, so "a\nb\n" is two lines; an empty
        // line in the middle does count.
        QTest::newRow("final line break makes no line") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("CR LF and CR") << "a\r\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines stay") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("nothing") << "" << QStringList{};
        QTest::newRow("one line") << "x,y" << QStringList{"x,y"};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TCsv::Lines(text), lines);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("language");
        const QString text = QStringLiteral("코드,상호\nC1,한국상사");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << 0;
        QTest::newRow("UTF-8 without BOM") << text.toUtf8() << 0;
        // The byte order marks come first. The loop then adds both bytes of each UTF-16 unit, low
        // byte first for le: U+CF54 becomes 54 CF there and CF 54 in be. Adding them singly keeps
        // the zero bytes of the ASCII characters.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar ch : text) {
            le.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
            be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 LE") << le << 0;
        QTest::newRow("UTF-16 BE") << be << 0;
        // "코드,상호\nC1,한국상사" as a Korean spreadsheet program saves it (CP949).
        QTest::newRow("CP949 under Korean")
            << QByteArray("\xC4\xDA\xB5\xE5,\xBB\xF3\xC8\xA3\nC1,\xC7\xD1\xB1\xB9\xBB\xF3\xBB\xE7") << 1;
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, language);
        const QString path = WriteFile(QStringLiteral("enc.csv"), bytes);
        QString error;
        auto r = TSheetReader::Open(path, TSheetReader::TKind::Auto, language, &error);
        QVERIFY2(r, qPrintable(error));
        // A CSV has no sheets, so the list is empty and the rows are there without a call to
        // OpenSheet.
        QVERIFY(r->SheetNames().isEmpty());
        QCOMPARE(r->RowCount(), 2);
        QCOMPARE(Row(*r, 0), (QStringList{"코드", "상호"}));
        QCOMPARE(Row(*r, 1), (QStringList{"C1", "한국상사"}));
    }

    void csvColumnsFollowTheFirstLine()
    {
        const QString path = WriteFile(QStringLiteral("cols.csv"), "a,b\n1,2,3,4\n\n");
        QString error;
        auto r = TSheetReader::Open(path, TSheetReader::TKind::Csv, 0, &error);
        QVERIFY2(r, qPrintable(error));
        // The first line has two fields and sets the count, though the second line has four. The
        // extra ones stay reachable through Cell, as the check of column 3 shows.
        QCOMPARE(r->ColCount(), 2);
        QCOMPARE(r->RowCount(), 3);   // the empty line is a row; the final break is none
        QCOMPARE(r->Cell(1, 3), QStringLiteral("4"));
        QCOMPARE(r->Cell(2, 0), QString());

        const QString empty = WriteFile(QStringLiteral("empty.csv"), "");
        r = TSheetReader::Open(empty, TSheetReader::TKind::Csv, 0, &error);
        QVERIFY2(r, qPrintable(error));
        // An empty file is not an error: it opens and has neither rows nor columns.
        QCOMPARE(r->RowCount(), 0);
        QCOMPARE(r->ColCount(), 0);
    }

    void xlsxCells()
    {
        const QString path = m_dir.filePath(QStringLiteral("book.xlsx"));
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        QVERIFY(wb);
        lxw_worksheet* first = workbook_add_worksheet(wb, "First");
        worksheet_write_string(first, 0, 0, "only", nullptr);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "데이터");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format* stamp = workbook_add_format(wb);
        format_set_num_format(stamp, "yyyy/mm/dd hh:mm");
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00 \"원\"");
        // The table starts at B2.
        const char* titles[] = {"Code", "Name", "Qty", "Price", "Day", "Sum", "Ok", "Stamp"};
        // The library counts from zero, so row 1 and column c + 1 put the first title in B2.
        for (int c = 0; c < 8; ++c) worksheet_write_string(ws, 1, lxw_col_t(c + 1), titles[c], nullptr);
        worksheet_write_string(ws, 2, 1, "R-1", nullptr);
        worksheet_write_string(ws, 2, 2, "프린터 A", nullptr);
        worksheet_write_number(ws, 2, 3, 3, nullptr);
        // The sum is 0.30000000000000004 as a double, yet the expected text is "0.3", without the
        // two decimals and the currency sign of the cell format.
        worksheet_write_number(ws, 2, 4, 0.1 + 0.2, money);
        lxw_datetime day = {2024, 3, 1, 0, 0, 0};
        worksheet_write_datetime(ws, 2, 5, &day, date);
        // The library does not calculate; 0.9 is stored as the formula's result, and that stored
        // value is what the reader must return.
        worksheet_write_formula_num(ws, 2, 6, "=D3*E3", nullptr, 0.9);
        worksheet_write_boolean(ws, 2, 7, 1, nullptr);
        lxw_datetime when = {2024, 3, 1, 14, 30, 0};
        // A date in a workbook is a number that only its format marks as a date. The expected text
        // has a fixed form, not the cell's: this format with slashes still reads as "2024-03-01
        // 14:30:00", and a format without a time gives the day alone.
        worksheet_write_datetime(ws, 2, 8, &when, stamp);
        worksheet_write_string(ws, 3, 1, "R-2", nullptr);
        worksheet_write_number(ws, 3, 3, 1234567, nullptr);
        worksheet_write_number(ws, 3, 4, -2.5, nullptr);
        // The file is written and the workbook freed here, so the reader can only be opened
        // afterwards.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        QString error;
        auto r = TSheetReader::Open(path, TSheetReader::TKind::Auto, 1, &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->SheetNames(), (QStringList{"First", "데이터"}));
        QVERIFY2(r->OpenSheet(QStringLiteral("데이터"), &error), qPrintable(error));
        // Counted over the used range B2 to I4, not from A1: row 0 is the title row, and column 0
        // is column B.
        QCOMPARE(r->RowCount(), 3);
        QCOMPARE(r->ColCount(), 8);
        QCOMPARE(Row(*r, 0), (QStringList{"Code", "Name", "Qty", "Price", "Day", "Sum", "Ok", "Stamp"}));
        QCOMPARE(Row(*r, 1), (QStringList{"R-1", "프린터 A", "3", "0.3", "2024-03-01", "0.9", "TRUE",
                                          "2024-03-01 14:30:00"}));
        // The cells never written, Name and everything after Price, come back as empty strings, so
        // the row keeps its full width.
        QCOMPARE(Row(*r, 2), (QStringList{"R-2", "", "1234567", "-2.5", "", "", "", ""}));
        // Changing the sheet on the same reader must replace the earlier table, including its row
        // count.
        QVERIFY2(r->OpenSheet(QStringLiteral("First"), &error), qPrintable(error));
        QCOMPARE(r->RowCount(), 1);
        QCOMPARE(r->Cell(0, 0), QStringLiteral("only"));
        QVERIFY(!r->OpenSheet(QStringLiteral("missing"), &error));
    }

    void xlsxInlineStrings()
    {
        // Written row by row (constant memory), every text is an inline string.
        const QString path = m_dir.filePath(QStringLiteral("inline.xlsx"));
        lxw_workbook_options options{};
        // In this mode a row is flushed once a later one is begun, so the cells have to be written
        // in row order.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        QVERIFY(wb);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
        worksheet_write_string(ws, 0, 0, "코드", nullptr);
        // The ampersand and angle brackets are escaped in the sheet's XML and must come back as
        // plain characters.
        worksheet_write_string(ws, 0, 1, "a & <b>", nullptr);
        worksheet_write_number(ws, 1, 0, 1e20, nullptr);
        worksheet_write_number(ws, 1, 1, 0.000125, nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        QString error;
        auto r = TSheetReader::Open(path, TSheetReader::TKind::Auto, 0, &error);
        QVERIFY2(r, qPrintable(error));
        QVERIFY2(r->OpenSheet(QStringLiteral("S"), &error), qPrintable(error));
        QCOMPARE(Row(*r, 0), (QStringList{"코드", "a & <b>"}));
        // Large and small numbers read as "%.15g" would print them: 1e20 gets an exponent, while
        // 0.000125 is still written out.
        QCOMPARE(Row(*r, 1), (QStringList{"1e+20", "0.000125"}));
    }

    void xlsFixture()
    {
        QString error;
        // The directory is a string literal set by the build and joined to the file name at
        // compile time. The checks below depend on the exact contents of that workbook.
        auto r = TSheetReader::Open(QStringLiteral(TOV_TEST_DATA_DIR "/import_sheet.xls"), TSheetReader::TKind::Auto, 1,
                                    &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->SheetNames(), (QStringList{"Customers", "Items"}));
        QVERIFY2(r->OpenSheet(QStringLiteral("Customers"), &error), qPrintable(error));
        QCOMPARE(r->RowCount(), 3);
        QCOMPARE(r->ColCount(), 5);
        QCOMPARE(Row(*r, 0), (QStringList{"Customer code", "Company name", "Phone", "Since", "Credit"}));
        QCOMPARE(Row(*r, 1), (QStringList{"C-001", "한국상사", "02-123-4567", "2024-03-01", "1500"}));
        // The empty phone number keeps its place, so the date stays in column 3.
        QCOMPARE(Row(*r, 2), (QStringList{"C-002", "Acme Ltd", "", "2023-12-31", "2.5"}));
    }

    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named xlsx") << "fake.xlsx" << QByteArray("Code,Name\n1,2\n");
        QTest::newRow("text named xls") << "fake.xls" << QByteArray("Code,Name\n1,2\n");
        // The length is given because the bytes contain zeros; without it the array would end
        // after five. What remains is the start of a zip entry header and nothing else.
        QTest::newRow("truncated zip") << "cut.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
    }
    void brokenFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QString error;
        // The kind is left to Auto, so a name ending in xlsx or xls must not be enough for a file
        // to open, and the refusal has to come with a message.
        QVERIFY(!TSheetReader::Open(WriteFile(name, bytes), TSheetReader::TKind::Auto, 0, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TSheetReader::Open(m_dir.filePath("none.csv"), TSheetReader::TKind::Auto, 0, &error));
    }
};

// Runs without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TstSheetReader)
#include "tst_sheetreader.moc"
