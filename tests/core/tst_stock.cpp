/*
 * Checks stock bookings, their log, serial numbers and code renaming against a real database.
 * init() builds a new environment for each test function and each data row, so a test starts with
 * two items, two added places and no stock. The tests call the shared objects My and DM, which
 * work on the same connection, and then read the tables back with plain SQL. A booking takes a new
 * side and an old side, and the difference between them is what reaches STOCK and STCGLOG. Serial
 * numbers add links to documents and a state that follows the unit from stock to customer and
 * back.
 */
#include "support/MainSql.h"
#include "support/TestEnv.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QtTest>

#include <memory>

// Stock moves, their log lines, serial numbers and their states, codes renamed.
class TstStock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setStock_data();
    void setStock();
    void setStockKeepsNothingOfARolledBackSave();
    void stockSums();
    void stockChange();
    void serialNumbers();
    void serialStateFollowsTheEquipment();
    void serialLinksOfADeletedDocument();
    void codeRenamedEverywhere();

private:
    TDatabase& Db() { return DM->DBERP; }
    // A QVERIFY2 in a helper returns from the helper only: the failure is recorded, but the
    // calling test runs on.
    void Sql(const QString& sql)
    {
        QString e;
        QVERIFY2(Db().Exec(sql, {}, &e), qPrintable(e));
    }
    static QVariant Value(const QString& sql, const TParams& params = {}) { return TMainSql::Value(sql, params); }
    // The query names neither unit nor sub-class, so use it only where the item has a single row
    // at that place. With no matching row the default 0 comes back, so an expected 0 covers both
    // an empty row and none.
    double QtyAt(const QString& item, const QString& location, int internal = 0)
    {
        return TDatabase::Float(Value(QStringLiteral("SELECT QTY FROM STOCK WHERE ITEMCODE = :I AND LOCATIONCODE = :L "
                                                     "AND ISINTERNAL = :N"),
                                      {{QStringLiteral(":I"), item}, {QStringLiteral(":L"), location},
                                       {QStringLiteral(":N"), internal}}),
                                0);
    }
    int Count(const QString& table) { return TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ") + table)); }

    std::unique_ptr<TTestEnv> m_env;
};

void TstStock::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->DefaultUnit = QStringLiteral("EA");
    My->curUserID = QStringLiteral("tester");
    Sql(QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT) VALUES ('EQ-1', 50, 'Printer', 'EA')"));
    Sql(QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT) VALUES ('SV-1', 99, 'Service', 'EA')"));
    Sql(QStringLiteral("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W2', 1, 'Second')"));
    // Place type 3 keeps this one out of the plain sums in stockSums(), unlike W2 with type 1.
    Sql(QStringLiteral("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('OLD', 3, 'Disused')"));
}

void TstStock::cleanup()
{
    m_env.reset();
}

