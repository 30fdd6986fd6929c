/*
 * Checks the helpers that turn codes, search words and lists into SQL and that fill combos and
 * list boxes from tables. Each test function and each data row gets a new database from init(),
 * which also sets shared fields of My such as the user and the word separator. Some tests compare
 * the generated text alone; others run it, so that quoting and the length of IN lists are proven
 * by the database. A combo filled by SelFilter() is the input of GetFilterStr(), whose result goes
 * through SetQryWhere() into the statement.
 */
#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include <memory>

// A column descriptor as the list windows hand it to the search-column combo.
struct TTestGridTitle
{
    QString sFieldName;
    QString sFieldLabel;
    // SelFilter() offers types 0 and 3 here and leaves out 1, so QTY does not become a search
    // column.
    int iDataType;
};

// Document maps, taxes, combos with hidden codes, search conditions, IN lists.
class TstTables : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void maps();
    void tax_data();
    void tax();
    void whereAndCommaLists();
    void filterFromSearchWords_data();
    void filterFromSearchWords();
    void filterRunsAsSql();
    void inListOverTheLimit();
    void readByCode();
    void keyCombos();
    void plainCombos();
    void oftenWorkTakenOverByName();

private:
    TDatabase& Db() { return DM->DBERP; }
    void Sql(const QString& sql, const TParams& params = {})
    {
        QString e;
        QVERIFY2(Db().Exec(sql, params, &e), qPrintable(e));
    }
    // The address repeats the name, so a search over all columns can find a customer by either.
    // Group "G" is the one entry plainCombos() expects at first.
    void Customer(const QString& code, int type, const QString& name, int status = 1)
    {
        Sql("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, ADDRESS, GROUP1, STATUS, WRITER) VALUES (:C, :T, :N, :A, 'G', :S, 'x')",
            {{":C", code}, {":T", type}, {":N", name}, {":A", name + " street"}, {":S", status}});
    }
    // The parent owns the combo. The field list ends with this function, so what GetFilterStr()
    // needs later must already be stored in the combo.
    static QComboBox* SearchCombo(QWidget* parent)
    {
        auto* combo = new QComboBox(parent);
        const std::vector<TTestGridTitle> fields = {{"CODE", "Code", 0},   {"CNAME", "Name", 0},
                                                    {"ADDRESS", "Address", 3}, {"QTY", "Qty", 1},
                                                    {"MEMO", "Memo", 3}};
        // MEMO is hidden by name whatever the case. The entries are then All, Code, Name and
        // Address, at 0 to 3.
        TMyTables::SelFilter(combo, fields, {"memo"}, "All");
        return combo;
    }

    std::unique_ptr<TTestEnv> m_env;
};

void TstTables::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->msgs[0] = QStringLiteral("All");
    My->curUserID = QStringLiteral("tester");
    My->Deliminater = QStringLiteral(" ");
}

void TstTables::cleanup()
{
    m_env.reset();
}

void TstTables::maps()
{
    // A prefix without a number gives -1 and a number without a prefix an empty text. Prefixes are
    // matched by case: "SL_" is 7, "sl_" is -1.
    QCOMPARE(TMyTables::BC_TypeToBT_Type("WH_"), -1);
    QCOMPARE(TMyTables::BC_TypeToBT_Type("SL_"), 7);
    QCOMPARE(TMyTables::BC_TypeToBT_Type("sl_"), -1);
    QCOMPARE(TMyTables::BT_TypeToBC_Type(15), QString());
    QCOMPARE(TMyTables::BT_TypeToBC_Type(13), QStringLiteral("DP_"));
    QString sub = QStringLiteral("unchanged");
    // AC_ leaves the second argument alone, while MT_ sets it to MATERIALS next to the main table
    // WORK. A caller must therefore set it before the call.
    QCOMPARE(TMyTables::BC_TypeToTbl_Name("AC_", sub), QStringLiteral("ACCOUNT"));
    QCOMPARE(sub, QStringLiteral("unchanged"));
    QCOMPARE(TMyTables::BC_TypeToTbl_Name("MT_", sub), QStringLiteral("WORK"));
    QCOMPARE(sub, QStringLiteral("MATERIALS"));
    QCOMPARE(TMyTables::BC_TypeToTbl_Name("II_", sub), QString());
    QCOMPARE(TMyTables::Tbl_NameToWorkCode("ITEM"), 1);
    QCOMPARE(TMyTables::Tbl_NameToWorkCode("item"), 0);
    QCOMPARE(TMyTables::Tbl_NameToWorkCode("PROJECT"), 12);
    QCOMPARE(TMyTables::GetMainCodeAsTbl_Name("SODETAIL"), QStringLiteral("SOCODE"));
    QCOMPARE(TMyTables::GetMainCodeAsTbl_Name("STOCK"), QString());
    QCOMPARE(TMyStock::GetBTTypeAsTblName("MATERIALS"), 9);
    // MATERIALS gives 9 above, yet 10 also leads to MATERIALS, so a number cannot be recovered
    // from its table name.
    QCOMPARE(TMyStock::GetTblNameAsBTType(10), QStringLiteral("MATERIALS"));
    QCOMPARE(TMyStock::GetMTblNameAsBTType(10), QStringLiteral("WORK"));
    QCOMPARE(TMyStock::GetCodeNameAsBTType(14), QString());
}

