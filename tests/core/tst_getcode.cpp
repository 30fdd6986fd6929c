/*
 * Drives the lookup dialog end to end against a database that init fills with a small fixed set of
 * customers, items, serial numbers and installations. A test queues a callback on a
 * TModalAnswerer, then makes a blocking call such as GetCode1; while the dialog is up the callback
 * reads the grid and presses a button, and the blocking call then returns the result to check.
 * Expected lists are exact, so they depend on the rows from init, and a new row there can change
 * many of them. QtTest calls init and cleanup around each data row, so the environment, dialog and
 * calling edit are built anew each time. Placement and the table of definitions are checked
 * without opening the dialog.
 */
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"

#include "core/GetCodeLists.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

#include <functional>
#include <memory>

// The lookup dialog: the rows a search lists, the code handed back for one or
// several rows, nothing handed back on Cancel, literal search words, the
// automatic return, paging of a large table, the delete column and the
// placement beside the calling field.
class TstGetCode : public QObject
{
    Q_OBJECT
private slots:
    // QtTest recognises init and cleanup by name and runs them around each test function, once per
    // data row. Renaming either would turn it into a test of its own.
    void init();
    void cleanup();

    // A slot with the suffix _data feeds the slot of the same name; the pair must be renamed
    // together.
    void listedRows_data();
    void listedRows();
    void singleChoice_data();
    void singleChoice();
    void equipmentSide_data();
    void equipmentSide();
    void multipleChoice_data();
    void multipleChoice();
    void multiSelectIntoEdit();
    void automaticReturn();
    void searchWithinResults();
    void largeTableOpensOnFirstPage();
    void deleteColumnRemovesOwnEntry();
    void contactPersonIntoEdit();
    void everyListOpens();
    void barcodeFindsExactItem_data();
    void barcodeFindsExactItem();
    void accountsRankedForInputType();
    void depositPairsOfCustomer();
    void itemsIntoCallersGrid();
    void textsInUserLanguage();
    void placementBesideEdit_data();
    void placementBesideEdit();
    void boxesAndColumnsHoldTheirTexts();
    void everyDefinitionRuns_data();
    void everyDefinitionRuns();

private:
    TDatabase& Db() { return DM->DBERP; }
    // QVERIFY2 returns only from this helper. After a failed statement the test is marked as
    // failed, but the caller goes on with its next line.
    void Sql(const QString& sql, const TParams& params = {})
    {
        QString e;
        QVERIFY2(Db().Exec(sql, params, &e), qPrintable(e));
    }
    // The hidden keys of the listed rows (first grid column).
    static QStringList Keys(TFormGetCode* f, int col = 0)
    {
        // Blank cells are skipped, so a grid that shows an empty data row for "nothing found"
        // yields an empty list. The rows stay in grid order, which lets the tests check sorting
        // too. Lists with a tick column need col 1, because the ticks take column 0.
        QStringList keys;
        TStringGrid* g = f->GridGetCode;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (!g->Cells(col, r).isEmpty()) keys << g->Cells(col, r);
        return keys;
    }
    // CellRect is used as viewport coordinates, so the click goes to the viewport and not to the
    // grid widget; an item view gets its mouse events there.
    static void ClickCell(TStringGrid* g, int col, int row)
    {
        const QRect rect = g->CellRect(col, row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // Looks in columns 0 and 1, because the key moves from the first to the second when a tick
    // column stands in front. The result counts the fixed rows, so it can be passed straight to
    // Cells or ClickCell; -1 means the key is not listed.
    static int RowOf(TFormGetCode* f, const QString& key)
    {
        TStringGrid* g = f->GridGetCode;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            if (g->Cells(0, r) == key || g->Cells(1, r) == key) return r;
        return -1;
    }
    // Writes the mark "V" directly into the tick column instead of clicking it. It needs a list
    // opened for several choices, so that Col_Select names a real column. The check r > 0 refuses
    // both the header row and the -1 of a missing key.
    static void Tick(TFormGetCode* f, const QString& key)
    {
        const int r = RowOf(f, key);
        QVERIFY2(r > 0, qPrintable(key));
        f->GridGetCode->SetCells(f->Col_Select, r, QStringLiteral("V"));
    }

    // The database behind the dialog lives here, so it is created first and released last.
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_messages;
    std::unique_ptr<TFormGetCode> m_form;
    std::unique_ptr<QWidget> m_caller;
    // Owned by m_caller as its child widget. The pointer is valid only from init until cleanup
    // deletes the caller.
    QLineEdit* m_edit = nullptr;
};

void TstGetCode::init()
{
    TTestEnv::TOptions options;
    options.schema = true;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    // The often-used entries are listed for this user, so the test of the delete column stores its
    // own rows under the same name.
    My->curUserID = QStringLiteral("tester");
    My->usesOption = 0x7fff;   // every feature, so no column is hidden by a switch
    // The expected lists name each matching customer, so rows that were already in the table would
    // break them.
    Sql(QStringLiteral("DELETE FROM CUSTOMER"));
    const QString cust = QStringLiteral(
        "INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, PHONE, STATUS, WRITER, GROUP1, GROUP2) "
        "VALUES (:C, :T, :N, :P, :S, 'tester', :G1, :G2)");
    struct C { const char* code; int type; const char* name; const char* phone; int status; const char* g1; const char* g2; };
    // Several rows are decoys. "1000 Parts" would match "100%" if the percent sign were a
    // wildcard, and "Stars Inc" would match "a_s" through "ars" if the underscore were one. C004
    // has status 0, and the own company has type 30.
    const C customers[] = {
        {"0", 30, "Own Company", "", 1, "", ""},
        {"C001", 0, "Alpha Trading", "02-111", 1, "North", "Retail"},
        {"C002", 1, "Beta O'Neil", "02-222", 1, "South", "Retail"},
        {"C003", 0, "100% Parts", "02-333", 1, "North", "Service"},
        {"C004", 0, "Gamma Deleted", "02-444", 0, "North", "Retail"},
        {"C005", 0, "1000 Parts", "02-555", 1, "South", "Service"},
        {"C006", 2, "Delta_Sub", "02-666", 1, "South", "Retail"},
        {"C007", 3, "Epsilon Deltax", "02-777", 1, "South", "Retail"},
        {"C008", 0, "Stars Inc", "02-888", 1, "North", "Retail"},
    };
    for (const C& c : customers)
        Sql(cust, {{":C", c.code}, {":T", c.type}, {":N", QString::fromUtf8(c.name)}, {":P", c.phone}, {":S", c.status},
                   {":G1", c.g1}, {":G2", c.g2}});
    const QString item = QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, DESCRIPTION, UNIT, STATUS, BARCODE) "
                                        "VALUES (:C, :T, :N, :D, 'EA', :S, :B)");
    // I001 and I002 are the active items of types 0 and 1. I003 differs by status 0 and E001 by
    // type 50, so neither may show up in the plain item list.
    Sql(item, {{":C", "I001"}, {":T", 0}, {":N", "Pump"}, {":D", "small"}, {":S", 1}, {":B", "880001"}});
    Sql(item, {{":C", "I002"}, {":T", 1}, {":N", "Valve"}, {":D", "brass"}, {":S", 1}, {":B", "880002"}});
    Sql(item, {{":C", "I003"}, {":T", 0}, {":N", "Old pump"}, {":D", ""}, {":S", 0}, {":B", "880003"}});
    Sql(item, {{":C", "E001"}, {":T", 50}, {":N", "Boiler X"}, {":D", "gas"}, {":S", 1}, {":B", "880050"}});
    const QString serial = QStringLiteral("INSERT INTO SERIALINFO (SERIALNO, ITEMCODE, CURSTATUS) VALUES (:S, :I, :C)");
    // Only the status differs between the two serial numbers of E001: 0 is the one offered as
    // stock, 1 is not.
    Sql(serial, {{":S", "SN-1"}, {":I", "E001"}, {":C", 0}});
    Sql(serial, {{":S", "SN-2"}, {":I", "E001"}, {":C", 1}});
    const QString install = QStringLiteral("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, SERIALNO, SETUPLC, CURSTATUS) "
                                           "VALUES (:C, :K, 'E001', :S, :L, :T)");
    // II-1 has status 1 and is offered as an active installation; II-2 has status 2 and must stay
    // hidden.
    Sql(install, {{":C", "II-1"}, {":K", "C001"}, {":S", "SN-2"}, {":L", "Lobby"}, {":T", 1}});
    Sql(install, {{":C", "II-2"}, {":K", "C002"}, {":S", "SN-3"}, {":L", "Roof"}, {":T", 2}});

