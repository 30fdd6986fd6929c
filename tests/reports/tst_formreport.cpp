// The report chooser, the equipment history card and the grid print's template
// page: statements for the filter choices, and each window driven once.
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/ReportExport.h"
#include "platform/ReportPainter.h"
#include "platform/ReportPreview.h"
#include "platform/StringGrid.h"
#include "platform/ReportTemplate.h"
#include "reports/ReportData.h"
#include "reports/ReportServices.h"
#include "reports/ReportShow.h"
#include "reports/UnitGridPrint.h"
#include "reports/UnitReport.h"
#include "support/ReportFiles.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"
#include "work/UnitMain.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace TReportData;

namespace {

// Joins the texts of all pages into one list, page after page. On the result, contains() matches a
// whole text item and not a part of one, and indexOf() can be used to compare printing order.
QStringList AllTexts(const TPreparedReport& r)
{
    QStringList t;
    for (int p = 0; p < r.PageCount(); ++p) t << r.PageTexts(p);
    return t;
}

} // namespace

// Each test, and each data row, gets its own seeded database, template folder and message
// recorder. The first tests call Build, Run and the report engine directly; the later ones drive
// the windows. A modal window blocks the call that opens it, so its answer is queued with
// TModalAnswerer before the click or trigger. Several tests end by requiring that no message was
// recorded.
class TstFormReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_messages;
    // The seam reads this member at the moment it is asked, so a test sets the path before it
    // clicks.
    QString m_saveAs; // what the file seam answers

    // The steps are chained through ok, so the first failure stops the rest and Error() still
    // describes it. The QVERIFY macros here return from Seed only, not from init.
    void Seed()
    {
        TWorkSeed s(DM->DBERP);
        QVERIFY2(s.Begin(), qPrintable(s.Error()));
        bool ok = s.Customer("C1", "알파상사", "North") && s.Customer("C2", "Beta Ltd", "South")
                  && s.Item("E1", "프린터", "CatA") && s.Item("E2", "Copier", "CatB");
        // The number is padded to two digits with zeros, so i = 1 gives I01. All three units
        // belong to customer C1 and item E1, with serials SN1 to SN3.
        for (int i = 1; i <= 3 && ok; ++i)
            ok = s.Install(QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), "C1", "E1", 1,
                           QStringLiteral("SN%1").arg(i));
        // The dates are chosen for the period tests: M1 lies wholly within March, M2 begins in
        // February and ends on 1 March, and M3 lies wholly in April. M1 and M3 share unit I01,
        // while I02 has no maintenance at all.
        ok = ok && s.Install("I04", "C2", "E2", 0, "SN4") && s.Install("I05", "C2", "E1", 4, "SN5")
             && s.Maintenance("M1", "I01", 0, QDate(2024, 3, 5), QDate(2024, 3, 6), "Repair", "Kim")
             && s.Maintenance("M2", "I04", 1, QDate(2024, 2, 27), QDate(2024, 3, 1), "Check", "Lee")
             && s.Maintenance("M3", "I01", 2, QDate(2024, 4, 1), QDate(2024, 4, 3), "Check", "Kim");
        QVERIFY2(ok, qPrintable(s.Error()));
        QVERIFY2(s.Commit(), qPrintable(s.Error()));
        // Barcode and maker are set by a statement of their own after the commit; the history card
        // test looks for both on the printed page.
        QVERIFY(DM->DBERP.Exec(QStringLiteral("UPDATE ITEM SET BARCODE = 'EQ-0001', MAKER = '한빛' WHERE CODE = 'E1'")));
    }