void TstStock::setStock_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("before");  // booked at "0" first, by the receipt WH_R0
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QString>("oldLocation");
    QTest::addColumn<QString>("oldUnit");
    QTest::addColumn<double>("oldQty");
    QTest::addColumn<double>("atMain");
    QTest::addColumn<double>("atW2");
    QTest::addColumn<int>("newLogLines");
    // Compared with OLDQTY and NEWQTY of the log line. NEWQTY holds the signed change and not the
    // quantity reached: lowering 5 to 3 logs 5 and -2.
    QTest::addColumn<double>("lastLogOld");
    QTest::addColumn<double>("lastLogChange");

    // An empty old place, an empty old unit and old quantity 0 mean that nothing was booked for
    // this line before.
    QTest::newRow("receipt enters stock") << "EQ-1" << 0.0 << "0" << "EA" << 5.0 << "" << "" << 0.0 << 5.0 << 0.0 << 1
                                          << 0.0 << 5.0;
    QTest::newRow("receipt lowered from 5 to 3") << "EQ-1" << 5.0 << "0" << "EA" << 3.0 << "0" << "EA" << 5.0 << 3.0
                                                 << 0.0 << 1 << 5.0 << -2.0;
    QTest::newRow("unchanged quantity writes nothing") << "EQ-1" << 5.0 << "0" << "EA" << 5.0 << "0" << "EA" << 5.0
                                                       << 5.0 << 0.0 << 0 << 0.0 << 0.0;
    // The empty place and unit stand for "0" and DefaultUnit "EA", so new and old side are equal
    // and no line is logged.
    QTest::newRow("empty place is the default place") << "EQ-1" << 5.0 << "" << "" << 5.0 << "0" << "EA" << 5.0 << 5.0
                                                      << 0.0 << 0 << 0.0 << 0.0;
    // A negative quantity takes out: 5 - 2 = 3. There is no old side because the document books
    // for the first time.
    QTest::newRow("parts used leave stock") << "EQ-1" << 5.0 << "0" << "EA" << -2.0 << "" << "" << 0.0 << 3.0 << 0.0
                                            << 1 << 5.0 << -2.0;
    // The old place loses 5 and W2 gains 5, so two lines are logged. The expected 0 and 5 describe
    // the W2 line.
    QTest::newRow("move to another place changes both rows") << "EQ-1" << 5.0 << "W2" << "EA" << 5.0 << "0" << "EA"
                                                             << 5.0 << 0.0 << 5.0 << 2 << 0.0 << 5.0;
    QTest::newRow("service item keeps no stock") << "SV-1" << 0.0 << "0" << "EA" << 4.0 << "" << "" << 0.0 << 0.0
                                                 << 0.0 << 0 << 0.0 << 0.0;
    QTest::newRow("unknown item keeps no stock") << "NOPE" << 0.0 << "0" << "EA" << 4.0 << "" << "" << 0.0 << 0.0
                                                 << 0.0 << 0 << 0.0 << 0.0;
}

void TstStock::setStock()
{
    QFETCH(QString, item);
    QFETCH(double, before);
    QFETCH(QString, location);
    QFETCH(QString, unit);
    QFETCH(double, qty);
    QFETCH(QString, oldLocation);
    QFETCH(QString, oldUnit);
    QFETCH(double, oldQty);
    QFETCH(double, atMain);
    QFETCH(double, atW2);
    QFETCH(int, newLogLines);
    QFETCH(double, lastLogOld);
    QFETCH(double, lastLogChange);

    QString e;
    // Starting stock is booked under its own document WH_R0, so the search for a WH_R1 line below
    // cannot hit it.
    if (before != 0)
        QVERIFY2(My->SetStock("0", "0", item, "", "EA", before, "WH_R0", 0, "", "", "", 0, &e), qPrintable(e));
    // Counted after the starting stock, so that its log line is not taken for one of the case.
    const int logBefore = Count(QStringLiteral("STCGLOG"));
    // The old project is "0" only if the case has an old side; otherwise project, place and unit
    // are all empty.
    const QString oldProject = oldLocation.isEmpty() && oldUnit.isEmpty() ? QString("") : QStringLiteral("0");
    QVERIFY2(My->SetStock("0", location, item, "", unit, qty, "WH_R1", 0, oldProject, oldLocation, oldUnit, oldQty, &e),
             qPrintable(e));

    QCOMPARE(QtyAt(item, "0"), atMain);
    QCOMPARE(QtyAt(item, "W2"), atW2);
    QCOMPARE(Count(QStringLiteral("STCGLOG")) - logBefore, newLogLines);
    if (newLogLines > 0) {
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, QStringLiteral("SELECT OLDQTY, NEWQTY, BASETYPE, WRITER, UNIT FROM STCGLOG "
                                            "ORDER BY LOGTIME DESC, NEWQTY")));
        double oldSeen = 0, changeSeen = 0;
        bool found = false;
        while (q.next()) {
            QCOMPARE(TDatabase::Text(q.value(3)), QStringLiteral("tester"));
            QCOMPARE(TDatabase::Text(q.value(4)), QStringLiteral("EA"));
            // Picks the line by document and change instead of position, because both lines of a
            // move may carry the same LOGTIME. In the move case the changes are -5 and 5, and 5
            // selects the W2 line. The exact comparison of doubles holds since the quantities are
            // small whole numbers.
            if (TDatabase::Text(q.value(2)) == QLatin1String("WH_R1") && TDatabase::Float(q.value(1)) == lastLogChange) {
                oldSeen = TDatabase::Float(q.value(0));
                changeSeen = TDatabase::Float(q.value(1));
                found = true;
            }
        }
        QVERIFY(found);
        QCOMPARE(oldSeen, lastLogOld);
        QCOMPARE(changeSeen, lastLogChange);
    }
}

