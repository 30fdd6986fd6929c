/*
 * Runs the report layer from end to end: a template in XML is loaded, an engine fills it from data
 * sets into prepared pages, and those pages are saved, drawn, exported, previewed and printed.
 * Most tests start from one list template and rows whose names and prices follow from their
 * number, so expected texts, page breaks and sums can be worked out by hand. Loading is tested
 * with faulty input too: the call must fail with a message naming the file and leave the loaded
 * template or report as it was. All tests share one temporary folder.
 */
#include "platform/ReportExport.h"
#include "platform/ReportPreview.h"
#include "platform/ReportPainter.h"
#include "platform/ReportPrepare.h"
#include "platform/ReportTemplate.h"
#include "platform/ZipArchive.h"
#include "RawZip.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QToolButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A list template: a title, a page header with captions, one data band and a
// page footer with "Page n / total".
QByteArray ListTemplateXml(double bandHeight = 6)
{
    // Only the height of the data band is filled in, through %1. The gutter, futureAttr, Shadow
    // and Script parts are there for the round-trip test, which looks for them in the saved XML.
    // [NoSuchName] matches no field or variable on purpose. Changing a band height or margin moves
    // the page breaks that several tests count on.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Report format="1" name="목록" designer="Formwright 2">
  <DataSets><DataSet name="DSList"/></DataSets>
  <Variables><Variable name="Company" value="우리회사"/></Variables>
  <Page name="Page1" paperWidth="210" paperHeight="297" leftMargin="10" topMargin="10" rightMargin="10" bottomMargin="10" gutter="3">
    <Band kind="ReportTitle" name="ReportTitle1" height="12">
      <Memo name="MemoTitle" left="0" top="0" width="190" height="10" fontSize="16" bold="1" align="center"><Text>설치 현황 [Company]</Text></Memo>
    </Band>
    <Band kind="PageHeader" name="PageHeader1" height="7">
      <Memo name="MemoHead1" left="0" top="0" width="60" height="6" bold="1" frame="15"><Text>거래처</Text></Memo>
      <Memo name="MemoHead2" left="60" top="0" width="40" height="6" bold="1" frame="15"><Text>금액</Text></Memo>
    </Band>
    <Band kind="MasterData" name="MasterData1" height="%1" dataSet="DSList">
      <Memo name="MemoName" left="0" top="0" width="60" height="6" frame="15" futureAttr="kept"><Text>[DSList."NAME"]</Text><Shadow depth="2"/></Memo>
      <Memo name="MemoPrice" left="60" top="0" width="40" height="6" align="right" format="#,##0"><Text>[PRICE]</Text></Memo>
      <Memo name="MemoOther" left="100" top="0" width="40" height="6"><Text>[NoSuchName]</Text></Memo>
    </Band>
    <Band kind="ReportSummary" name="Summary1" height="8">
      <Memo name="MemoSum" left="60" top="0" width="40" height="6" align="right" format="#,##0"><Text>[SUM(DSList."PRICE")]</Text></Memo>
    </Band>
    <Band kind="PageFooter" name="PageFooter1" height="6">
      <Memo name="MemoPage" left="0" top="0" width="190" height="5" align="center"><Text>[Page#] / [TotalPages#]</Text></Memo>
    </Band>
    <Script language="none">keep me</Script>
  </Page>
</Report>
)").arg(bandHeight).toUtf8();
}

// Row i is named with its number and costs i times 1000, so the sum over n rows is 1000 * n * (n +
// 1) / 2: 3,000 for two rows and 1,275,000 for fifty. The caller owns the data set and must keep
// it alive while an engine uses it.
std::unique_ptr<TTableDataSet> ListRows(int n)
{
    auto ds = std::make_unique<TTableDataSet>(QStringLiteral("DSList"));
    ds->fields = {QStringLiteral("NAME"), QStringLiteral("PRICE")};
    for (int i = 1; i <= n; ++i) ds->rows << QVariantList{QStringLiteral("거래처%1").arg(i), i * 1000.0};
    return ds;
}

