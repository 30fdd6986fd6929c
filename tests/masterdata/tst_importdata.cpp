/*
 * Drives the spreadsheet import from end to end against a database and checks the rows it leaves
 * behind. Tests take one of two routes: Job builds a TImportJob by hand for TImportData::Save, or
 * a TFormImportData is prepared, given a file, mapped and told to import. On the window route the
 * order matters, since the field list must exist before a file's titles can be matched to it. The
 * tests share the globals DM and My, a fixed clock and a message handler, which init sets up.
 * Expected counts therefore rest on the seed rows of init as well as on the rows a test imports.
 */
#include "support/MainSql.h"
#include "support/TestEnv.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/ImportDataSave.h"
#include "masterdata/UnitImportData.h"
#include "platform/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

#include <memory>

using namespace TMainSql;

// The import of customers, items, receipts with their serial numbers,
// installations and maintenance records: the field list, the mapping, the
// code tools and every save mode on the program's schema.
class TstImportData : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function, and once more for each data
    // row, so receiptStops gets a fresh setup three times.
    void init();
    void cleanup();

    void fieldList();
    void mappingByTitleInAnyCase();
    void mappingByHandAndClose();
    void legacyWorkbookSheets();
    void customersFromAKoreanCsv();
    void itemsTakeKindsAndDefaultUnit();
    void receiptsWithSerials();
    void receiptsFromXlsx();
    void serialsAsTheSerialServiceWritesThem();
    // Qt Test pairs this slot with receiptStops by the _data suffix; renaming one without the
    // other breaks the link.
    void receiptStops_data();
    void receiptStops();
    void badRowRollsBackEverything();
    void installations();
    void maintenanceRecords();
    void generatedCodes();
    void receiptCodesByGroup();
    void lookupByName();

private:
    TDatabase& Db() { return DM->DBERP; }
    // The condition is joined on as SQL text without the word WHERE, so callers quote their own
    // literals. An empty condition counts the whole table, seed rows included.
    int Count(const QString& table, const QString& where = QString())
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where))
            .toInt();
    }
    // Writes the bytes unchanged, so a test decides the encoding itself. The QFile closes as it
    // goes out of scope, which puts the content on disk before the caller opens the path. The file
    // lives in m_dir and goes away with it in cleanup.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Deletes before inserting, so a second call for the same rule replaces the first;
    // generatedCodes relies on this to turn autoInput from 1 to 0. The digits set the width of the
    // number: "CU" with 3 gives codes like CU005.
    void SetRule(int rule, const QString& pre, int digits, int autoInput = 1)
    {
        Sql(QStringLiteral("DELETE FROM CODESET WHERE CODENAME = :C"), {{":C", rule}});
        Sql(QStringLiteral("INSERT INTO CODESET (CODENAME, DIGITCODE, PRESTRING, POSTSTRING, AUTOINPUT) "
                           "VALUES (:C, :D, :PRE, '', :A)"),
            {{":C", rule}, {":D", digits}, {":PRE", pre}, {":A", autoInput}});
    }
    // A job of the mode on the table's fields, each field named in map fed by
    // the grid column given (column 0 is the check column).
    TImportJob Job(int mode, const QString& table, const QStringList& excluding, const QHash<QString, int>& map,
                   const std::vector<QStringList>& rows)
    {
        TImportJob job;
        job.isSaveMode = mode;
        job.WorkTable = table;
        QString e;
        if (!TImportData::LoadFields(table, table, mode, excluding, &job.Fields, &job.isWriterField, &e))
            qWarning("%s", qPrintable(e));
        // A FieldCols of -1 marks a field that no column feeds, which is what the tests on missing
        // columns depend on.
        for (TColFields& f : job.Fields) f.FieldCols = map.value(f.sFields, -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The empty string in front stands for the check column, so the first value of a test
            // row is column 1, matching the numbers used in map.
            job.Rows.push_back(QStringList{QString()} + rows[i]);
            // Numbering starts at 2 because rows 0 and 1 of the grid hold field labels and file
            // titles. An error in the third test row is thus reported as "Row 4".
            job.RowNumbers.push_back(int(i) + 2);
        }
        job.Titles = QStringList{QString()};
        // A QHash has no fixed order, so column 4 may come up before column 1; the list is padded
        // up to the index needed before the title is set.
        for (auto it = map.begin(); it != map.end(); ++it) {
            while (job.Titles.size() <= it.value()) job.Titles << QString();
            job.Titles[it.value()] = it.key();
        }
        return job;
    }
    // A text that is still a key of the language file (capitals, digits, "_").
    static bool RawKey(const QString& text)
    {
        // Labels that are ordinary words in capitals match as well, so a match is a hint and not
        // proof; fieldList has to exempt FAX for that reason.
        static const QRegularExpression key(QStringLiteral("^[A-Z0-9_]+$"));
        return key.match(text).hasMatch();
    }
    // Used for both the hand-built jobs and the window, so both routes see the same receipt
    // fields. Leaving WRITER out only keeps it from being mapped: LoadFields still reports the
    // column through its writer flag.
    static QStringList WarehouseExcluded() { return {"WRDATE", "WRITER", "MEMO"}; }

    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Texts passed to the message handler since init, in order. Tests compare its size, so an
    // unexpected message makes them fail too.
    QStringList m_messages;
};

// Builds the state each test starts from. If the environment check fails, Qt Test skips the test
// function instead of running it on a half-made setup.
void TstImportData::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    // Has to come first: the seed statements below need the schema it creates.
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    m_dir = std::make_unique<QTemporaryDir>();
    // These values turn up in imported rows where the file gives none: EA as an item's UNIT, KRW
    // as the CURRENCY of a charge, and the user as STAFFNAME, WRITER and DEPTCODE.
    My->DefaultUnit = QStringLiteral("EA");
    My->DefaultCurr = QStringLiteral("KRW");
    My->curUserID = QStringLiteral("tester");
    m_messages.clear();
    // The handler answers in place of a user and keeps the text. It captures this, so cleanup must
    // take it out again.
    TMessages::SetHandler([this](TMsgKind, const QString& text) {
        m_messages << text;
        return 0x00000400;   // OK
    });
    // Fixes "today" at 2024-05-06. The tests expect that day wherever an import has to fill in a
    // date, such as SALEDATE or OCCURDATE.
    TMyCode::SetClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)); });
    // The code V1 and the name are both used in import rows, to show that a customer can be given
    // either way.
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('V1', 101, '대한공급', 1, 'seed')");
    // Type 50 is the value the equipment window is prepared with in fieldList. Item counts that
    // should leave this row out filter on codes starting with I.
    Sql("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT) VALUES ('EQ-1', 50, 'Printer', 'EA')");
    Sql("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W2', 1, 'Second store')");
}