void TstStock::setStockKeepsNothingOfARolledBackSave()
{
    // A receipt's save: stock, a move and serial numbers inside its one transaction,
    // which then fails and rolls back.
    QString e;
    QVERIFY(Db().StartTransaction(&e));
    QVERIFY2(My->SetStock("0", "0", "EQ-1", "", "EA", 3, "WH_R1", 0, "", "", "", 0, &e), qPrintable(e));
    QVERIFY2(My->SetStock("0", "W2", "EQ-1", "", "EA", 3, "WH_R1", 0, "0", "0", "EA", 3, &e), qPrintable(e));
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "WH_R1", true, true, "0", 0, "", "", &e), qPrintable(e));
    QCOMPARE(Db().TransactionDepth(), 1);  // nothing committed the caller's transaction
    QCOMPARE(QtyAt("EQ-1", "W2"), 3.0);
    QCOMPARE(Count(QStringLiteral("SERIALINFO")), 1);
    QVERIFY(Db().Rollback(&e));

    // init() books nothing, so after the rollback these tables must be empty again.
    for (const char* table : {"STOCK", "STCGLOG", "SERIALSTOCK", "SERIALJOIN", "SERIALINFO"})
        QCOMPARE(Count(QString::fromLatin1(table)), 0);
}

void TstStock::stockSums()
{
    QString e;
    // Rows for the sums: 10 EA and 2 BOX at "0", 7 EA at OLD and 1 EA at W2.
    QVERIFY(My->SetStock("0", "0", "EQ-1", "", "EA", 10, "DT_", 0, "", "", "", 0, &e));
    QVERIFY(My->SetStock("0", "0", "EQ-1", "", "BOX", 2, "DT_", 0, "", "", "", 0, &e));
    QVERIFY(My->SetStock("0", "OLD", "EQ-1", "", "EA", 7, "DT_", 0, "", "", "", 0, &e));
    QVERIFY(My->SetStock("0", "W2", "EQ-1", "", "EA", 1, "DT_", 0, "", "", "", 0, &e));
    Sql(QStringLiteral("INSERT INTO UNITGROUP (ITEMCODE, UNITNAME, CHANGERATE) VALUES ('EQ-1', 'BOX', 0.5)"));

    // 10 + 1: naming a unit counts only the rows kept in it, so the boxes are left out, and
    // without the flag so is OLD. With the flag, OLD adds its 7.
    QCOMPARE(My->GetStock("", "", "EQ-1", "", "EA", false, 0, &e), 11.0);
    QCOMPARE(My->GetStock("", "", "EQ-1", "", "EA", true, 0, &e), 18.0);
    // Without a unit each row counts in the base unit: 2 boxes at 0.5 are 4.
    QCOMPARE(My->GetStock("", "", "EQ-1", "", "", false, 0, &e), 15.0);
    QCOMPARE(My->GetStock("", "W2", "EQ-1", "", "EA", false, 0, &e), 1.0);
    QCOMPARE(My->GetStockOfType("3", "EQ-1", "", false, &e), 7.0);
    QCOMPARE(My->GetStockOfType("0,1", "EQ-1", "", false, &e), 15.0);
    // A type list that holds other text must give 0 and an error text, and STOCK must survive, as
    // the calls below still read it.
    QCOMPARE(My->GetStockOfType("0; DROP TABLE STOCK", "EQ-1", "", false, &e), 0.0);
    QVERIFY(!e.isEmpty());
    // A sub-class row counts only without MustApply when no sub-class is asked for.
    e.clear();
    QVERIFY(My->SetStock("0", "0", "EQ-1", "RED", "EA", 5, "DT_", 0, "", "", "", 0, &e));
    // 15 + 5: with MustApply false an empty sub-class means no filter. With true it means the rows
    // without a sub-class, and RED just its own 5.
    QCOMPARE(My->GetStockOfType("0,1", "EQ-1", "", false, &e), 20.0);
    QCOMPARE(My->GetStockOfType("0,1", "EQ-1", "", true, &e), 15.0);
    QCOMPARE(My->GetStockOfType("0,1", "EQ-1", "RED", true, &e), 5.0);
    QVERIFY2(e.isEmpty(), qPrintable(e));
    Sql(QStringLiteral("DELETE FROM STOCK WHERE SUBCLASS = 'RED'"));
    // The row numbers come back as text joined by commas. Item, place and unit together fix one
    // row; empty arguments match all four that are left, BOX and OLD included.
    QCOMPARE(My->GetStockIndex("EQ-1", "", "0", "0", "EA", true).split(',').size(), 1);
    QCOMPARE(My->GetStockIndex("EQ-1", "", "", "", "", true).split(',').size(), 4);
}