void TstTables::tax_data()
{
    QTest::addColumn<QString>("taxName");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("include");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("priceAfter");
    // A tenth of tax inside 110 is 110 - 110 / 1.1 = 10, and the price left is 100. The name is
    // found whatever its case, as the table holds 'Vat'.
    QTest::newRow("price holds the tax") << "vat" << "110" << true << "10.0000" << "100.0000";
    QTest::newRow("tax added to the price") << "VAT" << "110" << false << "11.0000" << "110.0000";
    // 0.0005 * 0.1 = 0.00005 lies below the four decimals kept and must come out as 0, not as
    // 0.0001.
    QTest::newRow("exact to the smallest unit") << "VAT" << "0.0005" << false << "0.0000" << "0.0005";
    // No tax is taken, so even a price marked as holding its tax stays whole.
    QTest::newRow("unknown tax name gives no tax") << "GST" << "110" << true << "0.0000" << "110.0000";
}

void TstTables::tax()
{
    QFETCH(QString, taxName);
    QFETCH(QString, price);
    QFETCH(bool, include);
    QFETCH(QString, tax);
    QFETCH(QString, priceAfter);
    Sql("INSERT INTO TAXRATE (TAXNAME, TAXRATE) VALUES ('Vat', 0.1)");
    TMoney p;
    QVERIFY(TMoney::FromText(price, &p));
    // The price goes in by reference: GetTax() takes the tax out of it when include is true, so p
    // is compared afterwards.
    QCOMPARE(My->GetTax(taxName, p, include).ToSql(), tax);
    QCOMPARE(p.ToSql(), priceAfter);
    QCOMPARE(My->GetTaxRate("none", 0.25), 0.25);
}

void TstTables::whereAndCommaLists()
{
    QString sql;
    // The first condition brings WHERE, later ones the joining word. Each gets its own brackets,
    // so an OR inside one cannot widen the others. An empty condition adds nothing.
    TMyTables::SetQryWhere(sql, "A = 1", " AND ");
    TMyTables::SetQryWhere(sql, "B = 2", " AND ");
    TMyTables::SetQryWhere(sql, "", " AND ");
    QCOMPARE(sql, QStringLiteral(" WHERE (A = 1) AND (B = 2)"));

    QCOMPARE(TMyTables::InputCommaInStr("C1,C2", true), QStringLiteral("'C1','C2'"));
    QCOMPARE(TMyTables::InputCommaInStr("O'Neil", true), QStringLiteral("'O''Neil'"));
    // An empty list still gives one value, which keeps IN (...) valid SQL.
    QCOMPARE(TMyTables::InputCommaInStr("", true), QStringLiteral("''"));
    // Unquoted text is split into its characters, each taken as a value of its own.
    QCOMPARE(TMyTables::InputCommaInStr("150", false), QStringLiteral("1,5,0"));
    QVERIFY(!TMyTables::isCommaStr("O'Neil"));
    QVERIFY(TMyTables::isCommaStr("'C1','C2'"));
}