// Removes the handler and the clock through their static setters, as they are not members that end
// with the test; the handler would otherwise still point at this object.
void TstImportData::cleanup()
{
    TMessages::SetHandler(nullptr);
    TMyCode::SetClock(nullptr);
    m_env.reset();
    m_dir.reset();
}

// Checks which columns may be mapped, their value kinds and the labels shown for them, first
// through LoadFields and then through the window for each caller's list.
void TstImportData::fieldList()
{
    std::vector<TColFields> fields;
    bool writer = false;
    QString e;
    QVERIFY2(TImportData::LoadFields("WAREHOUSE", "WAREHOUSE", Import_Warehouse, WarehouseExcluded(), &fields, &writer, &e),
             qPrintable(e));
    QStringList names;
    // The order is part of the check, because fields are picked by position below and in other
    // tests. SERIALNO and REMARK must be offered for WAREHOUSE in receipt mode although the import
    // stores both in SERIALINFO.
    for (const TColFields& f : fields) names << f.sFields;
    QCOMPARE(names, (QStringList{"CODE", "DDAY", "WHDATE", "WHTYPE", "STAFFNAME", "CUSTOMERCODE", "LOCATIONCODE",
                                 "ITEMCODE", "QTY", "PRICE", "TAX", "KEYWORD", "SERIALNO", "REMARK"}));
    QVERIFY(writer);
    QCOMPARE(fields[1].sFieldType, 6);    // DDAY
    QCOMPARE(fields[3].sFieldType, 5);    // WHTYPE
    QCOMPARE(fields[8].sFieldType, 2);    // QTY, double precision
    QCOMPARE(fields[9].sFieldType, 2);    // PRICE, decimal
    // The label may differ from the column: ITEMCODE is shown under the key for an equipment code,
    // so messages and titles cannot be assumed to use column names.
    QCOMPARE(fields[7].sDisplay, QStringLiteral("EQUIPMENTCODE"));
    // Binary columns never take a cell: a cell could name any file to read in.
    QCOMPARE(TImportData::ValueKind(261, 0, 0), 4);
    QCOMPARE(TImportData::ValueKind(261, 1, 0), 3);
    Sql("CREATE TABLE IMPORTPIC (CODE VARCHAR(30) NOT NULL, PICTURE BLOB SUB_TYPE 0, NOTE BLOB SUB_TYPE 1)");
    // Reuses the vector and the flag of the first load on purpose. Two fields out of three columns
    // show that PICTURE is dropped and that the old list is replaced, and the flag must fall back
    // from true to false as this table has no WRITER.
    QVERIFY(TImportData::LoadFields("IMPORTPIC", "IMPORTPIC", Import_Table, {}, &fields, &writer, &e));
    QCOMPARE(int(fields.size()), 2);
    QCOMPARE(fields[1].sFields, QStringLiteral("NOTE"));
    QVERIFY(!writer);

    // Equipment: CODE and NAME carry the equipment keys, rows live in ITEM.
    TFormImportData form;
    // EQUIPMENT is a caller's name for rows of type 50; the next check shows that the window works
    // on ITEM instead.
    QVERIFY(form.PrepareImportExcel({"EQUIPMENT"}, "TYPE", "50", {"CODE", "NAME"}, {"TYPE", "UNIT", "STATUS"}, ""));
    QCOMPARE(form.WorkTable, QStringLiteral("ITEM"));
    QCOMPARE(form.Fields()[0].sDisplay, My->GetDispFieldLabel("EXTRAFIELD", "EQUIPMENTCODE"));
    QVERIFY(form.EditRequiredItems->text().contains("[" + form.Fields()[0].sDisplay + "]"));
    // The form is never shown, so isVisible would be false for each button. isVisibleTo asks
    // whether the button would appear if the form did.
    QVERIFY(form.RBtnItemCode->isVisibleTo(&form));
    QVERIFY(!form.RBtnCustomerCode->isVisibleTo(&form));

    // Every field of every caller's list shows a label (in the languages whose
    // labels never equal the column names).
    QStringList raw;
    for (int language = 1; language < 4; ++language) {
        My->InitVarAsLanguage(language);
        const QList<QPair<QStringList, QStringList>> callers{
            {{"CUSTOMER"}, {"COMPTYPE", "STATUS", "WRITER"}},
            {{"EQUIPMENT"}, {"TYPE", "SAFETYSTOCK", "CSMINSOUNIT", "UNIT", "VOLUME", "VOLUMEUNIT", "WEIGHT", "WEIGHTUNIT",
                             "LEADTIME", "PURCHASECURR", "PRICECURR", "STATUS"}},
            {{"ITEM"}, {"TYPE", "CSMINSOUNIT", "UNIT", "VOLUME", "VOLUMEUNIT", "WEIGHT", "WEIGHTUNIT", "PURCHASECURR",
                        "PRICECURR", "STATUS"}},
            {{"WAREHOUSE", "SERIALINFO"}, WarehouseExcluded()},
            {{"INSTALLINF", "SERIALINFO"}, {"CURSTATUS", "INSSTATUS", "WRDATE", "WRITER", "MEMO"}},
            {{"MAINTENANCE", "SERIALINFO"}, {"WRDATE", "WRITER", "MEMO"}}};
        for (const auto& c : callers) {
            TFormImportData f;
            // Lists with two tables go through the receipt-style preparation, those with one table
            // through the plain one.
            const bool ok = c.first.size() == 1 ? f.PrepareImportExcel(c.first, "", "", {}, c.second, "")
                                                : f.PrepareWarehouseImport(c.first, {}, c.second, "");
            QVERIFY(ok);
            // Failures are gathered as language:table.field and checked once after the loops, so a
            // single run names each missing label instead of stopping at the first.
            for (const TColFields& field : f.Fields())
                if ((RawKey(field.sDisplay) && field.sFields != QLatin1String("FAX")) || field.sDisplay.isEmpty())
                    raw << QStringLiteral("%1:%2.%3").arg(language).arg(c.first.first(), field.sFields);
        }
    }
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(' ')));
    // The loop above leaves language 3 in force, so the texts of the code tools below are checked
    // in that language.
    My->LoadSharedMessages();
    TFormImportData tools;
    QVERIFY(tools.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {}, WarehouseExcluded(), ""));
    for (QRadioButton* option : {tools.RBtnCustomerCode, tools.RBtnItemCode, tools.RBtnGenerateCode}) {
        option->setChecked(true);
        // Entry 0 is the prompt of each list. Four capitals in a row are taken as a sign of a key
        // that was not replaced by a text.
        for (QComboBox* list : {tools.EditFindSrc, tools.EditFindObj})
            QVERIFY2(!QRegularExpression("[A-Z]{4,}").match(list->itemText(0)).hasMatch(), qPrintable(list->itemText(0)));
    }
    QVERIFY(!tools.MemoHelp->toPlainText().startsWith("Cell Select"));
    My->InitVarAsLanguage(1);
}