    // Made before the dialog and released after it, so that messages are caught from the dialog's
    // construction on.
    m_messages = std::make_unique<TMessageRecorder>();
    m_form = std::make_unique<TFormGetCode>();
    // MultiSelectCode gets no dialog as an argument, while the callbacks work on m_form, so the
    // global has to name the same object. Tests that build a second dialog set it to m_form again.
    FormGetCode = m_form.get();
    m_caller = std::make_unique<QWidget>();
    m_edit = new QLineEdit(m_caller.get());
    m_caller->show();
}

void TstGetCode::cleanup()
{
    // The dialog says nothing of its own; a message here is a failed query.
    if (m_messages) QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    // Taken down in the reverse order of init: the caller with its edit, then the dialog, then the
    // recorder, and the database environment last.
    m_caller.reset();
    m_form.reset();
    m_messages.reset();
    m_env.reset();
}

// ---------------------------------------------------------------- searches

void TstGetCode::listedRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("keys");
    // Kind 0 takes types 0 and 2. Of the nine customers that leaves five: C002 (type 1), C007
    // (type 3), the own company (type 30) and the deleted C004 drop out.
    QTest::newRow("customers of kind 0: no deleted, other types or own company")
        << 0 << "" << QStringList{"C001", "C003", "C005", "C006", "C008"};
    // "lph" is found in "Alpha Trading", so the match may start anywhere in the name.
    QTest::newRow("lower-case word inside a name") << 0 << "lph" << QStringList{"C001"};
    QTest::newRow("phone number") << 1 << "02-222" << QStringList{"C002"};
    // The quote must not end the text inside the SQL statement, and "o'neil" must match "O'Neil"
    // in spite of the capitals.
    QTest::newRow("a quote in the word") << 1 << "o'neil" << QStringList{"C002"};
    // As a wildcard pattern the word would also bring up C005, "1000 Parts".
    QTest::newRow("percent is a character, not a wildcard") << 0 << "100%" << QStringList{"C003"};
    // As a wildcard pattern the word would also bring up C008, since "ars" in "Stars" is an a, any
    // character and an s.
    QTest::newRow("underscore is a character, not a wildcard") << 0 << "a_s" << QStringList{"C006"};
    QTest::newRow("kind 7 lists the own company") << 7 << "own" << QStringList{"0"};
    // The same word as in the row above, so only the kind explains the different result.
    QTest::newRow("kind 26 leaves the own company out") << 26 << "own" << QStringList{};
    QTest::newRow("active items of types 0 and 1") << 4 << "" << QStringList{"I001", "I002"};
    QTest::newRow("equipment models") << 21 << "boil" << QStringList{"E001"};
    QTest::newRow("serial numbers in stock only") << 22 << "" << QStringList{"SN-1"};
    QTest::newRow("nothing matches") << 0 << "zzz" << QStringList{};
}

void TstGetCode::listedRows()
{
    QFETCH(int, kind);
    QFETCH(QString, search);
    QFETCH(QStringList, keys);
    m_edit->setText(search);
    QStringList listed;
    bool visible = false;
    // The callback has to be queued before GetCode1 is called, because that call blocks until the
    // dialog closes.
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        // Only copied here and compared after the call. A failing check inside the callback would
        // leave just the callback, before it reached the button that ends the dialog.
        listed = Keys(m_form.get());
        visible = m_form->isVisible();
        m_form->BtnCancel->click();
    });
    const QString code = m_form->GetCode1(kind, m_edit);
    // Stays false if the callback never ran, so an expected empty list cannot pass just because no
    // dialog came up.
    QVERIFY(visible);
    QCOMPARE(listed, keys);
    QVERIFY2(code.isEmpty(), "Cancel hands back nothing");
    // The search word in the calling edit must survive a Cancel unchanged.
    QCOMPARE(m_edit->text(), search);
    QCOMPARE(m_form->CallFunc, -1);
}

// ---------------------------------------------------------------- one code