// Gives the texts in the order of the page's items. Pictures, barcodes and rich text are left out,
// as they have kinds of their own.
QStringList Texts(const TPreparedPage& page)
{
    QStringList t;
    for (const TPreparedItem& it : page.items)
        if (it.kind == TPreparedKind::Text) t << it.text;
    return t;
}

} // namespace

// The folder lives as long as the test object, so files of earlier tests are still there; a test
// that needs a file to be absent must use a name no other test writes.
class TstReportLayer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Prepares the list with the given number of rows. A caller may pass a template it has
    // changed; without one the standard template is used and dropped again. The returned report
    // must stand on its own, since the data set and the engine are gone by then.
    TPreparedReport PrepareList(int rows, TReportTemplate* tpl = nullptr)
    {
        TReportTemplate local;
        if (!tpl) tpl = &local;
        QString error;
        // Loads only when the template has no pages yet, otherwise changes the caller made would
        // be overwritten. QVERIFY cannot be used in a function that returns a value, so a failure
        // ends the program through qFatal.
        if (tpl->pages.isEmpty() && !tpl->LoadFromXml(ListTemplateXml(), &error)) qFatal("%s", qPrintable(error));
        auto ds = ListRows(rows);
        TReportEngine engine(tpl);
        engine.AddDataSet(ds.get());
        TPreparedReport out;
        if (!engine.Prepare(&out, false, &error)) qFatal("%s", qPrintable(error));
        return out;
    }