// Checks how titles are matched to labels when a file opens, and that closing or a failed opening
// leaves nothing of an earlier file behind.
void TstImportData::mappingByTitleInAnyCase()
{
    TFormImportData form;
    QVERIFY(form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {"CODE", "NAME"}, {"COMPTYPE", "STATUS", "WRITER"}, ""));
    const QString codeLabel = form.Fields()[0].sDisplay;
    const QString nameLabel = form.Fields()[3].sDisplay;   // CODE, GROUP1, GROUP2, NAME
    QCOMPARE(form.Fields()[3].sFields, QStringLiteral("NAME"));
    // Column 1 has the code label in capitals, column 2 the name label in small letters, column 3
    // matches nothing and column 4 has the name label as it is. Grid columns count from 1, as
    // column 0 holds the checks.
    const QString csv = codeLabel.toUpper() + "," + nameLabel.toLower() + ",Unknown," + nameLabel + "\nC1,First,x,Second\n";
    form.ChkopenCSVFile->setChecked(true);
    QVERIFY(form.OpenFile(WriteFile("map.csv", csv.toUtf8())));
    QCOMPARE(form.Fields()[0].FieldCols, 1);
    QCOMPARE(form.Fields()[3].FieldCols, 4);   // of two columns titled alike the later one feeds the field
    // Column 2 keeps the name label in row 0 although the field now points to column 4, so row 0
    // alone does not tell which column feeds a field.
    QCOMPARE(form.GridOpenExcel->Cells(2, 0), nameLabel);
    QCOMPARE(form.GridOpenExcel->Cells(3, 0), My->msgs[TSharedMsg::NoSelect]);
    QVERIFY(form.BtnImport->isEnabled());
    // One row of labels, one of titles and one of data; the five columns are the four of the file
    // and the check column.
    QCOMPARE(form.GridOpenExcel->RowCount(), 3);
    QCOMPARE(form.GridOpenExcel->ColCount(), 5);

    // A file without those titles maps nothing: the earlier mapping is gone.
    form.BtnFileClose->click();
    QVERIFY(!form.BtnImport->isEnabled());
    QVERIFY(form.OpenFile(WriteFile("other.csv", "a,b\n1,2\n")));
    for (const TColFields& f : form.Fields()) QCOMPARE(f.FieldCols, -1);

    // A file of one line: titles and one empty data row.
    form.BtnFileClose->click();
    QVERIFY(form.OpenFile(WriteFile("one.csv", "x\n")));
    // The grid keeps an empty third row even without data, so RowCount minus 2 would give 1 here;
    // DataRowCount is the figure that says 0.
    QCOMPARE(form.GridOpenExcel->RowCount(), 3);
    QCOMPARE(form.DataRowCount(), 0);
    QCOMPARE(form.StatusBar1->findChild<QLabel*>("StatusPanel0")->text(), QStringLiteral("Rows : 0"));

    // A broken workbook is refused with a message; nothing is read.
    form.BtnFileClose->click();
    // With the box cleared the file is read as a workbook and not as text.
    form.ChkopenCSVFile->setChecked(false);
    QVERIFY(!form.OpenFile(WriteFile("broken.xlsx", "not a workbook")));
    // The list has not been cleared since init, so one message also proves that the three openings
    // before this were silent.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!form.isOpenFile);
    QVERIFY(!form.BtnImport->isEnabled());
    QVERIFY(form.BtnFileOpen->isEnabled());
}

// Follows the mapping a user makes by clicking a title and picking a field, then imports a single
// checked row.
void TstImportData::mappingByHandAndClose()
{
    TFormImportData form;
    QVERIFY(form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {}, {"COMPTYPE", "STATUS", "WRITER"}, ""));
    form.ChkopenCSVFile->setChecked(true);
    // The titles k and n match no label, so nothing is mapped on opening.
    QVERIFY(form.OpenFile(WriteFile("hand.csv", "k,n\nC7,Seven\n,Blank\n")));
    // Arguments are column, then row; row 1 is the title row. The click stores the column in
    // WorkCol, and the picks that follow apply to it until another title is clicked.
    form.GridFixedCellClick(1, 1);
    QVERIFY(form.EditSetField->isVisibleTo(&form));
    QCOMPARE(form.WorkCol, 1);
    // The choice is the field's position plus one, because entry 0 means no field.
    form.EditSetFieldSelect(1);   // CODE
    form.GridFixedCellClick(2, 1);
    form.EditSetFieldSelect(4);   // NAME
    QCOMPARE(form.Fields()[0].FieldCols, 1);
    QCOMPARE(form.Fields()[3].FieldCols, 2);
    // Column 1 feeds GROUP1 as well; not selecting releases only the first field it feeds.
    form.GridFixedCellClick(1, 1);
    // Column 1 now feeds both CODE and GROUP1. Entry 0 then frees CODE, the first in field order,
    // and the later pick of entry 1 gives it back, which is why C7 is expected in both columns
    // after the import.
    form.EditSetFieldSelect(2);
    form.EditSetFieldSelect(0);
    QCOMPARE(form.Fields()[0].FieldCols, -1);
    QCOMPARE(form.Fields()[1].FieldCols, 1);
    form.EditSetFieldSelect(1);

    // Checks: a click on column 0 of a data row, then the import of that row only.
    form.GridFixedCellClick(0, 2);
    QCOMPARE(form.GridOpenExcel->Cells(0, 2), QStringLiteral("V"));
    QVERIFY(form.ImportData());
    QVERIFY(form.isInsertData);
    QCOMPARE(Count("CUSTOMER", "CODE = 'C7' AND NAME = 'Seven' AND GROUP1 = 'C7'"), 1);
    // V1 and C7. The row named Blank is not checked and has no code, so it adds nothing.
    QCOMPARE(Count("CUSTOMER", "CODE <> '0'"), 2);
}