void TstGetCode::singleChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer by OK") << 1 << "beta" << "C002" << "ok" << "C002";
    // "parts" lists C003 and C005. Picking the second one shows that the clicked row is handed
    // back and not simply the first.
    QTest::newRow("customer by Enter in the list") << 0 << "parts" << "C005" << "enter" << "C005";
    QTest::newRow("customer by double click") << 0 << "" << "C003" << "double" << "C003";
    QTest::newRow("item by OK") << 4 << "valve" << "I002" << "ok" << "I002";
    // The row is selected before Esc, so the empty result comes from the way of closing and not
    // from a missing selection.
    QTest::newRow("Esc hands back nothing") << 0 << "alpha" << "C001" << "esc" << "";
    QTest::newRow("closing the window hands back nothing") << 0 << "alpha" << "C001" << "close" << "";
    // With an empty pick no row is clicked, and OK is pressed on a list without entries.
    QTest::newRow("OK on an empty list hands back nothing") << 0 << "zzz" << "" << "ok" << "";
}

void TstGetCode::singleChoice()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, pick);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    // Serves two ends: it is a text that no test customer or item contains, and it shows
    // afterwards that GetCode1 returns the code without writing it into the edit.
    m_edit->setText(QStringLiteral("untouched"));
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        // Emptied first so that the search runs on the typed word alone, whatever the box held
        // when the dialog opened.
        f->EditFilter->clear();
        QTest::keyClicks(f->EditFilter, typed);
        QTest::keyClick(f->EditFilter, Qt::Key_Return);
        QVERIFY(f->isVisible());   // Enter searches, it does not close
        if (!pick.isEmpty()) {
            const int row = RowOf(f, pick);
            QVERIFY2(row > 0, qPrintable(pick));
            // Column 1 is clicked because column 0 holds the hidden key and offers nothing to
            // click on.
            ClickCell(f->GridGetCode, 1, row);
            QCOMPARE(f->GridGetCode->Row(), row);
        }
        if (how == "ok") f->BtnOk->click();
        else if (how == "enter") QTest::keyClick(f->GridGetCode, Qt::Key_Return);
        else if (how == "double") {
            // The click above has already made the picked row current, so the double click lands
            // on that same row.
            const QRect rect = f->GridGetCode->CellRect(1, f->GridGetCode->Row());
            QTest::mouseDClick(f->GridGetCode->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        } else if (how == "esc") QTest::keyClick(f->GridGetCode, Qt::Key_Escape);
        else f->close();
    });
    QCOMPARE(m_form->GetCode1(kind, m_edit), expected);
    // Exactly one dialog for the whole exchange: the search from inside must not open another.
    QCOMPARE(answer.Shown(), 1);
    QCOMPARE(m_edit->text(), QStringLiteral("untouched"));
}

void TstGetCode::equipmentSide_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("serial");
    // For a serial number the return value is the item code, E001, while the number itself comes
    // back through the reference argument.
    QTest::newRow("serial number in stock") << 22 << true << "E001" << "SN-1";
    // For an installation the return value is its own code, II-1, and the reference receives the
    // serial number stored with it.
    QTest::newRow("active installation") << 23 << true << "II-1" << "SN-2";
    QTest::newRow("cancel keeps the serial number") << 23 << false << "" << "before";
}

void TstGetCode::equipmentSide()
{
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QFETCH(QString, serial);
    QStringList listed;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        listed = Keys(m_form.get());
        (ok ? m_form->BtnOk : m_form->BtnCancel)->click();
    });
    // A marker instead of an empty string, so that a Cancel which clears the variable can be told
    // from one that leaves it alone.
    QString serialNo = QStringLiteral("before");
    QCOMPARE(m_form->GetRixCode2(kind, m_edit, serialNo), expected);
    QCOMPARE(serialNo, serial);
    // Moved, returned or disposed installations are not offered.
    QCOMPARE(listed, kind == 22 ? QStringList{"SN-1"} : QStringList{"II-1"});
}

// ---------------------------------------------------------------- several codes

void TstGetCode::multipleChoice_data()
{
    // Steps are separated by semicolons, and each is a verb with an optional list of keys after a
    // space. "tick C001,C005;apply;cancel" ticks two rows, presses Apply and then Cancel.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    // Ticked in the order C006, C001, C003 but returned in the order of the rows.
    QTest::newRow("three ticked, OK: list order, no comma at the end") << "tick C006,C001,C003;ok" << "C001,C003,C006";
    QTest::newRow("Apply then Cancel keeps the applied codes") << "tick C001,C005;apply;cancel" << "C001,C005";
    QTest::newRow("nothing ticked: the current row") << "current C005;ok" << "C005";
    // C001 is applied first, yet the result is C003 alone: codes ticked later take the place of
    // the applied ones and are not added to them.
    QTest::newRow("ticked after an Apply replace the applied") << "tick C001;apply;tick C003;ok" << "C003";
    QTest::newRow("Cancel without Apply hands back nothing") << "tick C001;cancel" << "";
}

void TstGetCode::multipleChoice()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        QVERIFY(f->BtnApply->isVisible());
        // The tick column comes first in this mode and pushes the hidden key to column 1, which is
        // why RowOf looks in both.
        QCOMPARE(f->Col_Select, 0);
        for (const QString& step : steps.split(';')) {
            const QString verb = step.section(' ', 0, 0);
            // A verb without keys leaves an empty text after the space. SkipEmptyParts turns that
            // into an empty list instead of a list with one empty key.
            const QStringList keys = step.section(' ', 1).split(',', Qt::SkipEmptyParts);
            if (verb == "tick") for (const QString& k : keys) Tick(f, k);
            else if (verb == "current") ClickCell(f->GridGetCode, 2, RowOf(f, keys.value(0)));
            else if (verb == "apply") f->BtnApply->click();
            else if (verb == "ok") f->BtnOk->click();
            else if (verb == "cancel") f->BtnCancel->click();
        }
    });
    QCOMPARE(m_form->GetMultiCode(0, m_edit), expected);
}