private slots:
    void init()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        // Several tests compare window texts and messages with entries of My->msgs, so the texts
        // are loaded for one set language.
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        RegisterReportServices();
        // The tests work on a copy of the templates, so missingTemplateStopsTheKindChange can
        // delete one of them.
        QVERIFY(CopyReports(QDir(My->currentDir).filePath("Report")));
        Seed();
        // Created after the seeding, so the recorder starts with the test itself.
        m_messages = std::make_unique<TMessageRecorder>();
        // Takes the place of the file dialog, so that saving needs no person to answer. The lambda
        // holds this, which is why cleanup removes it again.
        TReportPreview::AskSaveFile = [this](QWidget*, const QString&, const QString&) { return m_saveAs; };
    }
    void cleanup()
    {
        TReportPreview::AskSaveFile = nullptr;
        // The chooser is closed while the environment still exists. Tests that never opened it
        // have a null pointer here, and deleting null does nothing.
        delete FormReport.data();
        m_messages.reset();
        m_env.reset();
    }

    // kind 0 stands for installations and 1 for maintenance; view picks the template within the
    // kind. conditions are fragments the SQL must contain, while params is the exact list of bound
    // names in order.
    void statementsForTheFilterChoices_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QStringList>("params");
        // A job type is given here, yet no condition is expected, because installation lists do
        // not filter by it.
        QTest::newRow("installations, all") << 0 << 0 << "" << "Repair" << QList<int>{} << "Client_Eq.fr3"
                                            << QStringList{} << QStringList{};
        // The statuses must appear in the order they were passed, so 1, 3, 0 becomes IN (1,3,0)
        // without sorting.
        QTest::newRow("installations by equipment, person and status")
            << 0 << 1 << "Kim" << "" << QList<int>{1, 3, 0} << "Equipment_Cli.fr3"
            << QStringList{"(I.INAME = :userName)", "(I.CURSTATUS IN (1,3,0))"} << QStringList{":userName"};
        // View 2 has no installation template of its own, so the customer template is expected, as
        // for view 0.
        QTest::newRow("job-type view falls back for installations")
            << 0 << 2 << "" << "" << QList<int>{} << "Client_Eq.fr3" << QStringList{} << QStringList{};
        // The SQL uses :StartDay and :EndDay twice each, but each name is expected only once among
        // the parameters.
        QTest::newRow("A/S by customer")
            << 1 << 0 << "Lee" << "Check" << QList<int>{2} << "ASforClient.fr3"
            << QStringList{"((M.OCCURDATE BETWEEN :StartDay AND :EndDay) OR (M.ENDDATE BETWEEN :StartDay AND :EndDay))",
                           "(M.USERNAME = :userName)", "(M.JOBTYPE = :JObType)", "(I.CURSTATUS IN (2))"}
            << QStringList{":StartDay", ":EndDay", ":userName", ":JObType"};
        QTest::newRow("A/S by equipment") << 1 << 1 << "" << "" << QList<int>{} << "ASforEquipment.fr3"
                                          << QStringList{"M.OCCURDATE BETWEEN"} << QStringList{":StartDay", ":EndDay"};
        QTest::newRow("A/S by job type") << 1 << 2 << "" << "" << QList<int>{} << "ASforJobType.fr3"
                                         << QStringList{"ORDER BY M.JOBTYPE, E.NAME, C.NAME"}
                                         << QStringList{":StartDay", ":EndDay"};
    }
    void statementsForTheFilterChoices()
    {
        QFETCH(int, kind);
        QFETCH(int, view);
        QFETCH(QString, user);
        QFETCH(QString, job);
        QFETCH(QList<int>, statuses);
        QFETCH(QString, templateName);
        QFETCH(QStringList, conditions);
        QFETCH(QStringList, params);
        TFilter f;
        f.kind = TKind(kind);
        f.view = TView(view);
        f.startDay = QDate(2024, 3, 1);
        f.endDay = QDate(2024, 3, 31);
        f.userName = user;
        f.jobType = job;
        f.statuses = statuses;
        const TStatement s = Build(f);
        QCOMPARE(s.templateName, templateName);
        for (const QString& c : conditions) QVERIFY2(s.sql.contains(c), qPrintable(s.sql));
        // An empty list is itself an expectation: without filters, an installation statement
        // carries no WHERE at all.
        if (conditions.isEmpty()) QVERIFY(!s.sql.contains(" WHERE "));
        QStringList names;
        for (const auto& p : s.params) names << p.first;
        QCOMPARE(names, params);
        // End dates bind the date only.
        for (const auto& p : s.params)
            if (p.first.endsWith("Day")) QCOMPARE(p.second.typeId(), int(QMetaType::QDate));
        // The statement runs.
        TTableDataSet rows("DSQryReport");
        QString error;
        // Only that the database accepts the statement is checked here; how many rows it returns
        // does not matter.
        QVERIFY2(Run(s, &rows, &error), qPrintable(error));
    }

    // Each expected text comes from a seeded record and must appear as a whole text item in the
    // report filled from that template.
    void everyShippedTemplateFillsFromItsStatement_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Client_Eq") << 0 << 0 << "SN4";
        QTest::newRow("Equipment_Cli") << 0 << 1 << "E2";
        QTest::newRow("ASforClient") << 1 << 0 << "Job of M2";
        QTest::newRow("ASforEquipment") << 1 << 1 << "CatB";
        QTest::newRow("ASforJobType") << 1 << 2 << "Check";
    }
    void everyShippedTemplateFillsFromItsStatement()
    {
        QFETCH(int, kind);
        QFETCH(int, view);
        QFETCH(QString, expected);
        TFilter f;
        f.kind = TKind(kind);
        f.view = TView(view);
        // The whole of 2024 covers the three seeded maintenance records.
        f.startDay = QDate(2024, 1, 1);
        f.endDay = QDate(2024, 12, 31);
        const TStatement s = Build(f);
        TReportTemplate t;
        QString error;
        QVERIFY2(t.LoadFromFile(QDir(ReportFolder()).filePath(s.templateName), &error), qPrintable(error));
        // The maintenance templates have this memo and the installation ones do not, as only
        // maintenance lists depend on a period.
        QCOMPARE(t.HasObject("MemoTerm"), kind == 1);
        TTableDataSet rows("DSQryReport");
        QVERIFY2(Run(s, &rows, &error), qPrintable(error));
        TReportEngine engine(&t);
        engine.AddDataSet(&rows);
        TPreparedReport out;
        QVERIFY(engine.Prepare(&out, false, &error));
        const QStringList texts = AllTexts(out);
        QVERIFY2(texts.contains(expected), qPrintable(texts.join('|')));
        // Every expression of the template found its column.
        for (const QString& text : texts) QVERIFY2(!text.contains('['), qPrintable(text));
    }

    // In SQL, AND binds tighter than OR. A period that tests the occurrence day or the end day
    // must stand in brackets, or one half of it would escape the other filters.
    void periodIsBracketedSoOtherFiltersStillHold()
    {
        TFilter f;
        f.kind = TKind::Maintenance;
        f.startDay = QDate(2024, 3, 1);
        f.endDay = QDate(2024, 3, 31);
        f.userName = "Kim";
        TTableDataSet rows("DSQryReport");
        QString error;
        QVERIFY2(Run(Build(f), &rows, &error), qPrintable(error));
        // M2 ends in March but belongs to Lee; M3 is April's.
        QCOMPARE(rows.rows.size(), 1);
        QCOMPARE(rows.rows[0][rows.FieldIndex("JOBTITLE")].toString(), QStringLiteral("Job of M1"));
        // A record that ends on the period's last day is inside it.
        f.userName.clear();
        // The period is now the single day 1 March with no user filter. M2 ends on that day and
        // counts; M1 begins on the 5th and M3 in April, so one row remains.
        f.endDay = QDate(2024, 3, 1);
        QVERIFY(Run(Build(f), &rows, &error));
        QCOMPARE(rows.rows.size(), 1);
    }

    void chooserPreviewsPrintsSavesAndReopens()
    {
        ShowFormReport();
        TFormReport& form = *FormReport;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.BtnReception->isEnabled() && !form.BtnAccount->isEnabled());
        QVERIFY(form.BtnInstallInf->isChecked() && form.BtnCaseClient->isChecked());
        QVERIFY(!form.BtnCaseJobType->isEnabled());
        QVERIFY2(form.ReportLoaded, qPrintable(m_messages->texts.join('\n')));
        QVERIFY(form.LblFilePath->text().contains("Client_Eq.fr3"));
        // Entry 0 is a shared message and not a customer, which is why the next check wants an
        // index above 0 and not merely a match.
        QCOMPARE(form.EditCoName->itemText(0), My->msgs[0]);
        QVERIFY(form.EditCoName->findText("알파상사") > 0);

        // Installations of one customer to the preview.
        form.EditCoName->setCurrentIndex(form.EditCoName->findText("알파상사"));
        // Setting the index from code does not send activated, which Qt keeps for a choice made by
        // the user, so the test sends it itself.
        emit form.EditCoName->activated(form.EditCoName->currentIndex());
        TPreparedReport shown;
        // Set up before the click: the modal preview keeps mouseClick from returning until the
        // dialog has been closed.
        TModalAnswerer answer("FormReportPreview");
        answer.Add([&shown](QWidget* w) {
            auto* d = static_cast<TReportPreviewDialog*>(w);
            // The report is taken before Close is clicked, so that it can be examined once the
            // dialog is gone.
            shown = d->Preview->Report();
            // Pictures are written only when the variable is set, for looking at the windows by
            // eye; the checks do not use them.
            if (qEnvironmentVariableIsSet("TOV_SHOW_FORM")) d->grab().save(qEnvironmentVariable("TOV_SHOW_FORM") + "_preview.png");
            d->BtnClose->click();
        });
        if (qEnvironmentVariableIsSet("TOV_SHOW_FORM")) form.grab().save(qEnvironmentVariable("TOV_SHOW_FORM") + "_form.png");
        QTest::mouseClick(form.BtnPreview, Qt::LeftButton);
        QCOMPARE(answer.Shown(), 1);
        QStringList texts = AllTexts(shown);
        // SN1 and SN3 are units of the chosen customer, while SN4 belongs to the other one and
        // must be missing.
        QVERIFY2(texts.contains("알파상사") && texts.contains("SN1") && texts.contains("SN3"), qPrintable(texts.join('|')));
        QVERIFY(!texts.contains("SN4"));
        QVERIFY(texts.contains("2024-02-01"));
        QVERIFY(texts.contains("1 / 1"));

        // Print to a PDF file: it holds the texts the preview showed.
        m_saveAs = m_env->Home().File("list.pdf");
        // Entry 1 of the device list sends the output to a PDF file, whose name comes from the
        // file seam and thus from m_saveAs.
        form.CBSelPrintDevice->setCurrentIndex(1);
        QTest::mouseClick(form.BtnPrint, Qt::LeftButton);
        QVERIFY2(QFile::exists(m_saveAs), qPrintable(m_messages->texts.join('\n')));
        // The text check depends on an installed pdftotext; without it, the test is content that
        // the file exists.
        const QString tool = QStandardPaths::findExecutable("pdftotext");
        if (!tool.isEmpty()) {
            QProcess p;
            p.start(tool, {m_saveAs, "-"});
            QVERIFY(p.waitForFinished(30000));
            const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
            if (qEnvironmentVariableIsSet("TOV_SHOW_PDF")) QFile::copy(m_saveAs, qEnvironmentVariable("TOV_SHOW_PDF"));
            for (const char* t : {"설치 현황 (업체별)", "알파상사", "SN1", "SN3", "프린터"})
                QVERIFY2(pdf.contains(QString::fromUtf8(t)), t);
        }

        // Save the prepared report and open it again in a preview.
        TReportPreview preview;
        preview.SetReport(shown);
        const QString fp3 = m_env->Home().File("list.fp3");
        QVERIFY(preview.SaveTo(fp3));
        TReportPreview again;
        QVERIFY(again.OpenFrom(fp3));
        // The two lists must be equal in content and order, so a text lost or moved by saving and
        // reopening shows up here.
        QCOMPARE(AllTexts(again.Report()), texts);
        QVERIFY(again.Find("SN3"));
        // Export of the prepared report to a workbook.
        QVERIFY(again.ExportTo(TReportPreview::TExport::Xlsx, m_env->Home().File("list.xlsx")));

        // A/S by job type: the period memo and the bracketed period.
        QTest::mouseClick(form.BtnMaintenance, Qt::LeftButton);
        QVERIFY(form.BtnCaseJobType->isEnabled());
        QTest::mouseClick(form.BtnCaseJobType, Qt::LeftButton);
        QVERIFY(form.LblFilePath->text().contains("ASforJobType.fr3"));
        // Back to entry 0, which lifts the customer filter. With the earlier customer still
        // chosen, M2 would be left out, since its unit belongs to C2.
        form.EditCoName->setCurrentIndex(0);
        form.EditStartDate->setDate(QDate(2024, 3, 1));
        form.EditEndDate->setDate(QDate(2024, 3, 31));
        // A second answer is queued for the second preview; it replaces the contents of shown.
        answer.Add([&shown](QWidget* w) {
            auto* d = static_cast<TReportPreviewDialog*>(w);
            shown = d->Preview->Report();
            d->BtnClose->click();
        });
        QTest::mouseClick(form.BtnPreview, Qt::LeftButton);
        texts = AllTexts(shown);
        QVERIFY2(texts.contains("(기간 : 2024년 3월 1일 ~ 2024년 3월 31일)"), qPrintable(texts.join('|')));
        // M2 began in February but ended on 1 March, so it falls within the period by its end day.
        // M3 falls outside by both of its days.
        QVERIFY(texts.contains("Job of M1") && texts.contains("Job of M2") && !texts.contains("Job of M3"));
        QVERIFY(texts.contains("2,000")); // the sum of the prices

        // Back to installations: the job-type view gives way to the customer view.
        QTest::mouseClick(form.BtnInstallInf, Qt::LeftButton);
        QVERIFY(form.BtnCaseClient->isChecked());
        QVERIFY(!form.BtnCaseJobType->isEnabled());
        // Checked at the very end, so an error message from any of the steps above would fail the
        // test.
        QCOMPARE(m_messages->texts, QStringList());
    }

    // Each button works from the start date it finds. Wednesday 13 March gives Monday the 11th to
    // Sunday the 17th; from the 11th, the month runs from 1 to 31 March; and the year then ends on
    // 31 December.
    void periodButtons()
    {
        ShowFormReport();
        TFormReport& form = *FormReport;
        form.EditStartDate->setDate(QDate(2024, 3, 13)); // a Wednesday
        QTest::mouseClick(form.BtnWeek, Qt::LeftButton);
        QCOMPARE(form.EditStartDate->date(), QDate(2024, 3, 11));
        QCOMPARE(form.EditEndDate->date(), QDate(2024, 3, 17));
        QTest::mouseClick(form.BtnMonth, Qt::LeftButton);
        QCOMPARE(form.EditStartDate->date(), QDate(2024, 3, 1));
        QCOMPARE(form.EditEndDate->date(), QDate(2024, 3, 31));
        QTest::mouseClick(form.BtnYear, Qt::LeftButton);
        QCOMPARE(form.EditEndDate->date(), QDate(2024, 12, 31));
        QCOMPARE(form.QryReport.params.size(), size_t(0)); // installation lists ignore the period
    }

    void missingTemplateStopsTheKindChange()
    {
        // Removed before the chooser opens. The chooser starts with the installation template,
        // which is still there, so the failure comes only with the change to maintenance.
        QVERIFY(QFile::remove(QDir(My->currentDir).filePath("Report/ASforClient.fr3")));
        ShowFormReport();
        TFormReport& form = *FormReport;
        // Remembered so that the last check can show that a failed change leaves the query as it
        // was.
        const QString before = form.QryReport.sql;
        QTest::mouseClick(form.BtnMaintenance, Qt::LeftButton);
        QCOMPARE(m_messages->texts.size(), 1);
        QVERIFY(m_messages->texts.first().contains("ASforClient.fr3"));
        QVERIFY(!form.ReportLoaded);
        QCOMPARE(form.QryReport.sql, before);
    }

    void historyCardOfOneUnit()
    {
        TPreparedReport shown;
        TModalAnswerer answer("FormReportPreview");
        answer.Add([&shown](QWidget* w) {
            auto* d = static_cast<TReportPreviewDialog*>(w);
            shown = d->Preview->Report();
            d->BtnClose->click();
        });
        // The hook is checked before it is called, because calling an empty function would end the
        // test without a clear failure.
        QVERIFY(TServices::PrintHistoryCard);
        TServices::PrintHistoryCard("I01", nullptr);
        QCOMPARE(answer.Shown(), 1);
        const QStringList texts = AllTexts(shown);
        if (qEnvironmentVariableIsSet("TOV_SHOW_CARD"))
            TReportPainter::PageImage(shown.pages[0], 60).save(qEnvironmentVariable("TOV_SHOW_CARD"));
        // Maker and barcode come from the separate UPDATE in Seed, the jobs from the two
        // maintenance records of I01.
        for (const char* t : {"장비 이력 카드", "프린터", "한빛", "SN1", "알파상사", "Job of M1", "Job of M3", "EQ-0001"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // Positions in the text list follow the printing order: M1 of 5 March has to stand before
        // M3 of 1 April.
        QVERIFY(texts.indexOf("Job of M1") < texts.indexOf("Job of M3")); // by occurrence date
        bool barcode = false;
        // The text EQ-0001 alone would not prove that bars are drawn, so the page must also hold
        // at least one item of the barcode kind.
        for (const TPreparedItem& it : shown.pages[0].items) barcode |= it.kind == TPreparedKind::Barcode;
        QVERIFY(barcode);
        // An installation without maintenance prints its card with no history.
        answer.Add([&shown](QWidget* w) {
            auto* d = static_cast<TReportPreviewDialog*>(w);
            shown = d->Preview->Report();
            d->BtnClose->click();
        });
        TServices::PrintHistoryCard("I02", nullptr);
        QVERIFY(AllTexts(shown).contains("SN2"));
        QCOMPARE(m_messages->texts, QStringList());
    }

    void mainWindowPrintsTheCardOfTheSelectedUnit()
    {
        // All cells are filled first, and single ones are then set to 0 where the test wants a
        // right withheld.
        My->curAuthorize.fill(15);
        My->curAuthorize[7] = 0; // no backup when the window closes
        My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
        My->curUserID = QStringLiteral("tester");
        auto form = std::make_unique<TFormMain>();
        // The test builds the main window itself, so it also sets the global pointer, and resets
        // it to null once the window is gone.
        FormMain = form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTabBar* bar = form->PageControl->tabBar();
        const int page = form->PageControl->indexOf(form->TabSheetInstallInf);
        // A real click on the tab makes the page change the way a user would cause it, before the
        // actions are checked.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
        QVERIFY(form->ActionPrintEHC->isEnabled() && form->ActionReport->isEnabled());
        TStringGrid* list = form->GridInstallInf;
        // The whole list is searched, so the test does not depend on which column shows the serial
        // number. A miss leaves -1, which the check below rejects together with the top row.
        int row = -1;
        for (int r = list->FixedRows(); r < list->RowCount(); ++r)
            for (int c = 0; c < list->ColCount(); ++c)
                if (list->Cells(c, r) == "SN4") row = r;
        QVERIFY(row > 0);
        list->SetRow(row);
        TPreparedReport shown;
        TModalAnswerer answer("FormReportPreview");
        answer.Add([&shown](QWidget* w) {
            shown = static_cast<TReportPreviewDialog*>(w)->Preview->Report();
            w->close();
        });
        form->ActionPrintEHC->trigger();
        QCOMPARE(answer.Shown(), 1);
        QVERIFY2(AllTexts(shown).contains("SN4") && AllTexts(shown).contains("Job of M2"),
                 qPrintable(AllTexts(shown).join('|')));
        // Without the write right of its cell the card is refused.
        My->curAuthorize[46] = 0;
        form->ActionPrintEHC->trigger();
        // Still 1: the second trigger opened no preview.
        QCOMPARE(answer.Shown(), 1);
        QCOMPARE(m_messages->texts.size(), 2);
        QVERIFY(m_messages->texts.last().startsWith("tester:"));
        // The report chooser opens once and comes back.
        form->ActionReport->trigger();
        QVERIFY(FormReport && FormReport->isVisible());
        // Kept for comparison, to show that triggering the action again brings back the same
        // window and makes no second one.
        TFormReport* first = FormReport;
        form->ActionReport->trigger();
        QCOMPARE(FormReport.data(), first);
        form->close();
        // The window is destroyed before the global pointer is cleared, so later tests do not find
        // a pointer to a dead window.
        form.reset();
        FormMain = nullptr;
    }

    void mailDialogKeepsTheAccountSealed()
    {
        QVERIFY(TReportPreview::AskMail);
        TModalAnswerer answer("FormReportMail");
        answer.Add([](QWidget* w) {
            // The field takes several recipients separated by semicolons; they must arrive in
            // message.to as two entries without the blank.
            w->findChild<QLineEdit*>("EditMailTo")->setText("kim@example.com; lee@example.com");
            w->findChild<QLineEdit*>("EditMailHost")->setText("smtp.example.com");
            w->findChild<QLineEdit*>("EditMailUser")->setText("office");
            w->findChild<QLineEdit*>("EditMailPassword")->setText("pa55word");
            w->findChild<QLineEdit*>("EditMailFrom")->setText("office@example.com");
            // Result 1 is QDialog::Accepted, so AskMail must return true. The second round ends
            // with 2, which must count as not accepted.
            static_cast<QDialog*>(w)->done(1);
        });
        TMailSettings settings;
        TMailMessage message;
        message.subject = "설치 현황";
        QVERIFY(TReportPreview::AskMail(nullptr, &settings, &message));
        QCOMPARE(message.to, (QStringList{"kim@example.com", "lee@example.com"}));
        QCOMPARE(settings.password, QStringLiteral("pa55word"));
        // The settings must hold something for the password, but not the typed text. The second
        // round shows that the dialog can still turn the stored form back into the original.
        const QString stored = FDINI->ReadIniData("ReportMail", "Password", QString());
        QVERIFY(!stored.isEmpty() && !stored.contains("pa55word"));
        // The next time the dialog starts from the stored settings.
        answer.Add([](QWidget* w) {
            QCOMPARE(w->findChild<QLineEdit*>("EditMailHost")->text(), QStringLiteral("smtp.example.com"));
            QCOMPARE(w->findChild<QLineEdit*>("EditMailPassword")->text(), QStringLiteral("pa55word"));
            static_cast<QDialog*>(w)->done(2);
        });
        QVERIFY(!TReportPreview::AskMail(nullptr, &settings, &message));
        QCOMPARE(answer.Shown(), 2);
    }

    void gridPrintTemplatePage()
    {
        TStringGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(4);
        grid.SetFixedRows(1);
        grid.SetRows(0, {"코드", "품명", "수량"});
        grid.SetRows(1, {"EQ-1", "프린터", "3"});
        grid.SetRows(2, {"EQ-2", "복사기", "1"});
        grid.SetRows(3, {"EQ-3", "스캐너", "7"});
        const QString path = m_env->Home().File("stock.fr3");
        // The test starts from the built-in stock list and rewrites two memos, so that the saved
        // file uses the different ways of naming a grid column.
        TReportTemplate t = TFormGridPrint::StockListDesign();
        t.FindObject("Memo11")->text = "[frxDBDataset1.\"코드\"]";
        // [품명] names a column by its title and [Col3] by its position counted from 1. Grid row 3
        // therefore prints as "스캐너 x 7", which is checked at the end.
        t.FindObject("MemoaName")->text = "[품명] x [Col3]";
        QVERIFY(t.SaveToFile(path, nullptr));

        TFormGridPrint form;
        // The form is given a pointer to a grid on the stack. The grid is declared first and so
        // outlives the form.
        form.sGrid = &grid;
        form.PageControl1->setCurrentWidget(form.TabSheetUserDefine);
        form.show();
        // No template chosen: reported, nothing printed.
        TModalAnswerer answer("FormReportPreview");
        QTest::mouseClick(form.BtnPreview, Qt::LeftButton);
        // No answer has been queued yet, and none is needed, since without a template no preview
        // may open.
        QCOMPARE(answer.Shown(), 0);
        QCOMPARE(m_messages->texts.size(), 1);
        // Only the first line of the message is fixed text, so the comparison stops at the line
        // break.
        QCOMPARE(m_messages->texts.first().section('\n', 0, 0), My->msgs[TSharedMsg::FailFileOpen]);
        form.EditFilePath->setText(path);
        TPreparedReport shown;
        answer.Add([&shown](QWidget* w) {
            shown = static_cast<TReportPreviewDialog*>(w)->Preview->Report();
            w->close();
        });
        // This button, too, goes through the preview window, so an answer was queued for it first.
        QTest::mouseClick(form.BtnReportPrint, Qt::LeftButton);
        QCOMPARE(answer.Shown(), 1);
        QCOMPARE(shown.name, QStringLiteral("재고리스트"));
        const QStringList texts = AllTexts(shown);
        QVERIFY2(texts.contains("EQ-2") && texts.contains("스캐너 x 7") && texts.contains("현재고"),
                 qPrintable(texts.join('|')));
    }
};

// QTEST_MAIN creates the QApplication before the tests run, which the windows here need.
QTEST_MAIN(TstFormReport)
#include "tst_formreport.moc"