// Reads an old binary workbook with two sheets, imports the first and then switches to the second.
void TstImportData::legacyWorkbookSheets()
{
    // The titles in the workbook are the labels of language 0, for example "Customer code", so
    // they match only while that language is active.
    My->InitVarAsLanguage(0);
    TFormImportData form;
    QVERIFY(form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {}, {"COMPTYPE", "STATUS", "WRITER"}, ""));
    QVERIFY(form.OpenFile(QStringLiteral(TOV_TEST_DATA_DIR "/import_sheet.xls")));
    QCOMPARE(form.EditSelSheet->count(), 2);
    QCOMPARE(form.EditSelSheet->currentText(), QStringLiteral("Customers"));
    // The table starts at B2 of the sheet: the grid holds it from its first cell.
    QCOMPARE(form.GridOpenExcel->Rows(2).mid(1), (QStringList{"C-001", "한국상사", "02-123-4567", "2024-03-01", "1500"}));
    QCOMPARE(form.Fields()[0].FieldCols, 1);   // "Customer code"
    // No row is checked here, and the import then goes ahead without a selection, unlike in
    // mappingByHandAndClose.
    QVERIFY(form.ImportData());
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C-001'").toString(), QStringLiteral("한국상사"));
    // Another sheet is read when it is chosen; the mapping of the first is gone.
    form.EditSelSheet->setCurrentIndex(1);
    QCOMPARE(form.GridOpenExcel->Cells(1, 1), QStringLiteral("Item code"));
    QCOMPARE(form.GridOpenExcel->Cells(1, 2), QStringLiteral("I-1"));
    for (const TColFields& f : form.Fields()) QCOMPARE(f.FieldCols, -1);
    My->InitVarAsLanguage(1);
}

// Checks the decoding of CP949 text, quoted commas, rows without a code and the values an import
// adds by itself.
void TstImportData::customersFromAKoreanCsv()
{
    // Saved by a Korean spreadsheet program: CP949, no byte-order mark.
    // CODE,NAME,PHONE / 0,우리회사,02-1 / C1,한국상사,02-2 /   ,빈코드, / C2,"서울, 지점",02-3
    const QByteArray bytes("CODE,NAME,PHONE\x0A" "0,\xBF\xEC\xB8\xAE\xC8\xB8\xBB\xE7,02-1\x0A" "C1,\xC7\xD1\xB1\xB9\xBB\xF3\xBB\xE7,02-2\x0A  ,\xBA\xF3\xC4\xDA\xB5\xE5,\x0A" "C2,\"\xBC\xAD\xBF\xEF, \xC1\xF6\xC1\xA1\",02-3\x0A");
    QVERIFY(!bytes.isEmpty());
    My->useLanguage = 1;
    const QString path = WriteFile("k.csv", bytes);
    // The second pass uses a new form on the same file, so it has to find the stored customers by
    // code and update them.
    for (int pass = 0; pass < 2; ++pass) {
        TFormImportData form;
        QVERIFY(form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {}, {"COMPTYPE", "STATUS", "WRITER"}, ""));
        form.ChkopenCSVFile->setChecked(true);
        QVERIFY(form.OpenFile(path));
        // Titles as column names: map by hand.
        for (int c = 1; c <= 3; ++c) {
            // The click picks the column and the loop finds the field by its column name, since
            // its place in the list is not the file's order: CODE is entry 1, NAME entry 4.
            form.GridFixedCellClick(c, 1);
            const QString field = QStringList{"CODE", "NAME", "PHONE"}.at(c - 1);
            for (size_t i = 0; i < form.Fields().size(); ++i)
                if (form.Fields()[i].sFields == field) form.EditSetFieldSelect(int(i) + 1);
        }
        QVERIFY2(form.ImportData(), qPrintable(m_messages.join('\n')));
    }
    // V1 and the three with codes (the own company "0" among them); imported twice, stored once.
    QCOMPARE(Count("CUSTOMER"), 4);
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C1'").toString(), QStringLiteral("한국상사"));
    // The quotes keep the comma inside one cell; split at it, the name would end early and the
    // phone would move one column on.
    QCOMPARE(Value("SELECT NAME FROM CUSTOMER WHERE CODE = 'C2'").toString(), QStringLiteral("서울, 지점"));
    QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = 'C1'").toInt(), 102);
    // Code "0" does not take the default type 102 given to the window; the import stores 30 for
    // it.
    QCOMPARE(Value("SELECT COMPTYPE FROM CUSTOMER WHERE CODE = '0'").toInt(), 30);
    // STATUS and WRITER are excluded from the mapping, yet the import fills them: 1 and the
    // current user.
    QCOMPARE(Value("SELECT STATUS FROM CUSTOMER WHERE CODE = 'C1'").toInt(), 1);
    QCOMPARE(Value("SELECT WRITER FROM CUSTOMER WHERE CODE = 'C1'").toString(), QStringLiteral("tester"));
}

// Checks the conversion of loose cell texts and the defaults for columns that cannot be mapped.
void TstImportData::itemsTakeKindsAndDefaultUnit()
{
    const QStringList excluded{"TYPE", "CSMINSOUNIT", "UNIT", "VOLUME", "VOLUMEUNIT", "WEIGHT", "WEIGHTUNIT",
                               "PURCHASECURR", "PRICECURR", "STATUS"};
    // Whole-number cells accept words: "true" becomes 1, "FALSE" 0, "7" stays 7 and an unreadable
    // "x" becomes 0. In PRICE the comma is a thousands separator, so "1,234.5" is 1234.5. None of
    // these texts stops the import.
    TImportJob job = Job(Import_Table, "ITEM", excluded, {{"CODE", 1}, {"NAME", 2}, {"LEADTIME", 3}, {"PRICE", 4}},
                         {{"I1", "One", "true", "1,234.5"}, {"I2", "Two", "FALSE", "x"}, {"I3", "Three", "7", ""},
                          {"I4", "Four", "x", "-2"}});
    job.DefaultType = "TYPE";
    job.DefaultValue = "1";
    const TImportResult r = TImportData::Save(job);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.written, 4);
    QCOMPARE(Value("SELECT LIST(LEADTIME, ',') FROM (SELECT LEADTIME FROM ITEM WHERE CODE STARTING 'I' ORDER BY CODE)").toString(),
             QStringLiteral("1,0,7,0"));
    QCOMPARE(Value("SELECT PRICE FROM ITEM WHERE CODE = 'I1'").toString().toDouble(), 1234.5);
    // TYPE comes from DefaultType and DefaultValue of the job, UNIT from My->DefaultUnit.
    QCOMPARE(Count("ITEM", "CODE STARTING 'I' AND TYPE = 1 AND UNIT = 'EA'"), 4);

    // The key column unmapped: nothing is written and the message says why.
    TImportJob noKey = Job(Import_Table, "ITEM", excluded, {{"NAME", 1}}, {{"x"}});
    const TImportResult f = TImportData::Save(noKey);
    QVERIFY(!f.ok);
    QCOMPARE(f.error, QStringLiteral("No selected CODE!!!"));
}