void TstGetCode::multiSelectIntoEdit()
{
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        Tick(m_form.get(), "C001");
        Tick(m_form.get(), "C002");
        m_form->BtnOk->click();
    });
    // The codes are written into the edit in quotes with commas between them, and the tool tip
    // gets one "code - name" line for each. The return value tells whether anything was chosen.
    QVERIFY(MultiSelectCode(m_edit, 1));
    QCOMPARE(m_edit->text(), QStringLiteral("'C001','C002'"));
    QCOMPARE(m_edit->toolTip(), QStringLiteral("C001 - Alpha Trading\nC002 - Beta O'Neil"));

    // A chosen list is no search word; choosing nothing leaves it as it was.
    QStringList listed;
    // Callbacks are used up in the order they were added, one per dialog, so the same answerer
    // also serves the second opening.
    answer.Add([&](QWidget*) {
        listed = Keys(m_form.get(), 1);
        m_form->BtnCancel->click();
    });
    QVERIFY(!MultiSelectCode(m_edit, 1));
    // The full list of kind 1, which is types 0 and 1. The edit still holds the quoted codes at
    // this point; used as a search word they would have left the list empty.
    QCOMPARE(listed, (QStringList{"C001", "C002", "C003", "C005", "C008"}));
    QCOMPARE(m_edit->text(), QStringLiteral("'C001','C002'"));
    QCOMPARE(m_edit->toolTip(), QStringLiteral("C001 - Alpha Trading\nC002 - Beta O'Neil"));
}

// ---------------------------------------------------------------- automatic return

void TstGetCode::automaticReturn()
{
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    // Only the first lookup gets a callback. The later ones are expected to return without opening
    // the dialog.
    answer.Add([&](QWidget*) { m_form->BtnCancel->click(); });
    m_edit->setText(QStringLiteral("zzz"));
    QCOMPARE(m_form->GetCode1(0, m_edit), QString());
    QCOMPARE(answer.Shown(), 1);   // unchecked: shown even for an empty list

    // The click alone has to store the setting. Reading it back with false as the default makes a
    // missing entry fail the check.
    m_form->ChkLess1thenNotView->click();
    QVERIFY(FDINI->ReadIniBool(QStringLiteral("Config"), QStringLiteral("Less1thenNotView"), false));
    m_edit->setText(QStringLiteral("alpha"));
    // "alpha" matches a single customer, so its code is returned at once.
    QCOMPARE(m_form->GetCode1(0, m_edit), QStringLiteral("C001"));
    m_edit->setText(QStringLiteral("zzz"));
    // An empty result also returns at once, with nothing handed back.
    QCOMPARE(m_form->GetCode1(0, m_edit), QString());
    // Still 1 from the lookup before the box was ticked, so neither of the last two opened a
    // dialog.
    QCOMPARE(answer.Shown(), 1);

    // The choice lasts: a dialog created in a later run starts with it.
    TFormGetCode later;
    QVERIFY(later.ChkLess1thenNotView->isChecked());
    // A second dialog now exists beside m_form, so the global is set to the one under test again.
    FormGetCode = m_form.get();
}

void TstGetCode::searchWithinResults()
{
    QStringList afterFilter, afterRequery;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        // Ticking the box also empties the search word, so the next word starts from a blank
        // field.
        f->ChkSearchWithinResult->click();
        QVERIFY(f->EditFilter->text().isEmpty());
        QTest::keyClicks(f->EditFilter, "555");   // a phone number: rows filtered without a new query
        QTest::keyClick(f->EditFilter, Qt::Key_Return);
        // "parts" had listed C003 with phone 02-333 and C005 with 02-555, so filtering these two
        // rows by "555" leaves C005.
        afterFilter = Keys(f);
        f->EditFilter->clear();
        // Enter on an empty box goes back to the database and brings the whole list of kind 0, not
        // just the two rows found for "parts".
        QTest::keyClick(f->EditFilter, Qt::Key_Return);
        afterRequery = Keys(f);
        f->BtnCancel->click();
    });
    m_edit->setText(QStringLiteral("parts"));
    m_form->GetCode1(0, m_edit);
    QCOMPARE(afterFilter, QStringList{"C005"});
    QCOMPARE(afterRequery, (QStringList{"C001", "C003", "C005", "C006", "C008"}));
}

// ---------------------------------------------------------------- large table

void TstGetCode::largeTableOpensOnFirstPage()
{
    // Two full pages and a remainder. With the two items from init the list has 2 * PageRows + 52
    // rows, so the counts should run PageRows, 2 * PageRows and then the total.
    const int extra = 2 * TFormGetCode::PageRows + 50;
    {
        // One transaction and one prepared statement for all the inserts. The block ends both
        // before the dialog starts its own queries.
        TDatabase::TTransaction tx(Db());
        QSqlQuery q = Db().NewQuery();
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO ITEM (CODE, TYPE, NAME, UNIT, STATUS) VALUES (:C, 0, :N, 'EA', 1)")));
        for (int i = 0; i < extra; ++i) {
            // Padded to six digits, as in X000000, so that the codes sort as text in the same
            // order as the numbers.
            q.bindValue(QStringLiteral(":C"), QStringLiteral("X%1").arg(i, 6, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":N"), QStringLiteral("Bulk %1").arg(i));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(tx.Commit());
    }
    QList<int> pages;
    QStringList keys;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        pages << Keys(f).size();
        // Each further page is added below the rows already shown, so the recorded counts are
        // running totals and not page sizes.
        while (f->HasMoreRows()) {
            f->BtnMore->click();
            pages << Keys(f).size();
        }
        QVERIFY(!f->BtnMore->isEnabled());
        keys = Keys(f);
        f->BtnCancel->click();
    });
    m_form->GetCode1(4, m_edit);
    // The 2 stands for I001 and I002. I003 is inactive and E001 is of type 50, so neither counts
    // for kind 4.
    const int all = extra + 2;
    QCOMPARE(pages.value(0), int(TFormGetCode::PageRows));
    QCOMPARE(pages.last(), all);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), all);   // no row twice, none left out
}

// ---------------------------------------------------------------- delete column