void TstTables::filterFromSearchWords_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("condition");
    // Column 0 is All, so 3 columns times 2 words make 6 conditions joined by OR. The double blank
    // must yield no empty word, as LIKE '%%' would match every value that is not null.
    QTest::newRow("all columns, two words")
        << 0 << "kim  lee"
        << "(UPPER(C.CODE) LIKE '%KIM%') OR (UPPER(C.CODE) LIKE '%LEE%') OR (UPPER(C.NAME) LIKE '%KIM%') OR "
           "(UPPER(C.NAME) LIKE '%LEE%') OR (UPPER(C.ADDRESS) LIKE '%KIM%') OR (UPPER(C.ADDRESS) LIKE '%LEE%')";
    QTest::newRow("an alias searches its source") << 2 << "kim" << "(UPPER(C.NAME) LIKE '%KIM%')";
    // The text is cut at blanks into five words. The quote is doubled, and bracket, semicolons and
    // dashes stay inside their literals, so they are searched for and not run.
    QTest::newRow("a quote stays inside the value") << 3 << "o'brien'); DELETE FROM STOCK; --"
                                                    << "(UPPER(C.ADDRESS) LIKE '%O''BRIEN'');%') OR "
                                                       "(UPPER(C.ADDRESS) LIKE '%DELETE%') OR "
                                                       "(UPPER(C.ADDRESS) LIKE '%FROM%') OR "
                                                       "(UPPER(C.ADDRESS) LIKE '%STOCK;%') OR "
                                                       "(UPPER(C.ADDRESS) LIKE '%--%')";
    QTest::newRow("only separators give no condition") << 0 << "   " << "";
}

void TstTables::filterFromSearchWords()
{
    QFETCH(int, column);
    QFETCH(QString, words);
    QFETCH(QString, condition);
    QWidget parent;
    QComboBox* combo = SearchCombo(&parent);
    // Text and memo columns only, the hidden memo left out.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(2), QStringLiteral("Name"));
    combo->setCurrentIndex(column);
    // CNAME has to be traced to C.NAME although the list also holds a nested SELECT with its own
    // FROM.
    const QString select = "SELECT C.CODE, C.NAME CNAME, C.ADDRESS, (SELECT COUNT(*) FROM STOCK S WHERE "
                           "S.LOCATIONCODE = C.CODE) QTY, C.MEMO FROM CUSTOMER C";
    QCOMPARE(TMyTables::GetFilterStr(select, combo, words), condition);
}

void TstTables::filterRunsAsSql()
{
    Customer("C1", 1, "O'Brien");
    Customer("C2", 1, "Kim");
    QWidget parent;
    QComboBox* combo = SearchCombo(&parent);
    const QString select = "SELECT C.CODE, C.NAME CNAME, C.ADDRESS FROM CUSTOMER C";
    QString sql = select;
    // No column was chosen, so the combo stands on All. The value becomes '%O''BRI%' and must
    // match O'Brien alone.
    TMyTables::SetQryWhere(sql, TMyTables::GetFilterStr(select, combo, "o'bri"), " AND ");
    QSqlQuery q = Db().NewQuery();
    QString e;
    QVERIFY2(Db().Exec(q, sql, {}, &e), qPrintable(e));
    QStringList codes;
    while (q.next()) codes << TDatabase::Text(q.value(0));
    QCOMPARE(codes, QStringList{"C1"});
}

void TstTables::inListOverTheLimit()
{
    QStringList codes;
    {
        TDatabase::TTransaction tx(Db());
        for (int i = 0; i < 3200; ++i) {
            // The apostrophe would break a statement in which the code were pasted instead of
            // bound.
            codes << QStringLiteral("IT'%1").arg(i);
            if (i % 2 == 0) Sql("INSERT INTO ITEM (CODE, UNIT) VALUES (:C, 'EA')", {{":C", codes.last()}});
        }
        QVERIFY(tx.Commit());
    }
    const std::vector<TInList> chunks = TMyTables::InListChunks(codes);
    // 3200 codes make two full chunks and a rest of 200, so MaxInList is 1500 here.
    QCOMPARE(int(chunks.size()), 3);
    QCOMPARE(int(chunks[0].params.size()), TMyTables::MaxInList);
    QCOMPARE(int(chunks[2].params.size()), 200);
    int found = 0;
    for (const TInList& in : chunks) {
        QString e;
        const QVariant n = Db().Scalar("SELECT COUNT(*) FROM ITEM WHERE CODE IN (" + in.placeholders + ")", in.params, &e);
        QVERIFY2(e.isEmpty(), qPrintable(e));
        found += n.toInt();
    }
    // Every second code was inserted, 3200 / 2 = 1600, and the chunks must neither drop nor repeat
    // one.
    QCOMPARE(found, 1600);
    // No codes, no chunk: an empty IN () would not be valid SQL.
    QVERIFY(TMyTables::InListChunks({}).empty());
}

