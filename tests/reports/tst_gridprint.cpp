// The grid print dialog: a list grid printed with its title, header and footer
// in the chosen orientation lands in the print preview as pages.
#include "platform/Printpreview.h"
#include "platform/StringGrid.h"
#include "reports/ReportServices.h"
#include "reports/UnitGridPrint.h"
#include "core/MyLanguage.h"
#include "core/UnitMy.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "../platform/PageRecorder.h"

#include <QtTest>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// Drives the print dialog and the preview window with simulated clicks and keys and checks the
// pages that come out. init() builds the environment, the global Printpreview and a grid holding
// just its header row; each printing case fills the grid, hands it to the dialog and clicks a
// button. The preview then blocks as a modal window, so its pages are read inside a callback
// registered beforehand and compared after the click returns.
class TstGridPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gridPrintsIntoThePreview_data();
    void gridPrintsIntoThePreview();
    void templatePageWithoutATemplateSaysSo();
    void windowsSpeakTheUsersLanguage();

private:
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TStringGrid> m_grid;
};

void TstGridPrint::init()
{
    // The environment comes first because the report services, the preview and the grid are set up
    // on top of it.
    TTestEnv::TOptions options;
    options.mainDatabase = false;
    m_env = std::make_unique<TTestEnv>(options);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    RegisterReportServices();
    Printpreview = new TPrintpreview;
    m_grid = std::make_unique<TStringGrid>();
    m_grid->SetColCount(4);
    m_grid->SetRowCount(2);
    m_grid->SetFixedRows(1);
    m_grid->SetRows(0, {QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("수량"), QStringLiteral("비고")});
    for (int c = 0; c < 4; ++c) m_grid->SetColWidths(c, 90);
}

void TstGridPrint::cleanup()
{
    // Undone in reverse order of init(): the global pointer is cleared after the delete so nothing
    // can reach the old window, and the environment goes last.
    delete Printpreview;
    Printpreview = nullptr;
    m_grid.reset();
    m_env.reset();
}

void TstGridPrint::gridPrintsIntoThePreview_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("button");
    QTest::newRow("small grid, portrait, Preview") << 3 << false << "BtnPreview";
    QTest::newRow("small grid, landscape, Print") << 3 << true << "BtnReportPrint";
    // 120 rows are meant to spill onto further pages, which turns on the extra checks at the end
    // of the test.
    QTest::newRow("long grid over pages") << 120 << false << "BtnPreview";
}

