/*
 * Checks two services of My: writing a query into a CSV file or a workbook, and finding a text in
 * a grid. Each test gets a new environment with a database holding two items, T1 and T2. The
 * export tests set DM->ExcelOrCSV to choose the format, pass a prepared query to FBQueryToExcel
 * and read the resulting file back from the environment's home folder. The search tests fill a
 * grid, line up answers in a TMessageRecorder and compare the cell reached and the number of
 * messages. The clock and the default locale are fixed once for the whole run.
 */
#include "core/MyCode.h"
#include "core/Prompts.h"
#include "core/MyData.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "FirebirdLocks.h"
#include "platform/StringGrid.h"
#include "platform/ZipArchive.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QApplication>
#include <QTest>
#include <QTimer>


#include <functional>
#include <memory>

namespace {
// The date the fixed clock reports; the proposed file name BOM200709.CSV depends on it.
const QDate Today(2020, 7, 9);

// A missing file and an empty one both give an empty array, so tests that need to tell them apart
// check the content or QFile::exists.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed read gives an empty array and drops the error text; callers notice it through their
// content checks.
QByteArray ZipEntry(const QString& zipPath, const QString& name)
{
    QByteArray bytes;
    QString error;
    return TZip::ReadEntry(zipPath, name, &bytes, &error, 64 << 20) ? bytes : QByteArray();
}

// The T% filter keeps rows other than the test's own out, and the sort fixes T1 before T2. The
// column order decides the workbook cells: price in C, status in E.
const char* ItemQuery = "SELECT CODE, NAME, PURCHASEPRICE, SAFETYSTOCK, STATUS FROM ITEM WHERE CODE LIKE 'T%' ORDER BY CODE";
}

class TstExport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTestEnv> m_env;
    TDatabase& Db() { return DM->DBERP; }

    // Only prepares the statement. The tests never execute it, so running it is left to
    // FBQueryToExcel.
    QSqlQuery Query(const QString& sql)
    {
        QSqlQuery q = Db().NewQuery();
        q.prepare(sql);
        return q;
    }

    // The price is passed as text so that its decimals reach the database exactly, without a
    // detour through a double. STATUS is not given here, yet the tests expect 1 in it.
    void AddItem(const QString& code, const QString& name, const QString& price, double safety)
    {
        QVERIFY2(Db().Exec("INSERT INTO ITEM (CODE, NAME, UNIT, PURCHASEPRICE, SAFETYSTOCK) VALUES (:C, :N, 'EA', :P, :S)",
                           {{":C", code}, {":N", name}, {":P", price}, {":S", safety}}),
                 qPrintable(Db().LastError()));
    }

    // Row 0 becomes the fixed title row and no column is fixed, so the search may look in column
    // 0. At least one row is needed, since the first one sets the column count.
    static void FillGrid(TStringGrid& g, const QList<QStringList>& rows)
    {
        g.SetColCount(int(rows.first().size()));
        g.SetRowCount(int(rows.size()));
        g.SetFixedRows(1);
        g.SetFixedCols(0);
        for (int r = 0; r < rows.size(); ++r) g.SetRows(r, rows.at(r));
    }