void TstStock::stockChange()
{
    QString e;
    QVERIFY(My->SetStock("0", "OLD", "EQ-1", "", "EA", 4, "DT_", 0, "", "", "", 0, &e));
    const int stockIndex = My->GetStockIndex("EQ-1", "", "0", "OLD", "EA", true).toInt();
    const int logBefore = Count(QStringLiteral("STCGLOG"));
    // From 4 to 6, with -1 asking for a new correction row. The log gets the difference 6 - 4 = 2.
    const int key = My->SetStockChange(QDate(2024, 3, 1), 0, stockIndex, 4, 6, "counted", "EA", -1);
    QCOMPARE(key, 1);
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT CHANGECODE FROM STOCKCHANGE WHERE IINDEX = 1"))), 101);
    QCOMPARE(Count(QStringLiteral("STCGLOG")) - logBefore, 1);
    QCOMPARE(TDatabase::Float(Value(QStringLiteral("SELECT NEWQTY FROM STCGLOG WHERE BASETYPE = 'IC_'"))), 2.0);
    // The same correction saved again keeps its row.
    QCOMPARE(My->SetStockChange(QDate(2024, 3, 1), 0, stockIndex, 4, 4, "counted again", "EA", key), key);
    QCOMPARE(Count(QStringLiteral("STOCKCHANGE")), 1);
    // Old and new quantity were equal this time, so no log line is added either.
    QCOMPARE(Count(QStringLiteral("STCGLOG")) - logBefore, 1);
    // A reason longer than its column: the correction is saved with the reason cut.
    const QString longReason = QString(150, QLatin1Char('r')) + QStringLiteral("end");
    // This one changes 6 to 5, so it adds its own log line. The reason is 153 characters long.
    const int second = My->SetStockChange(QDate(2024, 3, 2), 0, stockIndex, 6, 5, longReason, "EA", -1);
    QVERIFY(second > key);
    const int width = DM->DBERP.ColumnLength(QStringLiteral("STOCKCHANGE"), QStringLiteral("CHANGEREASON"));
    QCOMPARE(TDatabase::Text(Value(QStringLiteral("SELECT CHANGEREASON FROM STOCKCHANGE WHERE IINDEX = %1").arg(second))),
             longReason.left(width));
    QCOMPARE(Count(QStringLiteral("STCGLOG")) - logBefore, 2);
}