void TstGetCode::deleteColumnRemovesOwnEntry()
{
    // The third entry has the same name, "Rent", but another writer. It must not be listed, and it
    // must outlive the deletion of the first.
    const QString often = QStringLiteral("INSERT INTO OFTENWORK (WORKTYPE, WRITER, DDAY, NAME, CODE) "
                                         "VALUES (10, :W, CURRENT_DATE, :N, :C)");
    Sql(often, {{":W", "tester"}, {":N", "Rent"}, {":C", "V-1"}});
    Sql(often, {{":W", "tester"}, {":N", "Salary"}, {":C", "V-2"}});
    Sql(often, {{":W", "other"}, {":N", "Rent"}, {":C", "V-9"}});
    QStringList before, after;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        before = Keys(f);
        const int row = RowOf(f, "V-1");
        // A column number above 0 shows that this list really has a delete column, before a click
        // relies on it.
        QVERIFY(f->DelaCol > 0);
        QCOMPARE(f->GridGetCode->Cells(f->DelaCol, row), QStringLiteral("Del(X)"));
        // The click both deletes the entry and refreshes the rows, since the list is read again
        // right after it.
        ClickCell(f->GridGetCode, f->DelaCol, row);
        after = Keys(f);
        f->BtnCancel->click();
    });
    // Cancel hands back nothing, but it does not bring the deleted entry back.
    QCOMPARE(m_form->GetOftenCode(10), QString());
    QCOMPARE(before, (QStringList{"V-1", "V-2"}));
    QCOMPARE(after, QStringList{"V-2"});
    // The one "Rent" left belongs to the other user, so the deletion did not go by name alone.
    QCOMPARE(TDatabase::Int(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM OFTENWORK WHERE NAME = 'Rent'"))), 1);

    // No row is clicked: OK takes the current row, and V-2 is the only one left.
    answer.Add([&](QWidget*) { m_form->BtnOk->click(); });
    QCOMPARE(m_form->GetOftenCode(10), QStringLiteral("V-2"));
}

void TstGetCode::contactPersonIntoEdit()
{
    // Both contacts have the same part name, so only the customer code passed to the lookup can
    // separate them.
    const QString staff = QStringLiteral("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, PARTNAME, NAME, PHONE) "
                                         "VALUES (:I, :C, :P, :N, :T)");
    Sql(staff, {{":I", 7}, {":C", "C001"}, {":P", "Sales"}, {":N", "Kim"}, {":T", "010-1"}});
    Sql(staff, {{":I", 8}, {":C", "C002"}, {":P", "Sales"}, {":N", "Lee"}, {":T", "010-2"}});
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    QStringList listed;
    answer.Add([&](QWidget*) {
        listed = Keys(m_form.get());
        m_form->BtnOk->click();
    });
    m_edit->setText(QStringLiteral("sales"));
    // Returns the contact's IINDEX as a number and writes the name into the edit, replacing the
    // search word.
    QCOMPARE(m_form->GetCustomerStaff(m_edit, QStringLiteral("C001")), 7);
    QCOMPARE(listed, QStringList{"7"});
    QCOMPARE(m_edit->text(), QStringLiteral("Kim"));
    answer.Add([&](QWidget*) { m_form->BtnCancel->click(); });
    // Cancel is reported as -1, and the name from the previous choice stays in the edit.
    QCOMPARE(m_form->GetCustomerStaff(m_edit, QStringLiteral("C001")), -1);
    QCOMPARE(m_edit->text(), QStringLiteral("Kim"));
}

// ---------------------------------------------------------------- every list

// Every list of every entry opens and searches (with a quote and a percent
// sign typed) without a database error; one database for all of them.
void TstGetCode::everyListOpens()
{
    // Each case is an entry point by a short name plus the number passed to it. A kind added to
    // the dialog gets this check only once it is listed here.
    std::vector<std::pair<QString, int>> cases;
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 21, 22, 23, 24, 25, 26}) cases.emplace_back("code1", k);
    for (int k : {0, 1, 2, 4, 7, 10 + 100, 11 + 100, 21, 24, 25, 26}) cases.emplace_back("multi", k);
    for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 21}) cases.emplace_back("code3", k);
    for (int k : {0, 1, 2, 3, 4, 6, 7, 8, 9, 17, 20}) cases.emplace_back("code2", k);
    for (int k : {0, 1, 2, 3, 4, 5, 6, 99}) cases.emplace_back("account", k);
    cases.emplace_back("category", 0);
    cases.emplace_back("depsrc", 1);
    cases.emplace_back("depsrc", 5);
    cases.emplace_back("code4", 0);
    for (int k : {0, 1, 2}) cases.emplace_back("items", k);
    // Only the item lookup uses the grid. It has a header row and one empty row, like a caller's
    // grid before anything is entered.
    TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    for (const auto& [entry, kind] : cases) {
        const QString name = QStringLiteral("%1 %2").arg(entry).arg(kind);
        // A new answerer per case, so that Shown() counts the dialogs of that case alone.
        TModalAnswerer answer(QStringLiteral("FormGetCode"));
        // Begins as an error text. If the dialog never opens, the callback cannot replace it and
        // the case fails.
        QString error = QStringLiteral("not shown");
        answer.Add([&](QWidget*) {
            error = m_form->LastError();
            QTest::keyClicks(m_form->EditFilter, "a'%");
            QTest::keyClick(m_form->EditFilter, Qt::Key_Return);   // a search from inside the dialog too
            // Keeps an error from opening the list; the result of the second search counts only
            // when the first had none.
            if (error.isEmpty()) error = m_form->LastError();
            m_form->BtnCancel->click();
        });
        QString code;
        // An earlier case may have left a text in the edit, which would become the search word of
        // this one.
        m_edit->clear();
        if (entry == "code1") m_form->GetCode1(kind, m_edit, false, kind == 2 ? QStringLiteral("0,1") : QString());
        else if (entry == "multi") m_form->GetMultiCode(kind, m_edit);
        else if (entry == "code3") m_form->GetCode3(kind);
        else if (entry == "code2") m_form->GetCode2(kind, QString());
        else if (entry == "account") m_form->GetAccountName(1, code, kind);
        else if (entry == "category") m_form->GetAccountName(0, code, 0);
        else if (entry == "depsrc") m_form->GetDepSrcType(kind, QStringLiteral("cash"), false, QStringLiteral("C001"), true);
        else if (entry == "code4") m_form->GetCode4(QStringLiteral("Invoice"), QStringLiteral("EditRemark"));
        else if (entry == "items") {
            // Switched on for one case only and set back right after the call, because My is
            // shared by the cases that follow.
            My->usesItemClass = kind == 1;
            // Item case 2 searches by barcode and needs a complete one; the other cases start with
            // no word.
            m_edit->setText(kind == 2 ? QStringLiteral("880001") : QString());
            m_form->GetItemCode(&grid, 0, 1, 2, m_edit, kind == 2, QStringLiteral("Vendor"), QStringLiteral("W1"));
            My->usesItemClass = false;
        }
        // All cases share one test function, so the message has to name the entry and kind. The
        // first failure ends the loop.
        QVERIFY2(error.isEmpty(), qPrintable(name + ": " + error));
        QVERIFY2(answer.Shown() == 1, qPrintable(name));
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(name + ": " + m_messages->texts.join('\n')));
    }
}