void TstTables::readByCode()
{
    // Every other asked code has a row; one row is never asked for.
    QStringList asked;
    {
        TDatabase::TTransaction tx(Db());
        for (int i = 0; i < 2400; ++i) {
            asked << QStringLiteral("IT'%1").arg(i);
            // Names are stored with a blank at the end, which the result must not have: "Item 0 "
            // is read as "Item 0".
            if (i % 2 == 0)
                Sql("INSERT INTO ITEM (CODE, UNIT, NAME, CATEGORY) VALUES (:C, 'EA', :N, 'Cat')",
                    {{":C", asked.last()}, {":N", QStringLiteral("Item %1 ").arg(i)}});
        }
        Sql("INSERT INTO ITEM (CODE, UNIT, NAME) VALUES ('NOT ASKED', 'EA', 'x')");
        QVERIFY(tx.Commit());
    }
    // Short lists (several of them, a code asked twice) and one pass over the table.
    for (int n : {700, 2400}) {
        QStringList codes = asked.mid(0, n);
        codes << asked.at(0);
        QHash<QString, QStringList> rows;
        QString e;
        QVERIFY2(TMyTables::ReadByCode(Db(), "ITEM", "NAME, CATEGORY", codes, &rows, &e), qPrintable(e));
        // Only even codes have a row, so 350 and then 1200 come back. Neither the repeated code
        // nor the row never asked for adds one.
        QCOMPARE(rows.size(), n / 2);
        QCOMPARE(rows.value(QStringLiteral("IT'0")), (QStringList{"Item 0", "Cat"}));
        QCOMPARE(rows.value(QStringLiteral("IT'%1").arg(n - 2)).value(0), QStringLiteral("Item %1").arg(n - 2));
        QVERIFY(!rows.contains(QStringLiteral("IT'1")));
        QVERIFY(!rows.contains(QStringLiteral("NOT ASKED")));
    }
    // Starts filled, to show that an empty request clears the result and still succeeds.
    QHash<QString, QStringList> none{{"old", {}}};
    QVERIFY(TMyTables::ReadByCode(Db(), "ITEM", "NAME", {}, &none, nullptr));
    QVERIFY(none.isEmpty());
    // A database error is reported.
    QString e;
    QVERIFY(!TMyTables::ReadByCode(Db(), "ITEM", "NO_SUCH_COLUMN", {"IT'0"}, &none, &e));
    QVERIFY(!e.isEmpty());
}

void TstTables::keyCombos()
{
    // The own company "0" comes with every database.
    const QString ownName = TDatabase::Text(Db().Scalar("SELECT NAME FROM CUSTOMER WHERE CODE = '0'"));
    QVERIFY(!ownName.isEmpty());
    Customer("C1", 1, "Buyer");
    Customer("C2", 2, "Vendor");
    Customer("C3", 30, "Both");
    QComboBox combo;
    TComboBoxArr keys;
    QString e;
    QVERIFY2(My->FillKeyComboBox(&combo, "CUSTOMER", "CODE", {"NAME"}, keys, My->msgs[0], 1, &e), qPrintable(e));
    // "All" carries -1; the own company and the vendor are not offered to buyers.
    QCOMPARE(combo.count(), 3);
    QCOMPARE(keys.value(0), QStringLiteral("-1"));
    QCOMPARE(TMyTables::ComboKey(&combo), QStringLiteral("-1"));
    QVERIFY(keys.size() >= combo.count());
    combo.setCurrentIndex(combo.findText("Buyer"));
    QCOMPARE(TMyTables::ComboKey(&combo), QStringLiteral("C1"));
    QCOMPARE(keys.value(combo.currentIndex()), QStringLiteral("C1"));

    // Refilled with another first text: the selection stays, the first key is 0.
    QVERIFY(My->FillKeyComboBox(&combo, "CUSTOMER", "CODE", {"CODE", "NAME"}, keys, "(none)", 0, &e));
    QCOMPARE(keys.value(0), QStringLiteral("0"));
    // With 0 as the type all three customers are listed after the first text; the own company is
    // still left out.
    QCOMPARE(combo.count(), 4);
    QVERIFY(combo.findText("C1 / Buyer") > 0);
    QCOMPARE(keys.value(combo.findText("C1 / Buyer")), QStringLiteral("C1"));

    // The data module's variant lists the own company.
    QVERIFY(DM->FillKeyComboBox(&combo, "CUSTOMER", "CODE", {"NAME"}, keys, "", 0, &e));
    QVERIFY(combo.findText(ownName) >= 0);

    // Names pasted into a statement are only plain names.
    QVERIFY(!My->FillKeyComboBox(&combo, "CUSTOMER; DROP TABLE STOCK", "CODE", {"NAME"}, keys, "", 0, &e));
}