// Checks how rows sharing a receipt code are merged into one receipt with several serial numbers,
// and what stock and charges follow.
void TstImportData::receiptsWithSerials()
{
    // Columns: 1 code, 2 customer (code or name), 3 item, 4 serial, 5 price, 6 type, 7 location, 8 remark, 9 day.
    const QHash<QString, int> map{{"CODE", 1},  {"CUSTOMERCODE", 2}, {"ITEMCODE", 3}, {"SERIALNO", 4}, {"PRICE", 5},
                                  {"WHTYPE", 6}, {"LOCATIONCODE", 7}, {"REMARK", 8},  {"DDAY", 9}};
    // R1 spans four rows that are not adjacent, so grouping goes by code and not by neighbouring
    // rows. The later R1 rows leave customer and item empty and take those of the receipt. The row
    // without a code and R3, which names no item, are passed over without an error.
    const std::vector<QStringList> rows{
        {"R1", "대한공급", "EQ-1", "s1", "100", "0", "nowhere", "first", "2024-04-01"},
        {"R2", "V1", "EQ-1", "S9", "70", "1", "Second store", "", "2024-04-02"},
        {"R1", "", "", "S2", "100", "", "", "", ""},
        {"", "V1", "EQ-1", "S8", "5", "", "", "", ""},
        {"R1", "", "", "S3", "50", "", "", "", ""},
        {"R1", "", "", "", "0", "", "", "", ""},
        {"R3", "V1", "", "S7", "10", "", "", "", ""},
    };
    // Importing the same rows again must report the same figures and add nothing, so the counts
    // after the loop hold for one pass as well as for two.
    for (int pass = 0; pass < 2; ++pass) {
        const TImportResult r = TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, rows));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.written, 2);
        // S1, S2 and S3 of R1 and S9 of R2; the R1 row without a serial number is not counted
        // here, though it does count in QTY.
        QCOMPARE(r.serials, 4);
    }
    QCOMPARE(Count("WAREHOUSE"), 2);
    // A row without a serial number still counts as a unit.
    QCOMPARE(Value("SELECT QTY FROM WAREHOUSE WHERE CODE = 'R1'").toDouble(), 4.0);
    // The price of a receipt is the sum over its rows: 100 + 100 + 50 + 0.
    QCOMPARE(Value("SELECT PRICE FROM WAREHOUSE WHERE CODE = 'R1'").toString().toDouble(), 250.0);
    QCOMPARE(Value("SELECT CUSTOMERCODE FROM WAREHOUSE WHERE CODE = 'R1'").toString(), QStringLiteral("V1"));
    // An unknown location falls back to "0" without a message, while an unknown customer stops the
    // import, as badRowRollsBackEverything shows.
    QCOMPARE(Value("SELECT LOCATIONCODE FROM WAREHOUSE WHERE CODE = 'R1'").toString(), QStringLiteral("0"));
    QCOMPARE(Value("SELECT LOCATIONCODE FROM WAREHOUSE WHERE CODE = 'R2'").toString(), QStringLiteral("W2"));
    QCOMPARE(Value("SELECT STAFFNAME FROM WAREHOUSE WHERE CODE = 'R1'").toString(), QStringLiteral("tester"));
    QCOMPARE(Value("SELECT DDAY FROM WAREHOUSE WHERE CODE = 'R1'").toDate(), QDate(2024, 4, 1));
    QCOMPARE(Count("SERIALJOIN", "BCCODE = 'WH_R1'"), 3);
    // The file has "s1" and the table is asked for "S1": serial numbers are stored in capitals.
    QCOMPARE(Count("SERIALINFO", "SERIALNO IN ('S1', 'S2', 'S3', 'S9') AND CURSTATUS = 0"), 4);
    QCOMPARE(Value("SELECT REMARK FROM SERIALINFO WHERE SERIALNO = 'S1'").toString(), QStringLiteral("first"));
    QCOMPARE(Count("SERIALINFO", "SERIALNO = 'S8'"), 0);   // its row had no code
    QCOMPARE(Count("SERIALINFO", "SERIALNO = 'S7'"), 0);   // its receipt names no item
    QCOMPARE(Count("SERIALINFO", "SERIALNO IN ('S2', 'S3') AND ITEMCODE = 'EQ-1'"), 2);
    QCOMPARE(Count("STOCK"), 2);   // EQ-1 at "0" and at W2
    // One closed charge per receipt of type 0, found again on the second import.
    QCOMPARE(Count("ACCOUNT"), 1);
    // The charge takes the summed price, the customer and the day of the receipt; R2 has type 1
    // and gets no charge.
    QCOMPARE(Count("ACCOUNT", "PSTYPE = 101 AND SOURCECODE = 'R1' AND PRICE = 250 AND CLOSING = 1 AND CURRENCY = 'KRW' "
                              "AND CUSTOMERCODE = 'V1' AND DEPTCODE = 'tester' AND ACCDATE = '2024-04-01'"),
             1);

    // A settled charge stays settled when the same receipt comes again unchanged.
    Sql("UPDATE ACCOUNT SET CLOSING = 0");
    // The charge was changed to CLOSING 0 just before, so this fails if the import writes the
    // charge anew instead of leaving the existing one alone.
    QVERIFY(TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, rows)).ok);
    QCOMPARE(Count("ACCOUNT", "CLOSING = 0"), 1);
}