void TstGetCode::barcodeFindsExactItem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("whole barcode") << 4 << "880001" << QStringList{"I001"};
    // The start of three stored barcodes, yet nothing is listed: a barcode must match as a whole,
    // unlike a word in the normal search.
    QTest::newRow("part of a barcode finds nothing") << 4 << "8800" << QStringList{};
    QTest::newRow("typed items by barcode") << 9 << "880002" << QStringList{"I002"};
    QTest::newRow("no text: the whole list") << 4 << "" << QStringList{"I001", "I002"};
}

void TstGetCode::barcodeFindsExactItem()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QStringList listed;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        listed = Keys(m_form.get());
        m_form->BtnCancel->click();
    });
    m_edit->setText(typed);
    // The third argument, true, switches the lookup to barcodes. listedRows leaves it out and gets
    // the search by words.
    m_form->GetCode1(kind, m_edit, true);
    QCOMPARE(listed, keys);
}

void TstGetCode::accountsRankedForInputType()
{
    // Accounts refer to categories by code, so they are removed first. Both tables must start
    // empty for the exact lists below.
    Sql(QStringLiteral("DELETE FROM ACCSTANDARD"));
    Sql(QStringLiteral("DELETE FROM ACCCATEGORY"));
    const QString cat = QStringLiteral("INSERT INTO ACCCATEGORY (CODE, ACCOUNTTYPE, MIDDLETYPE, ISPROFITLOSS, ISBALANCE) "
                                       "VALUES (:C, :T, :M, 0, 0)");
    // The digit in a category's code is its account type, so K3 has type 3. That makes the ranking
    // below readable from the inserts.
    for (int t = 0; t <= 4; ++t) Sql(cat, {{":C", QStringLiteral("K%1").arg(t)}, {":T", t}, {":M", QStringLiteral("M%1").arg(t)}});
    Sql(cat, {{":C", "K9"}, {":T", 9}, {":M", "M9"}});
    const QString acc = QStringLiteral("INSERT INTO ACCSTANDARD (CODE, CATEGORYCODE, NAME, DEBITORCREDIT, ATTRIBUTE) "
                                       "VALUES (:C, :K, :N, 0, :A)");
    // The codes are chosen so that code order alone fails for a deposit. 300 and 310 are both of
    // type 3, and 300 leads with attribute 2 against 1. 400 of type 4 comes before 200 of type 2,
    // then 100 and 900 follow. 901 has attribute 0 and must not appear at all.
    Sql(acc, {{":C", "100"}, {":K", "K0"}, {":N", "Cash0"}, {":A", 1}});
    Sql(acc, {{":C", "200"}, {":K", "K2"}, {":N", "Two"}, {":A", 1}});
    Sql(acc, {{":C", "310"}, {":K", "K3"}, {":N", "Three low"}, {":A", 1}});
    Sql(acc, {{":C", "300"}, {":K", "K3"}, {":N", "Three high"}, {":A", 2}});
    Sql(acc, {{":C", "400"}, {":K", "K4"}, {":N", "Four"}, {":A", 1}});
    Sql(acc, {{":C", "900"}, {":K", "K9"}, {":N", "Other"}, {":A", 1}});
    Sql(acc, {{":C", "901"}, {":K", "K3"}, {":N", "Never listed"}, {":A", 0}});
    auto listFor = [&](int inputType, QString* name, QString* code) {
        QStringList listed;
        TModalAnswerer answer(QStringLiteral("FormGetCode"));
        answer.Add([&](QWidget*) {
            // The column is found by its field name, so the test does not depend on where the
            // layout puts it.
            const int col = TMyGridConf::GetSeqColOfGrid(m_form->GridGetCodeFields, "CODE");
            listed = Keys(m_form.get(), col);
            // Pressed without choosing a row, so the name and code handed back are those of the
            // first account in the ranking.
            m_form->BtnOk->click();
        });
        QString src;
        *name = m_form->GetAccountName(1, src, inputType);
        *code = src;
        return listed;
    };
    QString name, code;
    // A deposit: types 3, 4, 2, then the rest; within a rank by attribute, then code.
    QCOMPARE(listFor(0, &name, &code), (QStringList{"300", "310", "400", "200", "100", "900"}));
    QCOMPARE(name, QStringLiteral("Three high"));
    QCOMPARE(code, QStringLiteral("300"));
    // This call has to stay directly before the one with 99, which expects to find the order left
    // behind here.
    QCOMPARE(listFor(6, &name, &code), (QStringList{"100", "200", "300", "310", "400", "900"}));
    // An input type without a ranking keeps the order of the last lookup.
    QCOMPARE(listFor(99, &name, &code), (QStringList{"100", "200", "300", "310", "400", "900"}));
}