private slots:
    // Loads, changes one width, saves, and loads again. Parts of the XML the template has no
    // members for must come through, so saving an edited template does not strip what another
    // program put there.
    void templateRoundTripKeepsWhatItDoesNotKnow()
    {
        TReportTemplate t;
        QString error;
        QVERIFY2(t.LoadFromXml(ListTemplateXml(), &error), qPrintable(error));
        QCOMPARE(t.name, QStringLiteral("목록"));
        QCOMPARE(t.pages.size(), 1);
        QCOMPARE(t.pages[0].bands.size(), 5);
        // Objects, bands and variables are found without regard to case; the template spells these
        // names MemoName, MasterData1 and Company.
        QVERIFY(t.FindObject("memoname"));
        QVERIFY(t.FindBand("MASTERDATA1"));
        QCOMPARE(t.Variable("company"), QStringLiteral("우리회사"));
        // The width was 40. Changing it shows that the saved XML is built from the objects and is
        // not just the loaded text handed back.
        t.FindObject("MemoPrice")->rect.setWidth(45);
        const QByteArray saved = t.ToXml();
        for (const char* kept : {"designer=\"Formwright 2\"", "gutter=\"3\"", "futureAttr=\"kept\"", "<Shadow depth=\"2\"",
                                 "keep me"})
            QVERIFY2(saved.contains(kept), kept);
        TReportTemplate again;
        QVERIFY2(again.LoadFromXml(saved, &error), qPrintable(error));
        QCOMPARE(again.FindObject("MemoPrice")->rect.width(), 45.0);
        QCOMPARE(again.FindObject("MemoPrice")->format, QStringLiteral("#,##0"));
        // Saving a second time gives the same bytes, so repeated loading and saving does not let a
        // file grow or drift.
        QCOMPARE(again.ToXml(), saved);
    }

    void badTemplatesAreRefusedAndTheLoadedOneStays_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("fault");
        QTest::newRow("not xml") << QByteArray("<Report format=\"1\"><Page>") << "not a report template";
        QTest::newRow("other root") << QByteArray("<Other format=\"1\"/>") << "not a report template";
        QTest::newRow("newer format") << QByteArray("<Report format=\"9\"/>") << "unknown template format";
        QTest::newRow("no format") << QByteArray("<Report/>") << "unknown template format";
        // The names differ only in case. As lookups ignore case, FindObject could not tell the two
        // apart.
        QTest::newRow("same name twice")
            << QByteArray("<Report format=\"1\"><Page><Band kind=\"MasterData\" name=\"B\"><Memo name=\"M1\"/>"
                          "<Memo name=\"m1\"/></Band></Page></Report>")
            << "used twice";
        QTest::newRow("bad band") << QByteArray("<Report format=\"1\"><Page><Band kind=\"Odd\"/></Page></Report>")
                                  << "unknown band kind";
        // The margins add up to 30 on paper 20 wide, which leaves no room to print on.
        QTest::newRow("bad margins")
            << QByteArray("<Report format=\"1\"><Page paperWidth=\"20\" leftMargin=\"15\" rightMargin=\"15\"/></Report>")
            << "margins";
    }
    // The template already holds a good report when the bad file arrives, so a loader that cleared
    // it before checking would be caught by the last two checks.
    void badTemplatesAreRefusedAndTheLoadedOneStays()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, fault);
        TReportTemplate t;
        QString error;
        QVERIFY(t.LoadFromXml(ListTemplateXml(), &error));
        const QString path = m_dir.filePath("bad.fr3");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing writes out what the file object still buffers; the load opens the file by its
        // path and must find all of it.
        f.close();
        QVERIFY(!t.LoadFromFile(path, &error));
        QVERIFY2(error.contains("bad.fr3") && error.contains(fault), qPrintable(error));
        QCOMPARE(t.name, QStringLiteral("목록"));
        QVERIFY(t.FindObject("MemoName"));
    }

    void missingOrHugeTemplateFile()
    {
        TReportTemplate t;
        QString error;
        QVERIFY(!t.LoadFromFile(m_dir.filePath("none.fr3"), &error));
        QVERIFY(error.contains("none.fr3"));
        const QString big = m_dir.filePath("big.fr3");
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte above the limit, set as a length without writing contents. The message must
        // speak of the size, so the limit has to be checked before the contents are taken for bad
        // XML.
        QVERIFY(f.resize(TReportTemplate::MaxFileBytes + 1));
        f.close();
        QVERIFY(!t.LoadFromFile(big, &error));
        QVERIFY2(error.contains("too large"), qPrintable(error));
    }

    void expressionsLiteralTextAndUnknownNames()
    {
        TReportTemplate t;
        QVERIFY(t.LoadFromXml(ListTemplateXml(), nullptr));
        // Text given by code prints as it stands, brackets and all.
        QVERIFY(t.SetMemo("MEMOOTHER", "[PRICE] stays"));
        // A name that does not exist is reported by the return value and not passed over in
        // silence.
        QVERIFY(!t.SetMemo("NoSuchMemo", "x"));
        // The template already has pages, so PrepareList keeps it and the text set above reaches
        // the output.
        TPreparedReport out = PrepareList(2, &t);
        QCOMPARE(out.PageCount(), 1);
        const QStringList texts = Texts(out.pages[0]);
        QVERIFY2(texts.contains("설치 현황 우리회사"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("거래처1"));
        // The second row's price is 2000; the memo's format #,##0 adds the thousands separator.
        QVERIFY(texts.contains("2,000"));
        QVERIFY(texts.contains("[PRICE] stays"));
        QVERIFY(texts.contains("3,000")); // the summary
        // The total is known only after the last page is made, yet it has to appear in the footer
        // of the first.
        QVERIFY(texts.contains("1 / 1"));
        // Without the code's text the unknown name prints as written.
        TPreparedReport plain = PrepareList(1);
        QVERIFY(Texts(plain.pages[0]).contains("[NoSuchName]"));
    }

    void pageBreaksPageNumbersAndTotalPages()
    {
        // 297 - 20 margins - 12 title - 7 header - 6 footer leaves 252 mm, 42 rows of 6 mm on page 1.
        TPreparedReport out = PrepareList(100);
        // Later pages carry no title, which leaves 264 mm or 44 rows. So page 1 holds rows 1 to
        // 42, page 2 rows 43 to 86 and page 3 the last 14 with the summary.
        QCOMPARE(out.PageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = Texts(out.pages[p]);
            QVERIFY(texts.contains(QStringLiteral("%1 / 3").arg(p + 1)));
            QVERIFY2(texts.contains("거래처"), "the page header repeats");
            // The lower edge of the printable area is at 287 mm; the hundredth allows for rounding
            // when heights are added up.
            for (const TPreparedItem& it : out.pages[p].items)
                QVERIFY2(it.rect.bottom() <= 297 - 10 + 0.01, qPrintable(it.text));
        }
        QVERIFY(Texts(out.pages[0]).contains("설치 현황 우리회사"));
        // The title band prints once per report, unlike the page header, which is expected on all
        // three pages.
        QVERIFY(!Texts(out.pages[1]).contains("설치 현황 우리회사"));
        QVERIFY(Texts(out.pages[0]).contains("거래처42"));
        QVERIFY(Texts(out.pages[1]).contains("거래처43"));
        QVERIFY(Texts(out.pages[2]).contains("거래처100"));
    }

    void userDataSetWhoseCountChangesWhilePreparing()
    {
        // Two bands read one user data set; when the second band starts, its
        // owner sets the count of its own rows (as the document print does).
        TReportTemplate t;
        QString error;
        QVERIFY2(t.LoadFromXml(R"(<Report format="1"><Page>
            <Band kind="MasterData" name="MasterData1" height="5" dataSet="frxDSPrint"><Memo name="A" width="50" height="5"><Text>A[No]</Text></Memo></Band>
            <Band kind="MasterData" name="MasterData2" height="5" dataSet="frxDSPrint"><Memo name="B" width="50" height="5"><Text>B[No]</Text></Memo></Band>
            </Page></Report>)", &error), qPrintable(error));
        // This data set has no rows of its own: it asks OnCount how many there are, and the values
        // come from the engine's OnGetValue.
        TUserDataSet ds(QStringLiteral("frxDSPrint"));
        int count = 3, band = 1, oldRec = 0;
        // Captured by reference, so a change made while the report is being prepared counts from
        // the next call on.
        ds.OnCount = [&count] { return count; };
        TReportEngine engine(&t);
        engine.AddDataSet(&ds);
        engine.OnGetValue = [&](const QString& name, QVariant* v) {
            // The record number falls only when a band starts over: after records 0, 1 and 2 of
            // the first band it is 0 again. That is the sign to switch to the second band and its
            // two rows.
            if (ds.RecNo() < oldRec) {
                ++band;
                count = 2;
            }
            // Set before the name is looked at, so the record is followed on every call and not
            // just for the one name answered here.
            oldRec = ds.RecNo();
            // Returning false tells the engine that the name was not handled here.
            if (name != "No") return false;
            *v = QStringLiteral("%1-%2").arg(band).arg(ds.RecNo() + 1);
            return true;
        };
        TPreparedReport out;
        QVERIFY(engine.Prepare(&out, false, &error));
        // The digit after the letter is the band seen by the callback. Had the old count of 3 been
        // kept for the second band, a B2-3 would follow.
        QCOMPARE(Texts(out.pages[0]), (QStringList{"A1-1", "A1-2", "A1-3", "B2-1", "B2-2"}));
        // A second pass goes after the first in the same report.
        band = 1, oldRec = 0, count = 1;
        // The true argument adds pages to the report instead of replacing them. The variables were
        // reset first, because the callback would otherwise start in the state the first pass
        // ended in.
        QVERIFY(engine.Prepare(&out, true, &error));
        QCOMPARE(out.PageCount(), 2);
        QCOMPARE(Texts(out.pages[1]).first(), QStringLiteral("A1-1"));
    }

    void beforePrintHookAndGridDataSet()
    {
        TReportTemplate t;
        QVERIFY(t.LoadFromXml(ListTemplateXml(), nullptr));
        auto ds = ListRows(3);
        TReportEngine engine(&t);
        engine.AddDataSet(ds.get());
        // Called before an object is printed, with the data set standing on the current record.
        // RecNo counts from 0, so 1 is the second row.
        engine.OnBeforePrint = [&ds](TRptObject& o) {
            if (o.name == "MemoPrice" && ds->RecNo() == 1) o.visible = false;
        };
        TPreparedReport out;
        QVERIFY(engine.Prepare(&out));
        const QStringList texts = Texts(out.pages[0]);
        // The hook only ever hides and never shows again, so the third price proves that hiding
        // lasts for one record. The sum of the three rows is 6,000 and cannot be mistaken for one
        // of these prices.
        QVERIFY(texts.contains("1,000") && !texts.contains("2,000") && texts.contains("3,000"));
    }

    void preparedReportFileRoundTrip()
    {
        // Sixty rows make two pages, 42 and 18, and the second is needed to place the picture on
        // both.
        TPreparedReport out = PrepareList(60);
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        TPreparedItem pic;
        pic.kind = TPreparedKind::Picture;
        pic.rect = QRectF(10, 10, 20, 10);
        pic.image = png;
        // The order matters for the checks below: on the second page the picture is the last item,
        // on the first the barcode is.
        out.pages[0].items << pic;
        out.pages[1].items << pic; // the same picture is stored once
        TPreparedItem bar;
        bar.kind = TPreparedKind::Barcode;
        bar.rect = QRectF(10, 30, 50, 15);
        bar.text = "ABC-123";
        bar.barType = "Code128";
        out.pages[0].items << bar;
        const QString path = m_dir.filePath("round.fp3");
        QString error;
        QVERIFY2(out.SaveToFile(path, &error), qPrintable(error));
        const QStringList names = TZip::EntryNames(path, &error);
        // Two pages use the picture but only one entry exists for it, next to the XML with the
        // pages.
        QCOMPARE(names, (QStringList{"report.xml", "pictures/1"}));
        TPreparedReport back;
        QVERIFY2(back.LoadFromFile(path, &error), qPrintable(error));
        QCOMPARE(back.PageCount(), out.PageCount());
        QCOMPARE(back.name, out.name);
        for (int p = 0; p < out.PageCount(); ++p) QCOMPARE(back.PageTexts(p), out.PageTexts(p));
        // The stored bytes are the PNG as it was given, not a picture encoded again.
        QCOMPARE(back.pages[1].items.last().image, png);
        QCOMPARE(back.pages[0].items.last().text, QStringLiteral("ABC-123"));
        // Both draw the same.
        QCOMPARE(TReportPainter::PageImage(back.pages[0], 50), TReportPainter::PageImage(out.pages[0], 50));
    }

    void hostilePreparedReportsAreRefused_data()
    {
        QTest::addColumn<TRawEntries>("entries");
        QTest::addColumn<QString>("fault");
        // A valid report page, so the rows that use it can fail only because of an entry's name.
        const QByteArray page = "<PreparedReport format=\"1\"><Page/></PreparedReport>";
        // An empty fault means that the wording is left open; the message must still name the
        // file.
        QTest::newRow("path outside") << TRawEntries{{"report.xml", page}, {"../evil", "x"}} << "";
        QTest::newRow("absolute") << TRawEntries{{"/etc/x", "x"}, {"report.xml", page}} << "";
        QTest::newRow("no pages") << TRawEntries{{"other.xml", page}} << "no page data";
        QTest::newRow("new format")
            << TRawEntries{{"report.xml", "<PreparedReport format=\"7\"/>"}} << "format";
        QTest::newRow("damaged xml")
            << TRawEntries{{"report.xml", "<PreparedReport format=\"1\"><Page>"}} << "damaged";
        // The XML is in order, but it refers to a picture entry that the archive does not contain.
        QTest::newRow("missing picture")
            << TRawEntries{
                   {"report.xml", "<PreparedReport format=\"1\"><Page><Item kind=\"Picture\" picture=\"pictures/9\"/></Page></PreparedReport>"}}
            << "picture is missing";
        // The text 1e30 is a proper number, so it passes conversion and has to be caught by a
        // check of its range.
        QTest::newRow("huge size")
            << TRawEntries{
                   {"report.xml", "<PreparedReport format=\"1\"><Page width=\"1e30\"/></PreparedReport>"}}
            << "bad value";
    }
    void hostilePreparedReportsAreRefused()
    {
        QFETCH(TRawEntries, entries);
        QFETCH(QString, fault);
        // Each row gets a file of its own, named after its tag with spaces replaced, so the name
        // in the message belongs to exactly this case.
        const QString path = m_dir.filePath(QStringLiteral("hostile_%1.fp3").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(RawArchive(path, entries));
        // A report is in place before the load, and its texts are compared afterwards to show that
        // the refused file changed nothing.
        TPreparedReport current = PrepareList(3);
        const QStringList before = current.PageTexts(0);
        QString error;
        QVERIFY(!current.LoadFromFile(path, &error));
        QVERIFY2(error.contains(QFileInfo(path).fileName()), qPrintable(error));
        if (!fault.isEmpty()) QVERIFY2(error.contains(fault), qPrintable(error));
        QCOMPARE(current.PageTexts(0), before);
        // Not a zip at all.
        QFile f(m_dir.filePath("plain.fp3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just text");
        f.close();
        // The file is closed by now, but the object still knows its path, which is all the load
        // needs.
        QVERIFY(!current.LoadFromFile(f.fileName(), &error));
        QCOMPARE(current.PageTexts(0), before);
    }

    void pdfHoldsThePreviewTexts()
    {
        const QString tool = QStandardPaths::findExecutable("pdftotext");
        // Without the outside tool the test is reported as skipped and does not count as failed.
        if (tool.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed; scripts/install-deps.sh installs it");
        TPreparedReport out = PrepareList(50);
        const QString pdf = m_dir.filePath("list.pdf");
        QString error;
        QVERIFY2(TReportExport::ToPdf(out, pdf, &error), qPrintable(error));
        QProcess p;
        // The last argument, a dash, sends the text to standard output, so it is read from the
        // process and no extra file is made.
        p.start(tool, {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        if (qEnvironmentVariableIsSet("TOV_SHOW_PDF")) qWarning().noquote() << text;
        // The tool ends each page with a form feed, so counting them counts the pages.
        QCOMPARE(text.count(QChar('\f')), 2); // two pages
        // The tool may close up narrow spaces; compare without them.
        QString compact = text;
        compact.remove(QChar(' '));
        // With the spaces gone, neighbouring cells run together: the second text is row 1, its
        // name ending in 1 followed by 1,000, and the third is row 50 with 50,000. The last one is
        // the sum of all fifty rows.
        for (const char* s : {"설치현황우리회사", "거래처11,000[NoSuchName]", "거래처5050,000", "1/2", "2/2", "1,275,000"})
            QVERIFY2(compact.contains(QString::fromUtf8(s)), s);
        QVERIFY(!QFile::exists(m_dir.filePath("nofolder/x.pdf")));
        // The folder does not exist, so the export must report failure by its return value.
        QVERIFY(!TReportExport::ToPdf(out, m_dir.filePath("nofolder/x.pdf"), &error));
    }

    // Follows the same pages through three forms: a table of texts, CSV bytes and an XLSX
    // workbook. The positions expected in the later two come from the rows counted in the first.
    void cellsCsvAndWorkbook()
    {
        TPreparedReport out = PrepareList(50);
        QList<int> starts;
        // The table runs through the whole report without a gap, and starts receives the index of
        // each page's first row, counted from 0.
        const QList<QStringList> cells = TReportExport::Cells(out, &starts);
        QCOMPARE(starts.size(), 2);
        // Page 1: title, header, 42 rows, page footer.
        QCOMPARE(starts[1], 45);
        // Row 0 is the title. The header has two captions but the data rows have three columns, so
        // only the first two cells are compared.
        QCOMPARE(cells[1].mid(0, 2), (QStringList{"거래처", "금액"}));
        QCOMPARE(cells[2].mid(0, 3), (QStringList{"거래처1", "1,000", "[NoSuchName]"}));
        const QByteArray csv = TReportExport::CsvBytes(out);
        // Each line has as many fields as the widest row, here three, so the title is followed by
        // two empty ones. The check starts at the first byte, which means that nothing may come
        // before the text.
        QVERIFY(csv.startsWith(QString("설치 현황 우리회사,,\r\n거래처,금액,\r\n").toUtf8()));
        // A price holds a comma and so has to be quoted, or it would be read as two fields.
        QVERIFY(csv.contains(QString("\r\n거래처1,\"1,000\",[NoSuchName]\r\n").toUtf8()));
        // Every row, the last included, ends with a line break, and no text contains one.
        QCOMPARE(csv.count("\r\n"), cells.size());
        const QString xlsx = m_dir.filePath("list.xlsx");
        QString error;
        QVERIFY2(TReportExport::ToXlsx(out, xlsx, &error), qPrintable(error));
        QByteArray sheet, strings;
        // The last argument limits the size of the unpacked entry, here to 10 << 20 bytes or 10
        // MiB.
        QVERIFY(TZip::ReadEntry(xlsx, "xl/worksheets/sheet1.xml", &sheet, &error, 10 << 20));
        QVERIFY(TZip::ReadEntry(xlsx, "xl/sharedStrings.xml", &strings, &error, 10 << 20));
        QVERIFY(strings.contains("거래처50"));
        QVERIFY(sheet.contains("<rowBreaks count=\"1\""));
        // Sheet rows count from 1, so a break after row 45 falls just before the row with index
        // 45, the first of page 2.
        QVERIFY(sheet.contains("<brk id=\"45\""));
        // Cell B3 is the first data row's price. It has to arrive as the number 1000 and not as
        // the text 1,000, so that the sheet can calculate with it. A style attribute may be
        // present or not.
        QVERIFY2(sheet.contains("<c r=\"B3\" s=\"0\"><v>1000</v></c>") || sheet.contains("<c r=\"B3\"><v>1000</v></c>"),
                 sheet.left(2000).constData());
    }

    void jpegOnePerPageAtItsSize()
    {
        TPreparedReport out = PrepareList(50);
        QStringList written;
        QString error;
        QVERIFY2(TReportExport::ToJpeg(out, m_dir.filePath("page.jpg"), 100, &written, &error), qPrintable(error));
        // The page number is put between the name and its suffix, and the list gives the files in
        // page order.
        QCOMPARE(written, (QStringList{m_dir.filePath("page_1.jpg"), m_dir.filePath("page_2.jpg")}));
        for (const QString& f : written) {
            QImageReader r(f);
            QCOMPARE(r.format(), QByteArray("jpeg"));
            // 210 mm are 8.268 inches, which makes 827 pixels at 100 dpi; 297 mm are 11.693 inches
            // and make 1169.
            QCOMPARE(r.size(), QSize(827, 1169)); // A4 at 100 dpi
        }
    }

    void richMemosStretchAndPrintTheirText()
    {
        // Record memos are rich text: a memo shows their plain text and grows
        // to hold it; a rich-text object keeps the formatting.
        TReportTemplate t;
        QString error;
        // Both objects read the same field, one through an expression in its text and one through
        // its field attribute, so the two treatments can be compared on the same record.
        QVERIFY2(t.LoadFromXml(R"(<Report format="1"><Page>
            <Band kind="MasterData" name="MasterData1" height="6" dataSet="DS">
              <Memo name="MemoNote" left="0" top="0" width="40" height="6" stretch="1"><Text>[MEMO]</Text></Memo>
              <RichText name="RichNote" left="50" top="0" width="60" height="6" field="DS.MEMO" stretch="1"/>
            </Band></Page></Report>)", &error), qPrintable(error));
        TTableDataSet ds("DS");
        ds.fields = {"MEMO"};
        const QString longText = QString("점검 결과 이상 없음. ").repeated(20);
        QByteArray escaped;
        for (QChar c : longText)
            escaped += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
        // The \b switches on bold. The memo must drop it, while the rich-text object must keep it.
        ds.rows << QVariantList{QByteArray("{\\rtf1\\ansi {\\b ") + escaped + "}}"};
        // The same field may hold plain text as well, which must come out unchanged.
        ds.rows << QVariantList{QByteArray("short")};
        TReportEngine engine(&t);
        engine.AddDataSet(&ds);
        TPreparedReport out;
        QVERIFY(engine.Prepare(&out, false, &error));
        const QList<TPreparedItem>& items = out.pages[0].items;
        // Two records with two objects each, record by record: items 0 and 1 belong to the first,
        // items 2 and 3 to the second.
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].text.trimmed(), longText.trimmed());
        QVERIFY(items[0].rect.height() > 20);             // grown to hold the text
        QVERIFY(items[2].rect.top() >= items[0].rect.bottom() - 0.01); // the next record starts below it
        QCOMPARE(items[1].kind, TPreparedKind::RichText);
        // The item carries its text with the formatting written out as styles, so the bold from
        // the RTF can be found again here.
        QVERIFY(items[1].text.contains("font-weight"));
        QCOMPARE(items[2].text, QStringLiteral("short"));
    }

    void previewNavigatesFindsPrintsAndKeepsItsReport()
    {
        QStringList errors;
        // Stands in for the message box, which would wait for a click and hold up the test. The
        // messages are collected so that they can be counted.
        TReportPreview::ShowErrorMessage = [&errors](QWidget*, const QString& text) { errors << text; };
        TReportPreview preview;
        preview.resize(800, 600);
        preview.show();
        preview.SetReport(PrepareList(100));
        QCOMPARE(preview.PageDisplaying(), 1);
        QVERIFY(!preview.BtnPrior->isEnabled() && preview.BtnNext->isEnabled());
        preview.BtnNext->click();
        QCOMPARE(preview.PageDisplaying(), 2);
        preview.BtnLast->click();
        QCOMPARE(preview.PageDisplaying(), 3);
        QVERIFY(!preview.BtnNext->isEnabled());
        // The page box is not only a display: setting its value moves the preview as well.
        preview.EditPage->setValue(1);
        QCOMPARE(preview.PageDisplaying(), 1);
        // Row 77 lies between rows 43 and 86, so it is on page 2. The search starts with page 1
        // showing and has to turn the page.
        QVERIFY(preview.Find("거래처77"));
        QCOMPARE(preview.PageDisplaying(), 2);
        // A search without a match only answers false; it must not raise an error message, as the
        // count further down allows for just one.
        QVERIFY(!preview.Find("nowhere"));
        const double z = preview.Zoom();
        preview.BtnZoomIn->click();
        QVERIFY(preview.Zoom() > z);
        // Printing goes through the same painter (here to a PDF printer).
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath("printed.pdf"));
        QVERIFY(preview.PrintTo(printer));
        // A file of this size holds real pages and not just an empty frame.
        QVERIFY(QFileInfo(m_dir.filePath("printed.pdf")).size() > 1000);
        // A bad file is refused with its name and the report shown stays.
        QFile bad(m_dir.filePath("bad.fp3"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Begins with the signature of a zip entry, so a look at the first bytes is not enough to
        // refuse it; the archive itself has to be read.
        bad.write("PK\x03\x04 broken");
        bad.close();
        QVERIFY(!preview.OpenFrom(bad.fileName()));
        // One failed open must give one message, not one from each layer it passes through.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains("bad.fp3"));
        QCOMPARE(preview.Report().PageCount(), 3);
        // The hook is static and outlives this test, while the list it writes to is a local
        // variable, so it has to be taken out before the function returns.
        TReportPreview::ShowErrorMessage = nullptr;
    }
};

QTEST_MAIN(TstReportLayer)
#include "tst_reportlayer.moc"