// Writes a workbook whose titles are the window's own labels, then expects the mapping to be
// complete without a click.
void TstImportData::receiptsFromXlsx()
{
    const QString path = m_dir->filePath("receipts.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "입고");
    lxw_format* date = workbook_add_format(wb);
    // A workbook stores a date as a plain number, and only the cell's format marks it as a date,
    // so DDAY depends on this format being set.
    format_set_num_format(date, "yyyy-mm-dd");
    TFormImportData form;
    // Prepared before the sheet is filled, because the titles written below are taken from its
    // field labels.
    QVERIFY(form.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {"CODE", "SERIALNO", "CUSTOMERCODE", "ITEMCODE"},
                                        WarehouseExcluded(), ""));
    auto label = [&form](const QString& field) {
        for (const TColFields& f : form.Fields())
            if (f.sFields == field) return f.sDisplay;
        return field;
    };
    const QStringList fields{"CODE", "CUSTOMERCODE", "ITEMCODE", "SERIALNO", "DDAY", "PRICE"};
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), label(fields.at(c)).toUtf8().constData(), nullptr);
    lxw_datetime day = {2024, 2, 3, 0, 0, 0};
    // Rows 1 and 2 belong to X1 and row 3 to X2, which gives the quantity of 2 and the two joined
    // serial numbers checked for X1.
    for (int r = 1; r <= 3; ++r) {
        worksheet_write_string(ws, lxw_row_t(r), 0, r < 3 ? "X1" : "X2", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 1, "V1", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 2, "EQ-1", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 3, QByteArray("SN-").append(QByteArray::number(r)).constData(), nullptr);
        worksheet_write_datetime(ws, lxw_row_t(r), 4, &day, date);
        worksheet_write_number(ws, lxw_row_t(r), 5, 1000.5, nullptr);
    }
    // The file is written out only when the workbook is closed, so it cannot be opened by the form
    // before this. Closing also frees wb, ws and the format.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    QVERIFY(form.OpenFile(path));
    QCOMPARE(form.EditSelSheet->currentText(), QStringLiteral("입고"));
    // The file column counts from 0 and the grid column from 1; fields not among the titles must
    // stay at -1.
    for (const TColFields& f : form.Fields())
        QCOMPARE(f.FieldCols, fields.indexOf(f.sFields) >= 0 ? fields.indexOf(f.sFields) + 1 : -1);
    QVERIFY2(form.ImportData(), qPrintable(m_messages.join('\n')));
    QCOMPARE(Value("SELECT QTY FROM WAREHOUSE WHERE CODE = 'X1'").toDouble(), 2.0);
    QCOMPARE(Value("SELECT DDAY FROM WAREHOUSE WHERE CODE = 'X2'").toDate(), QDate(2024, 2, 3));
    QCOMPARE(Count("SERIALJOIN", "BCCODE = 'WH_X1'"), 2);
    QCOMPARE(Count("SERIALINFO", "SERIALNO = 'SN-3'"), 1);
}

// Stores one serial number through DM->SaveSerialNo and one through the import with the same item,
// location and remark, then compares what each left in the tables.
void TstImportData::serialsAsTheSerialServiceWritesThem()
{
    QString e;
    {
        // The block ends this transaction before the import begins its own work.
        TDatabase::TTransaction tx(Db());
        QVERIFY2(DM->SaveSerialNo(" z1 ", "EQ-1", "WH_A", true, true, "W2", 0, "remark", QString(""), &e), qPrintable(e));
        QVERIFY(tx.Commit(&e));
    }
    const QHash<QString, int> map{{"CODE", 1}, {"CUSTOMERCODE", 2}, {"ITEMCODE", 3}, {"SERIALNO", 4}, {"LOCATIONCODE", 5},
                                  {"REMARK", 6}};
    const TImportResult r = TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map,
                                                  {{"B", "V1", "EQ-1", " z2 ", "W2", "remark"}}));
    QVERIFY2(r.ok, qPrintable(r.error));
    // Sums up a serial number as three texts: its own record, its stock row and its number of
    // joins. In SQL one NULL makes a whole || chain NULL, so STATUS, which may be empty, is
    // replaced by '?'. IINDEX is included, so equal texts mean the same stock row and not merely a
    // similar one.
    auto row = [this](const QString& serial) {
        QStringList values;
        for (const char* sql : {"SELECT CURSTATUS || '/' || ITEMCODE || '/' || DUEDATE || '/' || COALESCE(STATUS, '?') || "
                                "'/' || REMARK || '/' || PRICE FROM SERIALINFO WHERE SERIALNO = :S",
                                "SELECT S.IINDEX || '/' || S.ISINTERNAL || '/' || S.PROJECTCODE || '/' || S.LOCATIONCODE "
                                "|| '/' || S.QTY || '/' || S.UNIT FROM SERIALSTOCK T JOIN STOCK S ON S.IINDEX = "
                                "T.STOCKINDEX WHERE T.SERIALNO = :S",
                                "SELECT COUNT(*) FROM SERIALJOIN WHERE SERIALNO = :S"})
            values << Value(QString::fromLatin1(sql), {{":S", serial}}).toString();
        return values;
    };
    // Both were passed in small letters with blanks around them and are found trimmed and in
    // capitals.
    QCOMPARE(row("Z2"), row("Z1"));
    QCOMPARE(Count("STOCK"), 1);
    QCOMPARE(Count("SERIALJOIN", "BCCODE = 'WH_B' AND SERIALNO = 'Z2'"), 1);
}

// Each row leaves out one needed column and names the message expected for it; the texts are
// compared exactly.
void TstImportData::receiptStops_data()
{
    QTest::addColumn<QStringList>("mapped");
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << QStringList{"CUSTOMERCODE", "SERIALNO"} << "Oops! No selected Code!!!";
    QTest::newRow("no serial number") << QStringList{"CODE", "CUSTOMERCODE"} << "No selected SERIALNO!!!";
    QTest::newRow("no customer") << QStringList{"CODE", "SERIALNO"} << "No selected CUSTOMERCODE!!!";
}

void TstImportData::receiptStops()
{
    QFETCH(QStringList, mapped);
    QFETCH(QString, message);
    QHash<QString, int> map;
    // The position in the list gives the column, so the same two cells per row serve as different
    // fields from case to case.
    for (int i = 0; i < mapped.size(); ++i) map.insert(mapped.at(i), i + 1);
    const TImportResult r =
        TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, {{"R1", "S1"}, {"R2", "S2"}}));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, message);
    // Counts cannot be negative, so a sum of zero means that each table is empty.
    QCOMPARE(Count("WAREHOUSE") + Count("SERIALINFO") + Count("ACCOUNT"), 0);
}