void TstGetCode::depositPairsOfCustomer()
{
    const QString account = QStringLiteral("INSERT INTO ACCOUNT (IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, "
                                           "TAXNAME) VALUES (:I, :T, :S, :C, 0, 0, 'VAT')");
    // Accounts 1 and 3 belong to C001 and account 2 to C002. The deposits point to them through
    // ACCIINDEX.
    Sql(account, {{":I", 1}, {":T", 102}, {":S", "A1"}, {":C", "C001"}});
    Sql(account, {{":I", 2}, {":T", 103}, {":S", "A2"}, {":C", "C002"}});
    Sql(account, {{":I", 3}, {":T", 102}, {":S", "A3"}, {":C", "C001"}});
    const QString deposit = QStringLiteral("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, DEPTYPE, SRCTYPE) "
                                           "VALUES (:I, :A, 0, 0, :D, :S)");
    Sql(deposit, {{":I", 1}, {":A", 1}, {":D", "BANK"}, {":S", "SALES"}});
    Sql(deposit, {{":I", 2}, {":A", 2}, {":D", "CASH"}, {":S", "REPAIR"}});
    Sql(deposit, {{":I", 3}, {":A", 3}, {":D", "CARD"}, {":S", "SALES"}});
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    const QString sep = TFormGetCode::PairSeparator();
    // C001 has two payments, BANK from deposit 1 and CARD from deposit 3, and the later one wins.
    // With the third argument true the pair is returned without a dialog.
    QCOMPARE(m_form->GetDepSrcType(102, QString(), true, "C001", true), "CARD" + sep + "SALES");
    // The payment of C002 hangs on an account of type 103, and the lookup for 102 still finds it.
    QCOMPARE(m_form->GetDepSrcType(102, QString(), true, "C002", true), "CASH" + sep + "REPAIR");
    // A customer without payments after one with many: the newest pair of every customer.
    QCOMPARE(m_form->GetDepSrcType(102, QString(), true, "C003", true), "CARD" + sep + "SALES");
    // With the last argument false only the second half of the pair is handed back, without the
    // separator.
    QCOMPARE(m_form->GetDepSrcType(102, QString(), true, "C003", false), QStringLiteral("SALES"));
    // Type 0 yields two empty halves, so the separator is all that remains.
    QCOMPARE(m_form->GetDepSrcType(0, QString(), true, "C001", true), sep);
    // None of the five calls above may have opened the dialog.
    QCOMPARE(answer.Shown(), 0);
    QStringList listed;
    answer.Add([&](QWidget*) {
        listed = Keys(m_form.get(), 1);
        m_form->BtnCancel->click();
    });
    QCOMPARE(m_form->GetDepSrcType(102, "CA", false, "C001", true), QString());
    // "CA" fits CARD and CASH but not BANK. CASH was paid by C002, so the dialog does not limit
    // its list to the customer passed in.
    QCOMPARE(listed, (QStringList{"CARD", "CASH"}));
}

void TstGetCode::itemsIntoCallersGrid()
{
    // Stock of 5 for I001 in one location; the list must show that quantity in its STOCK column.
    Sql(QStringLiteral("INSERT INTO LOCATION (CODE, LOCATIONTYPE, NAME) VALUES ('W1', 0, 'Main')"));
    Sql(QStringLiteral("INSERT INTO STOCK (IINDEX, ISINTERNAL, PROJECTCODE, LOCATIONCODE, ITEMCODE, QTY, UNIT) "
                       "VALUES (1, 0, '', 'W1', 'I001', 5, 'EA')"));
    TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    QString stock;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        stock = f->GridGetCode->Cells(TMyGridConf::GetSeqColOfGrid(f->GridGetCodeFields, "STOCK"), RowOf(f, "I001"));
        // Apply writes I001 and I002 into the caller's grid, and OK then adds the I002 ticked
        // afterwards. The rows are appended and a repeated item is kept, so column 1 ends as I001,
        // I002, I002.
        Tick(f, "I001");
        Tick(f, "I002");
        f->BtnApply->click();
        Tick(f, "I002");
        f->BtnOk->click();
    });
    // A fixed word instead of a code tells the caller that the rows are already in its grid.
    QCOMPARE(m_form->GetItemCode(&grid, 1, 2, 3, m_edit, false, QString(), QString()), QStringLiteral("APPLYDATA"));
    QCOMPARE(stock, QStringLiteral("5"));
    // mid(1) drops the header row, so only the item rows are compared.
    QCOMPARE(grid.Cols(1).mid(1), (QStringList{"I001", "I002", "I002"}));
    answer.Add([&](QWidget*) {
        ClickCell(m_form->GridGetCode, 3, RowOf(m_form.get(), "I002"));
        m_form->BtnOk->click();
    });
    // With nothing ticked the current row's code is returned and the grid is left alone: it still
    // has 4 rows, the header and the three from before.
    QCOMPARE(m_form->GetItemCode(&grid, 1, 2, 3, m_edit, false, QString(), QString()), QStringLiteral("I002"));
    QCOMPARE(grid.RowCount(), 4);
}

void TstGetCode::textsInUserLanguage()
{
    // Must come before the dialog is built, because its title and texts are checked straight after
    // construction.
    My->InitVarAsLanguage(1);
    TFormGetCode korean;
    QCOMPARE(korean.windowTitle(), QStringLiteral("코드 선택"));
    // The same text that fills the cells of the delete column, where the default language shows
    // "Del(X)".
    QCOMPARE(korean.msgs[1], QStringLiteral("삭제(X)"));
    QCOMPARE(korean.ChkSearchWithinResult->text(), QStringLiteral("결과 내 검색"));
    FormGetCode = m_form.get();
}

// ---------------------------------------------------------------- placement

void TstGetCode::placementBesideEdit_data()
{
    // The expected corners assume a dialog of 400 by 300 on a desktop of 1024 by 768, the sizes
    // passed in the test below.
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QPoint>("topLeft");
    // The edit ends at 100 + 20 = 120, and the dialog fits from there down to 420.
    QTest::newRow("below the edit, at its left edge") << QRect(100, 100, 120, 20) << QPoint(100, 120);
    // Below the edit the dialog would reach 620 + 300 = 920, past 768, so it goes above: 600 - 300
    // = 300.
    QTest::newRow("near the bottom: above the edit") << QRect(100, 600, 120, 20) << QPoint(100, 300);
    // From the left edge of the edit it would reach 700 + 400 = 1100, past 1024, so its right side
    // is put at that edge: 700 - 400 = 300.
    QTest::newRow("near the right edge: ending at the edit") << QRect(700, 100, 120, 20) << QPoint(300, 120);
    // Below would end at 700 + 300 = 1000 and above would start at 200 - 300 = -100. Neither fits,
    // so the top is set to 1.
    QTest::newRow("no room above either: top of the desktop") << QRect(100, 200, 120, 500) << QPoint(100, 1);
}

void TstGetCode::placementBesideEdit()
{
    QFETCH(QRect, edit);
    QFETCH(QPoint, topLeft);
    // The position is computed from the three arguments alone, so the result does not depend on
    // the screen the test runs on.
    QCOMPARE(TFormGetCode::SearchWindowPos(edit, QSize(400, 300), QSize(1024, 768)), topLeft);
}

// ---------------------------------------------------------------- widths