void TstStock::serialNumbers()
{
    QString e;
    // Registered with its receipt, in one form whatever was typed.
    QVERIFY2(DM->SaveSerialNo(" sn-1 ", "EQ-1", "WH_R1", true, true, "0", 0, "new", "", &e), qPrintable(e));
    // Saved once more for the same document: the link must not be doubled, hence one row in
    // SERIALJOIN.
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "WH_R1", false, true, "0", 0, "new", "", &e), qPrintable(e));
    QCOMPARE(Count(QStringLiteral("SERIALJOIN")), 1);
    // Blanks are trimmed and letters raised to upper case in both tables, so " sn-1 " and "SN-1"
    // meet in one row.
    QCOMPARE(TDatabase::Text(Value(QStringLiteral("SELECT SERIALNO FROM SERIALINFO"))), QStringLiteral("SN-1"));
    QCOMPARE(TDatabase::Text(Value(QStringLiteral("SELECT SERIALNO FROM SERIALSTOCK"))), QStringLiteral("SN-1"));
    QCOMPARE(DM->GetSerialStatus("sn-1"), int(TDMSerial::Ins_Ready));

    // A second receipt of a unit already in stock is refused; the same receipt is not.
    QVERIFY(DM->isSerialNoInStock("sn-1", "WH_R2", &e));
    QVERIFY(!DM->isSerialNoInStock("SN-1", "WH_R1", &e));
    QVERIFY(!DM->isSerialNoInStock("SN-2", "WH_R2", &e));
    // An installed unit is no longer in stock: another receipt may take it.
    QVERIFY(DM->SetSerialStatus("SN-1", TDMSerial::Ins_Operation, &e));
    QVERIFY(!DM->isSerialNoInStock("SN-1", "WH_R2", &e));
    QVERIFY(DM->SetSerialStatus("SN-1", TDMSerial::Ins_Ready, &e));

    // Installed units: a serial number typed in another case is the same unit.
    Sql(QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO) VALUES ('I1', 'C1', 'EQ-1', 'sn-1')"));
    // The first argument is the installation being saved. I1 already holds the number, so I2
    // collides, while I1 itself does not.
    QVERIFY(DM->isDuplicateSerialNo("I2", "SN-1", &e));
    QVERIFY(!DM->isDuplicateSerialNo("I1", "SN-1", &e));
    QVERIFY(!DM->isDuplicateSerialNo("I2", "SN-9", &e));
}

void TstStock::serialStateFollowsTheEquipment()
{
    QString e;
    QVERIFY(My->SetStock("0", "0", "EQ-1", "", "EA", 1, "WH_R1", 0, "", "", "", 0, &e));
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "WH_R1", true, true, "0", 0, "", "", &e), qPrintable(e));
    const int inStockRow = TDatabase::Int(Value(QStringLiteral("SELECT STOCKINDEX FROM SERIALSTOCK")));
    // The serial number must point at the row that the booking above filled, not at one of its
    // own.
    QCOMPARE(inStockRow, My->GetStockIndex("EQ-1", "", "0", "0", "EA", true).toInt());

    // Installed at a customer: the unit stands in the customer's row.
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "II_I1", true, false, "C1", 1, "", "", &e), qPrintable(e));
    QCOMPARE(DM->GetSerialStatus("SN-1"), int(TDMSerial::Ins_Operation));
    // No SetStock was called for C1: SaveSerialNo itself put the unit in the customer's row, which
    // has ISINTERNAL 1.
    QCOMPARE(QtyAt("EQ-1", "C1", 1), 1.0);
    const int customerRow = TDatabase::Int(Value(QStringLiteral("SELECT STOCKINDEX FROM SERIALSTOCK")));
    QVERIFY(customerRow != inStockRow);
    // Links add up as the unit's history: WH_R1 and II_I1 here, four after the two moves below.
    QCOMPARE(Count(QStringLiteral("SERIALJOIN")), 2);

    // Moved to another customer, then returned to stock.
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "II_I2", true, false, "C2", 1, "", "", &e), qPrintable(e));
    QVERIFY2(DM->SaveSerialNo("SN-1", "EQ-1", "WH_R9", true, true, "0", 0, "", "", &e), qPrintable(e));
    QCOMPARE(DM->GetSerialStatus("SN-1"), int(TDMSerial::Ins_Ready));
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT STOCKINDEX FROM SERIALSTOCK"))), inStockRow);
    QCOMPARE(Count(QStringLiteral("SERIALJOIN")), 4);

    QVERIFY(DM->SetSerialStatus("sn-1", TDMSerial::Ins_Exhaust, &e));
    QCOMPARE(DM->GetSerialStatus("SN-1"), int(TDMSerial::Ins_Exhaust));
    QCOMPARE(DM->GetSerialStatus("SN-404"), -1);
}