private slots:
    void initTestCase()
    {
        UsePrivateFirebirdLocks();
        TMyCode::SetClock([] { return QDateTime(Today, QTime(9, 0)); });
        // Keeps number formatting through the default locale the same on every machine, with a
        // point as decimal sign.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanupTestCase() { TMyCode::SetClock(nullptr); }

    void init()
    {
        TTestEnv::TOptions options;
        options.schema = true;
        m_env = std::make_unique<TTestEnv>(options);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        QVERIFY(Db().Connected() || Db().Connect());
        My->LoadSharedMessages();
        // The name holds a comma, which CSV drops and a workbook keeps, and the price has trailing
        // zeros to be cut: 1234.5000 becomes 1234.5.
        AddItem("T1", QStringLiteral("펌프, 소형"), "1234.5000", 2.5);
        // One third has no finite decimal form, so it shows the rounding to six places: 0.333333.
        AddItem("T2", "Belt", "0.1250", 1.0 / 3.0);
    }
    void cleanup()
    {
        // The handler may refer to local variables of a test. Removing it here also covers a test
        // that left early on a failed check.
        TPrompts::SetFileHandler(nullptr);
        m_env.reset();
    }

    // ---- a query into a CSV file

    void csvHoldsEveryRowAsTheListWritesIt()
    {
        // 1 selects CSV and 0 a workbook. The export tests each set it themselves and do not rely
        // on an earlier one.
        DM->ExcelOrCSV = 1;
        const QString path = m_env->Home().File("items.csv");
        QSqlQuery q = Query(ItemQuery);
        TMessageRecorder rec;
        QVERIFY(My->FBQueryToExcel(q, path, false));
        QVERIFY(rec.texts.isEmpty());
        // No header line; every value followed by ","; a "," inside a value is
        // dropped so that the columns stay in place; exact amounts without
        // trailing zeros, quantities to six decimals.
        // A UTF-8 byte-order mark first, so that spreadsheet programs read the Korean text.
        QCOMPARE(ReadAll(path), QStringLiteral("\uFEFFT1,펌프 소형,1234.5,2.5,1,\r\n"
                                               "T2,Belt,0.125,0.333333,1,\r\n").toUtf8());
        // The export must leave the query finished, not open on its last row.
        QVERIFY(!q.isActive());
    }

    void csvReplacesAnEarlierFileOrAsksFirst_data()
    {
        QTest::addColumn<bool>("isSaveAs");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // The prepared answer is No, so a question asked by mistake would keep the old file and
        // fail the row.
        QTest::newRow("named file is replaced") << false << int(QMessageBox::No) << true;
        QTest::newRow("save-as, user agrees") << true << int(QMessageBox::Yes) << true;
        QTest::newRow("save-as, user refuses") << true << int(QMessageBox::No) << false;
    }
    void csvReplacesAnEarlierFileOrAsksFirst()
    {
        QFETCH(bool, isSaveAs);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        DM->ExcelOrCSV = 1;
        const QString path = m_env->Home().File("items.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Known content, so that a file left alone can be told from one written again.
        f.write("old");
        f.close();
        TMessageRecorder rec;
        rec.Answer(answer);
        QSqlQuery q = Query(ItemQuery);
        QCOMPARE(My->FBQueryToExcel(q, path, isSaveAs), replaced);
        QCOMPARE(ReadAll(path) != "old", replaced);
        // Only save-as asks, and it asks once whichever answer follows.
        QCOMPARE(rec.texts.size(), isSaveAs ? 1 : 0);
    }

    void withoutAFileNameTheUserChooses()
    {
        DM->ExcelOrCSV = 1;
        QString proposed;
        QString chosen = m_env->Home().File("chosen");   // no extension: CSV is added
        // Read by the handler through its reference capture: the first export is cancelled, the
        // second goes through with the same handler.
        bool cancel = true;
        TPrompts::SetFileHandler([&](TPrompts::TFileChoice kind, const QString&, const QString& folder,
                                    const QString& filter, QString& answer) {
            // A different kind of question, or a filter without CSV, also counts as cancelled. The
            // proposed name then stays empty and the check on it fails.
            if (kind != TPrompts::TFileChoice::SaveFile || !filter.contains("*.csv")) return false;
            proposed = folder;
            if (cancel) return false;
            answer = chosen;
            return true;
        });
        QSqlQuery q = Query(ItemQuery);
        QVERIFY(!My->FBQueryToExcel(q, QString(), false));   // cancelled: nothing written
        // The name carries the fixed date as two digits each for year, month and day: 2020-07-09
        // gives 200709.
        QCOMPARE(QFileInfo(proposed).fileName(), QString("BOM200709.CSV"));
        QVERIFY(!QFile::exists(chosen + ".CSV"));
        cancel = false;
        // The second export gets a newly prepared query of its own.
        QSqlQuery again = Query(ItemQuery);
        QVERIFY(My->FBQueryToExcel(again, QString(), false));
        // The three bytes are the UTF-8 byte-order mark. The hex escape ends before T because T is
        // no hex digit; a text starting with A to F would be swallowed by it.
        QVERIFY(ReadAll(chosen + ".CSV").startsWith("\xEF\xBB\xBFT1,"));
    }

    void aFileThatCannotBeWrittenIsTold()
    {
        DM->ExcelOrCSV = 1;
        TMessageRecorder rec;
        QSqlQuery q = Query(ItemQuery);
        QString error;
        // The folder does not exist, so the file cannot be created. The reason must come back
        // through the pointer and also appear in the one message shown.
        QVERIFY(!My->FBQueryToExcel(q, m_env->Home().File("no/such/folder/x.csv"), false, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY(rec.texts.first().contains(error));
    }

    // ---- a query into a workbook

    void workbookHasLabelsAndNumbers()
    {
        DM->ExcelOrCSV = 0;
        const QString path = m_env->Home().File("items.xlsx");
        QSqlQuery q = Query(ItemQuery);
        QVERIFY(My->FBQueryToExcel(q, path, false));
        // A workbook is a zip archive: numbers stand in the sheet itself, while these texts are
        // looked for in the shared strings.
        const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
        const QByteArray strings = ZipEntry(path, "xl/sharedStrings.xml");
        QVERIFY(!sheet.isEmpty());
        // Row 1 the column labels of the item table, then the rows.
        QVERIFY(strings.contains(My->GetDispFieldLabel("PARTLIST", "NAME").toUtf8()));
        QVERIFY(strings.contains(QStringLiteral("펌프, 소형").toUtf8()));   // a workbook keeps the comma
        // Row 1 holds the labels, so C2 is the price of T1 and E3 the status of T2. The match is
        // on exact markup; a style attribute on the cell would break it.
        QVERIFY(sheet.contains("<c r=\"C2\"><v>1234.5</v></c>"));
        QVERIFY(sheet.contains("<c r=\"E3\"><v>1</v></c>"));
    }

    void workbookColumnsGoBeyondZ_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<QString>("lastCell");
        QTest::newRow("26 fields end in Z") << 26 << "Z2";
        QTest::newRow("27 fields end in AA") << 27 << "AA2";
    }
    void workbookColumnsGoBeyondZ()
    {
        QFETCH(int, fields);
        QFETCH(QString, lastCell);
        QStringList columns;
        // Field i selects the number i, as in "1 AS F1, 2 AS F2", so the last cell must hold the
        // field count itself.
        for (int i = 1; i <= fields; ++i) columns << QString("%1 AS F%1").arg(i);
        DM->ExcelOrCSV = 0;
        const QString path = m_env->Home().File("wide.xlsx");
        // RDB$DATABASE has exactly one row in Firebird, so the data lies in row 2 alone, below the
        // labels.
        QSqlQuery q = Query("SELECT " + columns.join(", ") + " FROM RDB$DATABASE");
        QVERIFY(My->FBQueryToExcel(q, path, false));
        const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
        QVERIFY(sheet.contains(QString("<c r=\"%1\"><v>%2</v></c>").arg(lastCell).arg(fields).toUtf8()));
        // The column after the last must be absent: AA2 for 26 fields, AB2 for 27.
        QVERIFY(!sheet.contains(QString("r=\"%1\"").arg(fields == 26 ? "AA2" : "AB2").toUtf8()));
    }

    // ---- finding a text in a list

    void searchFindsColumnByColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers");   // to each "is this it?"
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // Counts questions and the closing message together: two hits both answered No make 2 + 1
        // = 3.
        QTest::addColumn<int>("boxes");
        QTest::newRow("column 0 row 5 comes before column 1 row 1")
            << "pump" << QList<int>{QMessageBox::Yes} << true << 0 << 5 << 1;
        // After No at column 0, row 5 the search goes on to the top of column 1 and stops at
        // "Small PUMP" in row 1.
        QTest::newRow("No looks further") << "pump" << QList<int>{QMessageBox::No, QMessageBox::Yes} << true << 1 << 1 << 2;
        QTest::newRow("nothing more: told so") << "pump" << QList<int>{QMessageBox::No, QMessageBox::No} << false << 1 << 1 << 3;
        // With no hit there is no question, only the closing message, hence one box and no
        // answers.
        QTest::newRow("not there") << "valve" << QList<int>{} << false << -1 << -1 << 1;
        QTest::newRow("the title row is not searched") << "Name" << QList<int>{} << false << -1 << -1 << 1;
    }
    void searchFindsColumnByColumn()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(bool, found);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, boxes);
        TStringGrid g;
        // The hits are in capitals while the search text is "pump", so the match must ignore case.
        FillGrid(g, {{"Code", "Name"},
                     {"A1", "Small PUMP"},
                     {"A2", "Belt"},
                     {"A3", "Belt"},
                     {"A4", "Filter"},
                     {"PUMP-5", "Motor"}});
        TMessageRecorder rec;
        for (int a : answers) rec.Answer(a);
        QCOMPARE(My->SearchToGrid(&g, text, false), found);
        QCOMPARE(rec.texts.size(), boxes);
        // The cell is compared only after a hit was accepted; the col and row values of the other
        // rows are not used.
        if (found) {
            QCOMPARE(g.Col(), col);
            QCOMPARE(g.Row(), row);
        } else {
            QCOMPARE(rec.texts.last(), My->msgs[17]);
        }
    }

    void escapeEndsTheSearch()
    {
        TStringGrid g;
        FillGrid(g, {{"Code", "Name"}, {"A1", "pump"}, {"A2", "pump"}, {"A3", "pump"}});
        // The real question box: Escape on the first hit ends the search there,
        // with no further question and no "end of search" message.
        int boxes = 0;
        // A named std::function, because the lambda has to schedule itself again.
        std::function<void()> escape;
        escape = [&] {
            QWidget* box = QApplication::activeModalWidget();
            // The box may not be open yet when the timer fires, so it looks again every 10 ms.
            if (!box) {
                QTimer::singleShot(10, escape);
                return;
            }
            ++boxes;
            QTest::keyClick(box, Qt::Key_Escape);
        };
        // Has to be set before the search: the modal box blocks the call below, and the timer
        // fires from the box's own event loop.
        QTimer::singleShot(10, escape);
        QVERIFY(!My->SearchToGrid(&g, "pump", false));
        QCOMPARE(boxes, 1);
        // The grid stays on the hit where the search was ended, although the result is false.
        QCOMPARE(g.Row(), 1);
        QCOMPARE(g.Col(), 1);
        // Through the seam: Cancel is what Escape answers.
        TMessageRecorder rec;
        // The search begins again at the top, not after the current cell: No passes row 1, Cancel
        // stops at row 2, and no closing message follows the two questions.
        rec.Answer(QMessageBox::No);
        rec.Answer(QMessageBox::Cancel);
        QVERIFY(!My->SearchToGrid(&g, "pump", false));
        QCOMPARE(rec.texts.size(), 2);
        QCOMPARE(g.Row(), 2);
    }

    void searchWithoutMessages()
    {
        TStringGrid g;
        FillGrid(g, {{"Code", "Name"}, {"A1", "pump"}});
        TMessageRecorder rec;
        // With true as the last argument the first hit is taken without asking, and a failed
        // search ends without the closing message.
        QVERIFY(My->SearchToGrid(&g, "PUMP", true));
        QCOMPARE(g.Col(), 1);
        QVERIFY(!My->SearchToGrid(&g, "valve", true));
        // An empty text is refused silently, even with messages allowed.
        QVERIFY(!My->SearchToGrid(&g, "", false));
        QVERIFY(rec.texts.isEmpty());
    }
};

QTEST_MAIN(TstExport)
#include "tst_export.moc"