void TstGridPrint::gridPrintsIntoThePreview()
{
    QFETCH(int, rows);
    QFETCH(bool, landscape);
    QFETCH(QString, button);
    // One more than the data rows because row 0 is the header: 3 rows give a count of 4, filled at
    // indexes 1 to 3.
    m_grid->SetRowCount(1 + rows);
    for (int r = 1; r <= rows; ++r)
        m_grid->SetRows(r, {QStringLiteral("EQ-%1").arg(r, 3, 10, QLatin1Char('0')), QStringLiteral("장비 %1").arg(r),
                            QString::number(r), QString()});

    TFormGridPrint form;
    // The dialog gets a plain pointer; m_grid keeps ownership and outlives the local form.
    form.sGrid = m_grid.get();
    form.show();
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheetPrintGrid);
    // findChildren returns siblings in the order they were added, so index 0 is portrait and index
    // 1 landscape.
    const auto items = form.SelPrintScape->findChildren<QRadioButton*>();
    QCOMPARE(items.size(), 2);
    QVERIFY(items.at(0)->isChecked());   // portrait whenever the dialog opens
    QTest::keyClicks(form.EditTitle, QStringLiteral("Equipment list"));
    QTest::keyClicks(form.EditHeader, QStringLiteral("Warehouse A"));
    QTest::keyClicks(form.EditFooter, QStringLiteral("Printed by Kim"));
    // Clicks near the left edge, on the indicator: a radio button ignores clicks beyond its
    // indicator and label, which a centre click could hit.
    if (landscape) QTest::mouseClick(items.at(1), Qt::LeftButton, {}, QPoint(6, items.at(1)->height() / 2));
    QCOMPARE(items.at(1)->isChecked(), landscape);

    // The preview opens modally; it is read and closed as it shows.
    int pages = 0;
    QStringList firstPage, lastPage;
    TModalAnswerer answer(QStringLiteral("Printpreview"));
    answer.Add([&](QWidget* w) {
        auto* pp = static_cast<TPrintpreview*>(w);
        pages = pp->PageCount();
        TPageRecorder first;
        // Pages are numbered from 1, so the page count is also the number of the last page.
        first.Play(*pp, 1);
        firstPage = first.Texts();
        TPageRecorder last;
        last.Play(*pp, pages);
        lastPage = last.Texts();
        pp->BtnClose->click();
    });
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    // The click returned after the callback closed the preview; exactly one preview must have
    // opened, whichever button was used.
    QCOMPARE(answer.Shown(), 1);

    QVERIFY(pages >= 1);
    QCOMPARE(Printpreview->Orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY((Printpreview->PrintSize().x() > Printpreview->PrintSize().y()) == landscape);
    // Title and header above the grid, the grid's header and first row, the footer at the end.
    QCOMPARE(firstPage.value(0), QStringLiteral("Equipment list"));
    // Above 0 rules out both a missing text (-1) and the title's own place at index 0.
    QVERIFY(firstPage.indexOf(QStringLiteral("Warehouse A")) > 0);
    QVERIFY(firstPage.indexOf(QStringLiteral("코드")) > firstPage.indexOf(QStringLiteral("Warehouse A")));
    QVERIFY(firstPage.contains(QStringLiteral("EQ-001")));
    // value() yields an empty string for an index of -1, so an empty page fails the comparison
    // instead of crashing.
    QCOMPARE(lastPage.value(lastPage.size() - 1), QStringLiteral("Printed by Kim"));
    QVERIFY(lastPage.contains(QStringLiteral("EQ-%1").arg(rows, 3, 10, QLatin1Char('0'))));
    if (rows > 50) {
        QVERIFY(pages > 1);
        QCOMPARE(lastPage.value(0), QStringLiteral("코드"));   // the header repeated on the last page
    }
}

void TstGridPrint::templatePageWithoutATemplateSaysSo()
{
    My->InitVarAsLanguage(0);   // the English texts of the language file
    My->LoadSharedMessages();
    TMessageRecorder messages;
    TFormGridPrint form;
    form.sGrid = m_grid.get();
    form.PageControl1->setCurrentWidget(form.TabSheetUserDefine);
    form.show();
    TModalAnswerer answer(QStringLiteral("Printpreview"));
    // The answerer has no callback here; it serves to prove that no preview opened.
    QTest::mouseClick(form.BtnReportPrint, Qt::LeftButton);
    QCOMPARE(answer.Shown(), 0);
    QCOMPARE(messages.texts.size(), 1);
    // Just the start is compared, which leaves room for details after the shared message text.
    QVERIFY(messages.texts.first().startsWith(My->msgs[TSharedMsg::FailFileOpen]));
}

void TstGridPrint::windowsSpeakTheUsersLanguage()
{
    // The language is set before the windows are constructed, as they are expected to carry its
    // texts from the start.
    My->InitVarAsLanguage(1);
    TFormGridPrint form;
    QCOMPARE(form.SelPrintScape->findChildren<QRadioButton*>().value(1)->text(), QStringLiteral("가로"));
    QCOMPARE(form.BtnClose->text(), QStringLiteral("닫기"));
    TPrintpreview pp;
    QCOMPARE(pp.PrintBtn->text(), QStringLiteral("인쇄"));
    pp.NewJob();
    pp.NewPage();
    pp.Preview();
    // A new job already has its first page, so one NewPage() makes two, and the preview opens on
    // page 1.
    QCOMPARE(pp.Panel2->Caption(), QStringLiteral("1 / 2 페이지"));
    pp.ShowGridBtn->click();
    // The button names what the next click will do: with the grid shown it offers to hide it.
    QCOMPARE(pp.ShowGridBtn->text(), QStringLiteral("눈금 숨기기"));
    pp.ShowGridBtn->click();
    QCOMPARE(pp.ShowGridBtn->text(), QStringLiteral("눈금 보기"));
}

QTEST_MAIN(TstGridPrint)
#include "tst_gridprint.moc"