void TstGetCode::boxesAndColumnsHoldTheirTexts()
{
    // Longer than the values from init, so columns and boxes sized for the usual short texts would
    // clip these.
    const QString longName = QStringLiteral("Northern Provinces Heating and Cooling Services Ltd");
    const QString longGroup = QStringLiteral("Industrial customers, capital");
    // The long group text is bound to both GROUP1 and GROUP2, which gives each of the two group
    // boxes the same longest entry.
    Sql(QStringLiteral("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, PHONE, STATUS, WRITER, GROUP1, GROUP2) "
                       "VALUES ('C100-LONGCODE', 0, :N, '031-5550-1234', 1, 'tester', :G, :G)"),
        {{":N", longName}, {":G", longGroup}});
    // Collected instead of checked one by one, so a single run reports each clipped text and the
    // callback always reaches Cancel.
    QStringList faults;
    bool checked = false;
    TModalAnswerer answer(QStringLiteral("FormGetCode"));
    answer.Add([&](QWidget*) {
        TFormGetCode* f = m_form.get();
        TStringGrid* g = f->GridGetCode;
        const QFontMetrics cells(g->font());
        // The header has its own font, so titles and cells are measured separately.
        const QFontMetrics header(g->horizontalHeader()->font());
        for (int c = 0; c < g->ColCount(); ++c) {
            // Columns of width 0 are hidden, such as the key, and have no text to clip.
            if (g->ColWidths(c) <= 0) continue;
            if (g->ColWidths(c) < header.horizontalAdvance(g->Cells(c, 0)))
                faults << QStringLiteral("header of column %1 clipped").arg(c);
            for (int r = g->FixedRows(); r < g->RowCount(); ++r)
                if (g->ColWidths(c) < cells.horizontalAdvance(g->Cells(c, r)))
                    faults << QStringLiteral("\"%1\" clipped in column %2").arg(g->Cells(c, r)).arg(c);
        }
        // The search box shows a long code whole; each group list its longest entry.
        const QFontMetrics edit(f->EditFilter->font());
        if (f->EditFilter->width() < edit.horizontalAdvance(QStringLiteral("12345678901234567890")))
            faults << QStringLiteral("search box %1 wide").arg(f->EditFilter->width());
        if (f->EditSearch->width() < edit.horizontalAdvance(QStringLiteral("C100-LONGCODE")))
            faults << QStringLiteral("find box %1 wide").arg(f->EditSearch->width());
        for (QComboBox* box : {f->EditFilterType, f->EditLocation})
            if (!box->isVisible() || box->width() < QFontMetrics(box->font()).horizontalAdvance(longGroup))
                faults << box->objectName() + QStringLiteral(" %1 wide").arg(box->width());
        // The columns are not cut off by the window (the grid has room for them all).
        int total = 0;
        // A width below zero counts as 0, so that it cannot reduce the sum and hide an overflow.
        for (int c = 0; c < g->ColCount(); ++c) total += std::max(0, g->ColWidths(c));
        if (g->viewport()->width() < total)
            faults << QStringLiteral("columns %1 wide in a list of %2").arg(total).arg(g->viewport()->width());
        checked = true;
        f->BtnCancel->click();
    });
    m_form->GetCode1(0, m_edit);
    // Without this an empty list of faults would also pass when the callback never ran.
    QVERIFY(checked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}


// ---------------------------------------------------------------- the definitions

void TstGetCode::everyDefinitionRuns_data()
{
    QTest::addColumn<int>("index");
    // The rows are generated from the table itself, so a new definition is tested without any
    // change here.
    const auto& defs = TGetCodeLists::All();
    for (int i = 0; i < int(defs.size()); ++i) {
        const TLookupDef& d = defs[size_t(i)];
        // Mode, kind and variant go into the row name, so a failure points to its definition and
        // not just to an index.
        QTest::newRow(qPrintable(QStringLiteral("mode %1 kind %2 %3").arg(d.mode).arg(d.kind).arg(d.variant))) << i;
    }
}

// Each lookup kind's statement runs on the schema with a typed word that
// holds a quote and a wildcard, the word only bound; the column handed back
// and the column gathered are in it; the kind is found under its own number.
void TstGetCode::everyDefinitionRuns()
{
    QFETCH(int, index);
    const TLookupDef& def = TGetCodeLists::All()[size_t(index)];
    // Compares addresses: the search must return this very entry. If an earlier entry answered to
    // the same mode, kind and variant, the later one could never be reached, and this line would
    // fail.
    QCOMPARE(TGetCodeLists::Find(def.mode, def.kind, def.variant, def.variant == QLatin1String("CLASS")), &def);
    QVERIFY(!def.srcTables.isEmpty());
    // Runs once without a search word and once with one, since the statement may be put together
    // differently for each.
    for (const QString& typed : {QString(), QStringLiteral("o'n%")}) {
        // Filled with a value for each kind of filter, whether or not this definition uses it, so
        // that one set of arguments serves the whole table.
        TLookupArgs args;
        args.searchText = typed;
        args.code = QStringLiteral("C001");
        args.workType = 10;
        args.writer = QStringLiteral("tester");
        args.vendor = QStringLiteral("Vendor");
        args.stockLocation = QStringLiteral("W1");
        args.category = QStringLiteral("Retail");
        args.group1 = QStringLiteral("North");
        args.locationTypes = {0, 2};
        args.printType = QStringLiteral("Invoice");
        args.editName = QStringLiteral("EditRemark");
        QString sql;
        TParams params;
        TGetCodeLists::Statement(def, TGetCodeLists::Parts(def, args), args, sql, params);
        // The word may appear only among the bound parameters. The empty word is left out, because
        // any text contains the empty string.
        if (!typed.isEmpty()) QVERIFY2(!sql.contains(typed), qPrintable(sql));
        QSqlQuery q = Db().NewQuery();
        QString error;
        // Executed in its paged form, because paging changes the statement text and that version
        // has to be valid too.
        QVERIFY2(Db().Exec(q, TGetCodeLists::Paged(sql, 0, 5), params, &error), qPrintable(error));
        // The record describes the columns of the result even when no row was found, so the checks
        // below need no matching data.
        const QSqlRecord rec = q.record();
        // An empty name means that the definition has no such column, and there is nothing to look
        // for.
        if (!def.resultField.isEmpty()) QVERIFY2(rec.indexOf(def.resultField) >= 0, qPrintable(def.resultField));
        if (!def.gatherField.isEmpty()) QVERIFY2(rec.indexOf(def.gatherField) >= 0, qPrintable(def.gatherField));
        if (!def.namesColumn.isEmpty()) QVERIFY2(rec.indexOf(def.namesColumn) >= 0, qPrintable(def.namesColumn));
    }
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TstGetCode)
#include "tst_getcode.moc"