void TstStock::serialLinksOfADeletedDocument()
{
    QString e;
    QVERIFY(DM->SaveSerialNo("SN-1", "EQ-1", "WH_R1", true, true, "0", 0, "", "", &e));
    QVERIFY(DM->SaveSerialNo("SN-2", "EQ-1", "WH_R1", true, true, "0", 0, "", "", &e));
    QVERIFY(DM->SaveSerialNo("SN-1", "EQ-1", "II_I1", true, false, "C1", 1, "", "", &e));
    // An empty serial number means all links of the document. SN-1 loses II_I1 but keeps WH_R1, so
    // of three links two remain and both numbers stay.
    QVERIFY2(DM->DeleteSerialNo("II_I1", "", &e), qPrintable(e));
    QCOMPARE(Count(QStringLiteral("SERIALJOIN")), 2);
    QCOMPARE(Count(QStringLiteral("SERIALINFO")), 2);
    // A serial number left without any document goes with its state.
    QVERIFY2(DM->DeleteSerialNo("WH_R1", "sn-2", &e), qPrintable(e));
    QCOMPARE(Count(QStringLiteral("SERIALINFO")), 1);
    QCOMPARE(Count(QStringLiteral("SERIALSTOCK")), 1);
}

void TstStock::codeRenamedEverywhere()
{
    QString e;
    QVERIFY(My->SetStock("0", "0", "EQ-1", "", "EA", 2, "WH_R1", 0, "", "", "", 0, &e));
    // PICTURE names its owner by table and code instead of an ITEMCODE column, so the rename has
    // to reach it in another way.
    Sql(QStringLiteral("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE) VALUES (1, 'ITEM', 'EQ-1')"));
    Sql(QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT) VALUES ('EQ-2', 50, 'Taken', 'EA')"));
    TMessageRecorder messages;

    QString code = QStringLiteral("EQ-1");
    // EQ-2 exists, so the rename is refused with one message and the variable passed in keeps its
    // old value.
    QVERIFY(!DM->ChangeCodeEverywhere("ITEM", "CODE", "ITEMCODE", code, "EQ-2", &e));
    QCOMPARE(messages.texts.size(), 1);
    QCOMPARE(code, QStringLiteral("EQ-1"));

    // On success code is changed as well, so the caller goes on with the code now in the database.
    QVERIFY2(DM->ChangeCodeEverywhere("ITEM", "CODE", "ITEMCODE", code, "EQ-9", &e), qPrintable(e));
    QCOMPARE(code, QStringLiteral("EQ-9"));
    QCOMPARE(QtyAt("EQ-9", "0"), 2.0);
    QCOMPARE(TDatabase::Text(Value(QStringLiteral("SELECT CODE FROM PICTURE"))), QStringLiteral("EQ-9"));
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE CODE = 'EQ-9'"))), 1);
    QCOMPARE(TDatabase::Int(Value(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE CODE = 'EQ-1'"))), 0);
}

QTEST_MAIN(TstStock)
#include "tst_stock.moc"