// Checks that one bad cell undoes the rows before it, and that the error names the row and column
// of that cell.
void TstImportData::badRowRollsBackEverything()
{
    const QHash<QString, int> map{{"CODE", 1}, {"CUSTOMERCODE", 2}, {"ITEMCODE", 3}, {"SERIALNO", 4}, {"DDAY", 5}};
    // The rows are numbered 2, 3 and 4. The empty date in row 3 is accepted, but 31 February in
    // row 4 is no date, so the complete receipt R1 must vanish too.
    const TImportResult r = TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map,
                                                  {{"R1", "V1", "EQ-1", "A1", "2024-01-02"},
                                                   {"R1", "V1", "EQ-1", "A2", ""},
                                                   {"R2", "V1", "EQ-1", "A3", "31.02.2024"}}));
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith("Row 4, column \"DDAY\""), qPrintable(r.error));
    // Through the window: the message is shown, the grid stays as it was.
    {
        TFormImportData form;
        QVERIFY(form.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {}, WarehouseExcluded(), ""));
        form.ChkopenCSVFile->setChecked(true);
        QVERIFY(form.OpenFile(WriteFile("bad.csv", "CODE,CUSTOMERCODE,ITEMCODE,SERIALNO,DDAY\nR1,V1,EQ-1,A1,2024-01-02\n"
                                                   "R2,V1,EQ-1,A3,someday\n")));
        for (int c = 1; c <= 5; ++c) {
            form.GridFixedCellClick(c, 1);
            // The file's titles are column names and not labels, so each title is looked up among
            // the fields and picked by hand.
            for (size_t i = 0; i < form.Fields().size(); ++i)
                if (form.Fields()[i].sFields == form.GridOpenExcel->Cells(c, 1)) form.EditSetFieldSelect(int(i) + 1);
        }
        // Drops earlier texts so that the count below covers the import alone.
        m_messages.clear();
        QVERIFY(!form.ImportData());
        QVERIFY(!form.isInsertData);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains("someday"), qPrintable(m_messages.first()));
        QCOMPARE(form.GridOpenExcel->Cells(5, 3), QStringLiteral("someday"));
    }
    // Covers both failed attempts, the one through Save and the one through the window.
    QCOMPARE(Count("WAREHOUSE") + Count("SERIALINFO") + Count("SERIALJOIN") + Count("SERIALSTOCK") + Count("ACCOUNT"), 0);

    // A customer that is neither a code nor a name names its cell.
    const TImportResult c = TImportData::Save(
        Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, {{"R1", "Nobody", "EQ-1", "A1", ""}}));
    QVERIFY(!c.ok);
    QCOMPARE(c.error, QStringLiteral("Row 2, column \"CUSTOMERCODE\": No selected CUSTOMERCODE!!!"));

    // A serial number in stock through another receipt is not received again.
    QVERIFY(TImportData::Save(Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, {{"R1", "V1", "EQ-1", "A1", ""}})).ok);
    // "a1" is the A1 that R1 has just brought into stock, compared regardless of case. Row 2 with
    // B1 is valid in itself but is undone with the rest. Importing the same receipt again is
    // allowed, as receiptsWithSerials shows.
    const TImportResult d = TImportData::Save(
        Job(Import_Warehouse, "WAREHOUSE", WarehouseExcluded(), map, {{"R5", "V1", "EQ-1", "B1", ""}, {"R6", "V1", "EQ-1", "a1", ""}}));
    QVERIFY(!d.ok);
    QVERIFY2(d.error.startsWith("Row 3, column \"SERIALNO\""), qPrintable(d.error));
    QCOMPARE(Count("SERIALINFO", "SERIALNO = 'B1'"), 0);
}

// Checks that installations are written only from rows with both a code and a serial number, and
// which dates and charge they get.
void TstImportData::installations()
{
    const QStringList excluded{"CURSTATUS", "INSSTATUS", "WRDATE", "WRITER", "MEMO"};
    const QHash<QString, int> map{{"CODE", 1}, {"CUSTOMERCODE", 2}, {"ITEMCODE", 3}, {"SERIALNO", 4}, {"INSTALLDATE", 5}};
    // I2 has no serial number and the last row has no code, so both passes write I1 alone, and the
    // second pass updates it.
    for (int pass = 0; pass < 2; ++pass) {
        const TImportResult r = TImportData::Save(Job(Import_InstallInf, "INSTALLINF", excluded, map,
                                                      {{"I1", "대한공급", "EQ-1", "S1", "2024/03/04"},
                                                       {"I2", "V1", "EQ-1", "", ""},
                                                       {"", "V1", "EQ-1", "S3", ""}}));
        QVERIFY2(r.ok, qPrintable(r.error));
    }
    QCOMPARE(Count("INSTALLINF"), 1);
    // The customer was given by name and is stored as V1. SALEDATE has no column and takes the day
    // of the fixed clock, while INSTALLDATE keeps the day from the file.
    QCOMPARE(Count("INSTALLINF", "CODE = 'I1' AND CUSTOMERCODE = 'V1' AND CURSTATUS = 1 AND INSTALLDATE = '2024-03-04' "
                                 "AND SALEDATE = '2024-05-06'"),
             1);
    // Only the installation written has a charge.
    QCOMPARE(Count("ACCOUNT"), 1);
    // The charge is dated by the clock, 2024-05-06, and not by the installation day in March.
    QCOMPARE(Count("ACCOUNT", "PSTYPE = 102 AND SOURCECODE = 'I1' AND PRICE = 0 AND CUSTOMERCODE = 'V1' AND CLOSING = 1 "
                              "AND ACCDATE = '2024-05-06'"),
             1);
}

// Checks maintenance records: rows without an installation code are passed over, and empty or
// unmapped fields get fixed defaults.
void TstImportData::maintenanceRecords()
{
    const QStringList excluded{"WRDATE", "WRITER", "MEMO"};
    const QHash<QString, int> map{{"CODE", 1}, {"INSTALLCODE", 2}, {"IMPTDEGREE", 3}, {"OCCURTIME", 4}, {"PRICE", 5}};
    for (int pass = 0; pass < 2; ++pass) {
        // M2 has no INSTALLCODE and is skipped. In M1 the empty IMPTDEGREE becomes 0, "09:15"
        // gains its seconds and "30,000" is read as 30000.
        const TImportResult r = TImportData::Save(Job(Import_Maintenance, "MAINTENANCE", excluded, map,
                                                      {{"M1", "I1", "", "09:15", "30,000"}, {"M2", "", "2", "", ""}}));
        QVERIFY2(r.ok, qPrintable(r.error));
    }
    QCOMPARE(Count("MAINTENANCE"), 1);
    QCOMPARE(Count("MAINTENANCE", "CODE = 'M1' AND IMPTDEGREE = 0 AND OCCURTIME = '09:15:00' AND PRICE = 30000 AND "
                                  "RECEPTIONNO = -1 AND ENDDATE IS NULL AND ENDTIME IS NULL AND OCCURDATE = '2024-05-06'"),
             1);
    // The charge stays at 0 although the record has a price of 30000. No installation I1 is stored
    // in this test, so the charge has an empty customer and the record is still accepted.
    QCOMPARE(Count("ACCOUNT", "PSTYPE = 103 AND SOURCECODE = 'M1' AND PRICE = 0 AND CUSTOMERCODE = ''"), 1);
    QCOMPARE(Count("ACCOUNT"), 1);
    // "25:00" is no time of day; unlike an empty cell it stops the import, and the error names the
    // column.
    const TImportResult bad = TImportData::Save(Job(Import_Maintenance, "MAINTENANCE", excluded, map,
                                                    {{"M3", "I1", "", "25:00", ""}}));
    QVERIFY(!bad.ok);
    QVERIFY2(bad.error.contains("OCCURTIME"), qPrintable(bad.error));
}