void TstTables::plainCombos()
{
    Customer("C1", 1, "Kim");
    Customer("C2", 1, "Lee", 0);
    QComboBox combo;
    QString e;
    // Active customers only (the own company among them); Lee is deleted.
    QVERIFY(My->FillComboBox(&combo, "CUSTOMER", "NAME", "All", "CODE <> '0'", &e));
    QCOMPARE(combo.count(), 2);
    combo.setCurrentIndex(1);
    QVERIFY(My->FillComboBox(&combo, "CUSTOMER", "NAME", "All", "CODE <> '0'", &e));
    QCOMPARE(combo.currentText(), QStringLiteral("Kim"));
    // Other tables list every row with a name.
    Sql("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W9', 3, 'Old store')");
    QVERIFY(My->FillComboBox(&combo, "LOCATION", "NAME", "", "", &e));
    QCOMPARE(combo.count(),
             Db().Scalar("SELECT COUNT(*) FROM LOCATION WHERE TRIM(COALESCE(NAME, '')) <> ''").toInt());
    QVERIFY(combo.findText("Old store") >= 0);

    QListWidget list;
    QVERIFY(DM->FillListBox(&list, "ITEM", "UNIT", &e));
    QCOMPARE(list.count(), 0);
    QVERIFY(DM->FillClientListBox(&list, false, &e));
    QCOMPARE(list.count(), 1);  // the group "G" of the other customers
    // C2 has status 0, yet its group counts: unlike the name combo, this list does not leave out
    // deleted customers.
    Sql("UPDATE CUSTOMER SET GROUP1 = 'H' WHERE CODE = 'C2'");
    QVERIFY(DM->FillClientListBox(&list, false, &e));
    QCOMPARE(list.count(), 2);
    // True only for a partial choice: with two entries, none checked and both checked give false,
    // one checked gives true.
    QVERIFY(!DM->isBeCheckedListBox(&list));
    list.item(0)->setCheckState(Qt::Checked);
    QVERIFY(DM->isBeCheckedListBox(&list));
    list.item(1)->setCheckState(Qt::Checked);
    QVERIFY(!DM->isBeCheckedListBox(&list));

    // The first text takes place 0, so 2 selects Working.
    TDMTables::FillStatusBox(&combo, {"Ready", "Working"}, 2, "All");
    QCOMPARE(combo.currentText(), QStringLiteral("Working"));
}

void TstTables::oftenWorkTakenOverByName()
{
    // The name decides which row is meant: a save by another user under the same name takes over
    // the row instead of adding one. An empty name is refused.
    QVERIFY(My->SaveOftenWork(3, "C1", "weekly"));
    My->curUserID = QStringLiteral("other");
    QVERIFY(My->SaveOftenWork(3, "C2", "weekly"));
    QCOMPARE(Db().Scalar("SELECT COUNT(*) FROM OFTENWORK").toInt(), 1);
    QCOMPARE(TDatabase::Text(Db().Scalar("SELECT WRITER FROM OFTENWORK")), QStringLiteral("other"));
    QVERIFY(!My->SaveOftenWork(3, "C2", ""));
}

QTEST_MAIN(TstTables)
#include "tst_tables.moc"