// Checks the tool that fills a column with new customer codes, and which rows it touches with and
// without checks.
void TstImportData::generatedCodes()
{
    SetRule(TMyCode::Code_Customer, "CU", 3);
    Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('CU004', 102, 'Old', 1, 'seed')");
    TFormImportData form;
    QVERIFY(form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {}, {"COMPTYPE", "STATUS", "WRITER"}, ""));
    form.ChkopenCSVFile->setChecked(true);
    QVERIFY(form.OpenFile(WriteFile("gen.csv", "code,name\n,A\nKEEP,B\n,C\n,D\n")));
    QVERIFY(form.RBtnGenerateCode->isChecked());
    // Entry 0 of the list means no column, so entry 1 is grid column 1.
    form.EditFindObj->setCurrentIndex(1);
    form.BtnSearchExcuteClick();
    // With no row checked only empty cells are filled and KEEP stays. Numbering follows the
    // highest stored code, CU004, so the first new one is CU005.
    QCOMPARE(form.GridOpenExcel->Cols(1).mid(2), (QStringList{"CU005", "KEEP", "CU006", "CU007"}));
    // Checked rows get new codes, replacing theirs, in grid order.
    form.GridFixedCellClick(0, 3);
    form.GridFixedCellClick(0, 5);
    form.EditFindObj->setCurrentIndex(1);
    form.BtnSearchExcuteClick();
    // Rows 3 and 5 are replaced and the count starts at CU005 again, because the grid's codes are
    // not stored in CUSTOMER yet. Codes in unchecked rows are not taken into account, so CU005 and
    // CU006 appear twice.
    QCOMPARE(form.GridOpenExcel->Cols(1).mid(2), (QStringList{"CU005", "CU005", "CU006", "CU006"}));

    // A rule set to manual input gives no code and writes nothing.
    SetRule(TMyCode::Code_Customer, "CU", 3, 0);
    form.EditFindObj->setCurrentIndex(1);
    form.BtnSearchExcuteClick();
    QCOMPARE(form.GridOpenExcel->Cols(1).mid(2), (QStringList{"CU005", "CU005", "CU006", "CU006"}));

    // Without a target column the tool says what is missing.
    form.EditFindObj->setCurrentIndex(0);
    form.BtnSearchExcuteClick();
    // One message in the whole test: the missing target is reported, while the manual rule above
    // changed nothing without a word.
    QCOMPARE(m_messages.size(), 1);
}

// Checks that receipt rows agreeing in day, customer, location and item share one code, first on
// GroupReceiptCodes alone and then through the window.
void TstImportData::receiptCodesByGroup()
{
    // The fourth key equals the first two although another stands between them, so it must get
    // their code back and not a new one.
    std::vector<TImportData::TReceiptKey> keys{{"2024-01-01", "C1", "L1", "I1"},
                                               {"2024-01-01", "C1", "L1", "I1"},
                                               {"2024-01-01", "C1", "L2", "I1"},
                                               {"2024-01-01", "C1", "L1", "I1"},
                                               {"bad", "C2", "L1", "I1"}};
    QStringList days;
    int n = 0;
    QStringList codes;
    QString e;
    // The callback runs once for each distinct key, three times for these five rows. It is handed
    // the code made before, empty at first, so numbering can go on from codes that are not stored
    // yet.
    QVERIFY(TImportData::GroupReceiptCodes(
        keys,
        [&](const QString& previous, const QDate& day, QString* code, QString*) {
            days << previous + "@" + day.toString(Qt::ISODate);
            *code = QStringLiteral("W%1").arg(++n);
            return true;
        },
        &codes, &e));
    QCOMPARE(codes, (QStringList{"W1", "W1", "W2", "W1", "W3"}));
    // The day "bad" cannot be read, so the last call gets the day of the fixed clock.
    QCOMPARE(days, (QStringList{"@2024-01-01", "W1@2024-01-01", "W2@2024-05-06"}));

    // Through the window on the code rule of receipts.
    SetRule(TMyCode::Code_Warehouse, "WH", 4);
    TFormImportData form;
    QVERIFY(form.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {}, WarehouseExcluded(), ""));
    form.ChkopenCSVFile->setChecked(true);
    QVERIFY(form.OpenFile(WriteFile("rc.csv", "CODE,DDAY,CUSTOMERCODE,LOCATIONCODE,ITEMCODE\n"
                                              ",2024-01-01,C1,L1,I1\n,2024-01-01,C1,L1,I1\n,2024-01-01,C1,L2,I1\n")));
    for (int c = 1; c <= 5; ++c) {
        form.GridFixedCellClick(c, 1);
        const QString field = form.GridOpenExcel->Cells(c, 1);
        for (size_t i = 0; i < form.Fields().size(); ++i)
            if (form.Fields()[i].sFields == field) form.EditSetFieldSelect(int(i) + 1);
    }
    form.EditFindObj->setCurrentIndex(1);
    form.BtnSearchExcuteClick();
    // The third row differs only in its location, which is enough for a code of its own.
    QCOMPARE(form.GridOpenExcel->Cols(1).mid(2), (QStringList{"WH0001", "WH0001", "WH0002"}));
}

// Checks the tools that look up a name from one column and write its code into another.
void TstImportData::lookupByName()
{
    TFormImportData form;
    QVERIFY(form.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {}, WarehouseExcluded(), ""));
    form.ChkopenCSVFile->setChecked(true);
    QVERIFY(form.OpenFile(WriteFile("lk.csv", "name,code\n대한공급,\nnobody,OLD\n")));
    form.RBtnCustomerCode->setChecked(true);
    QVERIFY(form.EditFindSrc->isVisibleTo(&form));
    // Source and target entries count grid columns, with entry 0 for none: names are read from
    // column 1 and codes go into column 2.
    form.EditFindSrc->setCurrentIndex(1);
    form.EditFindObj->setCurrentIndex(2);
    form.BtnSearchExcuteClick();
    // A name that is not found leaves the target cell as it was, so OLD survives.
    QCOMPARE(form.GridOpenExcel->Cols(2).mid(2), (QStringList{"V1", "OLD"}));
    form.RBtnItemCode->setChecked(true);
    // Small letters on purpose: the stored item is named "Printer", so the lookup must ignore
    // case. The V1 in the target cell is overwritten with the item's code.
    form.GridOpenExcel->SetCells(1, 2, "printer");
    form.EditFindSrc->setCurrentIndex(1);
    form.EditFindObj->setCurrentIndex(2);
    form.BtnSearchExcuteClick();
    QCOMPARE(form.GridOpenExcel->Cells(2, 2), QStringLiteral("EQ-1"));
}

// Creates the application object that the widgets need and runs the test slots. The class with
// Q_OBJECT is defined in a source file, so its generated moc code has to be included here.
QTEST_MAIN(TstImportData)
#include "tst_importdata.moc"
