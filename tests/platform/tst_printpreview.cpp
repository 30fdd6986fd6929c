// The print preview: pages drawn at printer resolution, word-wrapped memo
// text, grids over several pages, and preview files that are saved, loaded and
// refused when damaged.
#include "platform/Printpreview.h"
#include "platform/StringGrid.h"
#include "PageRecorder.h"

#include <QElapsedTimer>
#include <QtTest>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A page as the viewer would show it, small enough to compare quickly.
QImage Render(const TPrintpreview& pp, int page)
{
    // RGB32 has no alpha, so two renderings of the same page compare equal pixel by pixel.
    // PlayPage scales the page into whatever rectangle it is given, here the whole image.
    QImage img(240, 340, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, areas the page leaves untouched would
    // differ from one rendering to the next.
    img.fill(Qt::white);
    QPainter p(&img);
    pp.PlayPage(p, page, QRectF(img.rect()));
    return img;
}

// A finished job of n pages, each different: a box whose size grows with the page
// and the page's number as text.
void DrawJob(TPrintpreview& pp, int n)
{
    // NewJob already opens page 1, so the loop calls NewPage only from the second page on.
    // Otherwise a job of n pages would end up with n + 1.
    pp.NewJob();
    for (int page = 1; page <= n; ++page) {
        if (page > 1) pp.NewPage();
        const QRect& m = pp.marginrect;
        // QRect takes x, y, width and height, so page 1 gets a box of one inch by one inch and
        // page 3 one of three by three. This difference lets a test notice pages that were swapped
        // or loaded twice.
        pp.Rectangle(QRect(m.x(), m.y(), pp.XInch(page), pp.YInch(page)));
        pp.Line(QPoint(m.x(), m.y()), QPoint(m.x() + pp.XInch(4), m.y() + pp.YInch(page)));
        pp.TextOut(m.x() + pp.XInch(1), m.y() + pp.YInch(6), QStringLiteral("Page %1 한글").arg(page));
    }
    // The job has to be closed here: while it is still open, SaveToFile and LoadFromFile both
    // refuse to work.
    pp.DonePrinting();
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check in here marks the test as failed but returns only from this helper, so the
// calling test goes on with its next line.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Numbers in a preview file are four bytes with the lowest byte first, so Le32(3) gives 03 00 00
// 00. The tests use it to build a file by hand: a page count, then for each page its length and
// its picture bytes.
QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

}

// Every private slot without a _data suffix, apart from init and cleanup, is a test. A test with a
// matching _data slot runs once per row of that table. The preview and the folder are made anew
// for each run, so no test sees pages or files left by another.
class TstPrintpreview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void jobGeometry();
    void savedFileLoadsTheSamePages();
    void emptyFileLoadsAsOneBlankPage();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void forgedPagesAreRefused_data();
    void forgedPagesAreRefused();
    void nothingSavedOrLoadedWhileDrawing();
    void memoOut_data();
    void memoOut();
    void drawingOutsideAJobDoesNothing();
    void gridOverPages_data();
    void gridOverPages();
    void viewerZoomAndGrid();
    void printing();

private:
    std::unique_ptr<TPrintpreview> m_pp;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row, so a table of eight
// rows gets eight previews and eight empty folders.
void TstPrintpreview::init()
{
    m_pp = std::make_unique<TPrintpreview>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed test as well. The preview goes first and the folder second, the reverse of
// the order in which init made them.
void TstPrintpreview::cleanup()
{
    m_pp.reset();
    m_dir.reset();
}

// Checks the measurements of an open job, then the answers the same calls give once the job is
// closed. NewJob must come first, since the text measurements have no value without a job.
void TstPrintpreview::jobGeometry()
{
    m_pp->NewJob();
    QVERIFY(m_pp->pXppi >= 300);
    QCOMPARE(m_pp->PageCount(), 1);
    QCOMPARE(m_pp->FCurrentPage, 1);
    // One inch on every side of the printable area.
    QCOMPARE(m_pp->marginrect.x(), m_pp->pXppi);
    QCOMPARE(TPrintpreview::RightOf(m_pp->marginrect), m_pp->PrintSize().x() - m_pp->pXppi);
    m_pp->SetInchMargins(0.5f, 0.5f, 0.5f, 0.5f);
    // After SetInchMargins the margin is counted from the edge of the paper: XOff is added on the
    // left, and at the bottom YOff is taken off the page size together with the half inch.
    QCOMPARE(m_pp->marginrect.x(), m_pp->XInch(0.5f) + m_pp->XOff);
    QCOMPARE(TPrintpreview::BottomOf(m_pp->marginrect),
             m_pp->PageSize().y() - m_pp->YOff - m_pp->YInch(0.5f));
    // The height belongs to the font and not to the text, so passing a string must not change it.
    QCOMPARE(m_pp->TextHeight(QStringLiteral("anything")), m_pp->TextHeight());
    QCOMPARE(m_pp->NewPage(), 2);
    // Only two pages exist, so asking for page 7 is ignored and page 2 stays current. The valid
    // request for page 1 below is followed.
    m_pp->SetCurrentPage(7);
    QCOMPARE(m_pp->CurrentPage(), 2);
    m_pp->SetCurrentPage(1);
    QCOMPARE(m_pp->CurrentPage(), 1);
    m_pp->DonePrinting();
    // With the job closed, NewPage answers 0 instead of a page number and TextWidth answers -1
    // instead of a width.
    QCOMPARE(m_pp->NewPage(), 0);
    QCOMPARE(m_pp->TextWidth(QStringLiteral("x")), -1);
}

void TstPrintpreview::savedFileLoadsTheSamePages()
{
    DrawJob(*m_pp, 3);
    QList<QImage> pages;
    for (int i = 1; i <= 3; ++i) pages << Render(*m_pp, i);
    // Guards the comparison at the end: if all pages rendered alike, loading them in the wrong
    // order would go unnoticed.
    QVERIFY(pages.at(0) != pages.at(1));
    const QString path = m_dir->filePath(QStringLiteral("job.stm"));
    QString error;
    QVERIFY2(m_pp->SaveToFile(path, &error), qPrintable(error));
    const QByteArray bytes = ReadAll(path);
    // The file opens with the page count as a signed number of four bytes.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData()), 3);

    TPrintpreview other;
    // The receiving preview already holds a one-page job, so the load has to replace pages and not
    // add to them: the count must be 3, not 4.
    DrawJob(other, 1);
    QVERIFY2(other.LoadFromFile(path, &error), qPrintable(error));
    QCOMPARE(other.PageCount(), 3);
    QVERIFY(other.IsDonePrinting());
    QCOMPARE(other.PageDisplaying, 1);
    for (int i = 1; i <= 3; ++i) QCOMPARE(Render(other, i), pages.at(i - 1));
}

// A page count of zero with nothing after it is a valid file. The preview still needs a page to
// show, so the two-page job it held gives way to a single white one.
void TstPrintpreview::emptyFileLoadsAsOneBlankPage()
{
    DrawJob(*m_pp, 2);
    const QString path = m_dir->filePath(QStringLiteral("empty.stm"));
    WriteAll(path, Le32(0));
    QString error;
    QVERIFY2(m_pp->LoadFromFile(path, &error), qPrintable(error));
    QCOMPARE(m_pp->PageCount(), 1);
    QImage blank(240, 340, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(Render(*m_pp, 1), blank);
}

void TstPrintpreview::damagedFileIsRefused_data()
{
    // Each row mends a saved two-page file into a damaged one.
    QTest::addColumn<int>("fault");
    // The number is the case in the switch of damagedFileIsRefused, so a new row needs a case with
    // the same number there.
    QTest::newRow("truncated inside the second page") << 0;
    QTest::newRow("page length larger than the rest of the file") << 1;
    QTest::newRow("page count larger than the pages there") << 2;
    QTest::newRow("negative page count") << 3;
    QTest::newRow("no picture where a page should be") << 4;
    QTest::newRow("shorter than a page count") << 5;
    QTest::newRow("bytes after the last page") << 6;
    QTest::newRow("picture data altered") << 7;
}

// Saves a good two-page file, damages its bytes in one way, and checks that loading fails with a
// message naming the file while the job in the viewer stays as it was.
void TstPrintpreview::damagedFileIsRefused()
{
    QFETCH(int, fault);
    DrawJob(*m_pp, 2);
    const QString good = m_dir->filePath(QStringLiteral("good.stm"));
    QString error;
    QVERIFY(m_pp->SaveToFile(good, &error));
    QByteArray bytes = ReadAll(good);
    // Bytes 0 to 3 hold the page count and bytes 4 to 7 the length of the first page, so its
    // picture data starts at offset 8.
    const quint32 first = qFromLittleEndian<quint32>(bytes.constData() + 4);
    switch (fault) {
    // The last ten bytes belong to the second page, so the first page can still be read in full.
    // Finding one good page must not be enough to accept the file.
    case 0: bytes.chop(10); break;
    case 1: bytes.replace(4, 4, Le32(first + 1000000)); break;
    case 2: bytes.replace(0, 4, Le32(3)); break;
    // Read as a signed number, four bytes of FF make a page count of -1.
    case 3: bytes.replace(0, 4, Le32(0xFFFFFFFFu)); break;
    // The count and the length are right here, as the text is exactly 12 bytes long. Only the
    // content gives the fault away.
    case 4: bytes = Le32(1) + Le32(12) + QByteArray("not a page!!"); break;
    // The length 2 is passed explicitly because the second byte is zero, which would end the
    // string after one byte.
    case 5: bytes = QByteArray("\x01\x00", 2); break;
    case 6: bytes += QByteArray("tail"); break;
    // Changes one byte in the middle of the first picture. XOR with a value other than zero alters
    // the byte whatever it was, and all counts and lengths stay correct, so the fault lies in the
    // picture data alone.
    case 7: bytes[8 + int(first) / 2] = char(bytes[8 + int(first) / 2] ^ 0x5A); break;
    }
    const QString bad = m_dir->filePath(QStringLiteral("bad.stm"));
    WriteAll(bad, bytes);

    // The viewer holds another job; the refused file must not touch it.
    DrawJob(*m_pp, 4);
    // Four pages are used because the damaged file was made from two: a load that replaced even
    // part of the job would show in the page count or in this image.
    const QImage before = Render(*m_pp, 2);
    // Emptied so that the message checked below can only come from the failed load.
    error.clear();
    QVERIFY(!m_pp->LoadFromFile(bad, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(error.contains(QStringLiteral("bad.stm")));
    QCOMPARE(m_pp->PageCount(), 4);
    QCOMPARE(Render(*m_pp, 2), before);
}

// Pages with a correct checksum that the preview never writes: drawing them
// could keep the viewer busy for minutes, so they are refused when the file
// is loaded, and a file is never read whole into memory.
void TstPrintpreview::forgedPagesAreRefused_data()
{
    // The first two rows are heavy but honest pages and must load, so limits cannot simply be
    // tightened until everything unusual is refused. Each later row goes too far in one respect.
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("loads");
    QTest::newRow("a busy page of the size a long list makes") << "busy" << true;
    QTest::newRow("a dotted line of a normal page") << "dotted short" << true;
    QTest::newRow("too many commands") << "commands" << false;
    QTest::newRow("a giant font") << "font" << false;
    QTest::newRow("a giant pen") << "pen" << false;
    QTest::newRow("a scale of a hundred thousand") << "scale" << false;
    QTest::newRow("a dotted hairline far beyond the paper") << "dotted far" << false;
    QTest::newRow("a page far off the paper") << "far" << false;
    QTest::newRow("a page larger than any recorded page") << "bytes" << false;
    QTest::newRow("a file larger than any job") << "file" << false;
}

// Records each page with a real QPainter, so the picture is well formed and carries a matching
// checksum. A refusal must therefore come from looking at what the page would draw or how large it
// is.
void TstPrintpreview::forgedPagesAreRefused()
{
    QFETCH(QString, page);
    QFETCH(bool, loads);
    QByteArray data;
    if (page == "bytes") {
        // Only the length is read before the page is refused.
        data = QByteArray(40 * 1024 * 1024, '\0');
    } else {
        // The "file" row matches none of the branches below and records an empty picture; what
        // makes it too large is the resize further down.
        QPicture pic;
        QPainter p(&pic);
        if (page == "busy") {
            // The lines run over 5000 different heights, from 100 to 5099, and then start again,
            // so the 20000 commands stay within ordinary page coordinates.
            for (int i = 0; i < 20000; ++i) p.drawLine(100, 100 + i % 5000, 4000, 100 + i % 5000);
        } else if (page == "dotted short") {
            // Width 0 makes a cosmetic pen, one device pixel wide at any scale. Its dots keep
            // their size too, so the number of dots grows with the length of the line on the
            // device.
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            p.drawLine(100, 100, 4800, 100);
        } else if (page == "commands") {
            for (int i = 0; i < 250000; ++i) p.drawPoint(i % 1000, i / 1000);
        } else if (page == "font") {
            QFont f;
            f.setPixelSize(1000000);
            p.setFont(f);
            p.drawText(10, 10, QStringLiteral("W"));
        } else if (page == "pen") {
            p.setPen(QPen(Qt::black, 1e6));
            p.drawEllipse(0, 0, 1000, 1000);
        } else if (page == "scale") {
            // After the scale a rectangle of one unit covers 100000 units. The numbers in the draw
            // command look harmless, so the transform has to be taken into account.
            p.scale(100000, 100000);
            p.drawRect(0, 0, 1, 1);
        } else if (page == "dotted far") {
            p.setPen(QPen(Qt::black, 0, Qt::DotLine));
            // The same pen as in the short dotted row, which passes with a line of 4700 units.
            // Only the length differs.
            p.drawLine(QPointF(0, 0), QPointF(150000, 150000));
        } else if (page == "far") {
            p.drawRect(1000000, 1000000, 10, 10);
        }
        // QPicture completes its data, checksum included, when the painter ends, so this must come
        // before the bytes are copied.
        p.end();
        data = QByteArray(pic.data(), int(pic.size()));
    }
    const QString path = m_dir->filePath(QStringLiteral("forged.stm"));
    // One page, its true length, then its bytes: the frame of the file is correct in every row.
    WriteAll(path, Le32(1) + Le32(quint32(data.size())) + data);
    if (page == "file") {
        // A gigabyte, mostly holes on the disk: refused without being read.
        QFile f(path);
        // Grows the file to 1 << 30 bytes, that is 1073741824, without writing them. The page
        // count and the first length stay correct; only the file size is out of bounds.
        QVERIFY(f.resize(qint64(1) << 30));
    }
    DrawJob(*m_pp, 2);
    QString error;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_pp->LoadFromFile(path, &error), loads);
    // The clock covers the load alone. A check that worked by drawing the page in full could take
    // far longer than this limit.
    QVERIFY2(clock.elapsed() < 10000, "checking the page took too long");
    if (loads) {
        QCOMPARE(m_pp->PageCount(), 1);
        // An accepted page must also be drawn to the end; its look is not compared.
        Render(*m_pp, 1);
    } else {
        QVERIFY(error.contains(QStringLiteral("forged.stm")));
        QCOMPARE(m_pp->PageCount(), 2);
    }
}

// While a job is open, saving and loading both fail. The file to load is a good one saved just
// before, so the open job is the only reason left for the refusal.
void TstPrintpreview::nothingSavedOrLoadedWhileDrawing()
{
    DrawJob(*m_pp, 1);
    const QString path = m_dir->filePath(QStringLiteral("one.stm"));
    QVERIFY(m_pp->SaveToFile(path));
    m_pp->NewJob();
    const QString other = m_dir->filePath(QStringLiteral("other.stm"));
    QVERIFY(!m_pp->SaveToFile(other));
    // A refused save must not leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(other));
    QVERIFY(!m_pp->LoadFromFile(path));
    QCOMPARE(m_pp->PageCount(), 1);
    // Both the open job and the file have one page, so the count alone would not show a load. That
    // the job is still unfinished does.
    QVERIFY(!m_pp->IsDonePrinting());
}

// Rows that do not fit have fewer text lines of room than their wrapped text needs; those that fit
// have room to spare.
void TstPrintpreview::memoOut_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("linesHigh");   // height of the rectangle in text lines
    QTest::addColumn<bool>("fits");
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    QTest::newRow("short text fits") << QStringList{QStringLiteral("Title"), QString(), QStringLiteral("Header")}
                                     << 10 << true;
    QTest::newRow("long paragraph wraps past the bottom") << QStringList{words + ' ' + words + ' ' + words} << 2
                                                          << false;
    QTest::newRow("more lines than room") << QStringList{"one", "two", "three", "four", "five"} << 3 << false;
    QTest::newRow("tabs and Korean") << QStringList{QStringLiteral("품명\t수량\t금액"), QStringLiteral("끝")} << 5
                                     << true;
}

// MemoOut returns the height it used, sets last to the number of characters printed, counted in
// the lines joined by line feeds, and with the final argument true cuts the list down to what is
// left.
void TstPrintpreview::memoOut()
{
    QFETCH(QStringList, lines);
    QFETCH(int, linesHigh);
    QFETCH(bool, fits);
    m_pp->NewJob();
    m_pp->SetInchMargins(0.5f, 0.5f, 0.5f, 0.5f);
    const QFont font(QStringLiteral("Arial"), 10);
    // Measured with the printer's own font and resolution, as screen metrics would give a height
    // of another scale.
    const int lineHeight = QFontMetrics(m_pp->PrinterFont(font), m_pp->Printer()).height();
    // The extra half line makes sure rounding cannot cost a whole line: with linesHigh 3 the
    // rectangle is three and a half lines high, so three lines fit and a fourth does not.
    const QRect rect(0, 0, m_pp->XInch(2.5f), lineHeight * linesHigh + lineHeight / 2);
    const QString whole = lines.join('\n');
    QStringList memo = lines;
    int last = -1;
    const int height = m_pp->MemoOut(rect, memo, font, last, true);
    QVERIFY(height > 0);
    QVERIFY(height <= rect.height());
    if (fits) {
        // For the first row the joined text has 13 characters: 5 for the title, two line feeds and
        // 6 for the header. The empty line in between still takes up height.
        QCOMPARE(last, whole.size());
        QVERIFY(memo.isEmpty());
        QVERIFY(height >= lineHeight * lines.size());
    } else {
        QVERIFY(last > 0 && last < whole.size());
        QCOMPARE(memo.join('\n'), whole.mid(last));
        // The space at which a line was wrapped must not begin the next block, or its first line
        // would be indented.
        QVERIFY(!memo.join('\n').startsWith(' '));
        // What did not fit goes on as the next block and starts where this one stopped.
        QStringList rest = memo;
        int next = -1;
        m_pp->MemoOut(QRect(0, height, rect.width(), m_pp->YInch(5)), rest, font, next, true);
        // MemoOut emptied rest, so the expected count comes from memo, which still holds the whole
        // remainder.
        QCOMPARE(next, memo.join('\n').size());
        QVERIFY(rest.isEmpty());
    }
    // Without Returnremainder the lines stay as they were.
    QStringList kept = lines;
    m_pp->MemoOut(rect, kept, font, last, false);
    QCOMPARE(kept, lines);
}

void TstPrintpreview::drawingOutsideAJobDoesNothing()
{
    QStringList memo{QStringLiteral("text")};
    // An arbitrary start value: it shows that a call without a job leaves the variable alone
    // instead of setting it to 0.
    int last = 7;
    QCOMPARE(m_pp->MemoOut(QRect(0, 0, 1000, 1000), memo, QFont(), last, true), 0);
    QCOMPARE(last, 7);
    QCOMPARE(memo, QStringList{QStringLiteral("text")});
    QCOMPARE(m_pp->TextHeight(), -1);
    DrawJob(*m_pp, 1);
    // A finished job takes no more text either, and no page is added to it.
    QCOMPARE(m_pp->MemoOut(QRect(0, 0, 1000, 1000), memo, QFont(), last, true), 0);
    QCOMPARE(m_pp->PageCount(), 1);
}

void TstPrintpreview::gridOverPages_data()
{
    // The tallRow column counts data rows from 0, so 20 means the twenty-first row below the
    // header. The text above the grid is only a starting offset; nothing is drawn there.
    QTest::addColumn<int>("fixedRows");
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<double>("startInches");   // text above the grid on the first page
    QTest::addColumn<int>("tallRow");          // a data row as high as a page (-1 none)
    QTest::addColumn<bool>("defaultDrawing");
    QTest::newRow("one header row over several pages") << 1 << 150 << 0.0 << -1 << true;
    QTest::newRow("two header rows repeated") << 2 << 150 << 1.0 << -1 << true;
    QTest::newRow("no room for the header under the text above") << 1 << 30 << 9.9 << -1 << true;
    QTest::newRow("row taller than a page") << 1 << 40 << 0.0 << 20 << true;
    QTest::newRow("grid that paints its own cells") << 1 << 90 << 0.0 << -1 << false;
    QTest::newRow("grid on one page") << 1 << 5 << 0.5 << -1 << true;
}

// Prints a grid whose cells are all numbered, then plays every page into a recorder and reads the
// texts back. So it can tell whether a row was lost, doubled or moved at a page break, and whether
// the header was repeated.
void TstPrintpreview::gridOverPages()
{
    QFETCH(int, fixedRows);
    QFETCH(int, dataRows);
    QFETCH(double, startInches);
    QFETCH(int, tallRow);
    QFETCH(bool, defaultDrawing);
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(fixedRows + dataRows);
    grid.SetFixedRows(fixedRows);
    grid.SetDefaultDrawing(defaultDrawing);
    QStringList header;
    for (int h = 0; h < fixedRows; ++h) {
        grid.SetRows(h, {QStringLiteral("Code%1").arg(h), QStringLiteral("Name%1").arg(h), QStringLiteral("Qty%1").arg(h)});
        header << grid.Rows(h);
    }
    for (int r = fixedRows; r < grid.RowCount(); ++r)
        grid.SetRows(r, {QStringLiteral("C%1").arg(r, 3, 10, QLatin1Char('0')), QStringLiteral("품목 %1").arg(r),
                         QString::number(r)});
    if (tallRow >= 0) grid.SetRowHeights(fixedRows + tallRow, 3000);

    m_pp->NewJob();
    m_pp->SetInchMargins(0.5f, 0.5f, 0.5f, 0.5f);
    const int width = m_pp->marginrect.width();
    int returned = -1;
    // The grid opens new pages by itself, so the page count is read only afterwards and the job is
    // closed last.
    m_pp->StringGridOut(&grid, width, QPoint(0, m_pp->YInch(float(startInches))), true, true, returned);
    const int pages = m_pp->PageCount();
    QCOMPARE(m_pp->CurrentPage(), pages);
    QVERIFY(returned > 0);
    m_pp->DonePrinting();

    // The margin rectangle includes the offset YOff, while the recorded positions are compared
    // without it.
    const int bottom = TPrintpreview::BottomOf(m_pp->marginrect) - m_pp->YOff;
    QStringList dataSeen;
    for (int page = 1; page <= pages; ++page) {
        TPageRecorder rec;
        rec.Play(*m_pp, page);
        QStringList texts = rec.Texts();
        for (const auto& t : rec.texts)
            if (tallRow < 0) QVERIFY2(t.pos.y() <= bottom, qPrintable(QStringLiteral("page %1 below the margin").arg(page)));
        // Every page that holds the grid starts with its header rows, once.
        if (!texts.isEmpty() || page > 1) {
            // Page 1 may be empty when the header found no room under the starting offset. On a
            // page with texts, the header rows must be the first ones recorded.
            QCOMPARE(texts.mid(0, header.size()), header);
            for (const QString& h : header) QCOMPARE(texts.count(h), 1);
        }
        for (const QString& t : texts)
            if (t.startsWith(QLatin1Char('C')) && !t.startsWith(QStringLiteral("Code"))) dataSeen << t;
        QVERIFY(page == 1 || rec.lines > 0);
    }
    // Every data row is printed once, in order, none lost at a page break.
    QStringList expected;
    // Cells takes the column first, so this collects the codes of column 0. The data codes are
    // padded to three digits, such as C007, and the filter above leaves out captions that start
    // with Code.
    for (int r = fixedRows; r < grid.RowCount(); ++r) expected << grid.Cells(0, r);
    QCOMPARE(dataSeen, expected);
    // Makes sure the long rows really cross a page break; on a single page the checks above would
    // prove little.
    if (dataRows > 100 || tallRow >= 0 || startInches > 9) QVERIFY(pages > 1);
    if (dataRows <= 5) QCOMPARE(pages, 1);
}

void TstPrintpreview::viewerZoomAndGrid()
{
    DrawJob(*m_pp, 3);
    m_pp->resize(900, 700);
    m_pp->Preview();
    m_pp->show();
    // A button counts as visible only once its window is shown, so the checks below have to wait
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(m_pp.get()));
    QVERIFY(!m_pp->FirstBtn->isVisible());
    QVERIFY(m_pp->NextBtn->isVisible());
    m_pp->LastBtn->click();
    QCOMPARE(m_pp->PageDisplaying, 3);
    QVERIFY(!m_pp->NextBtn->isVisible());
    QCOMPARE(m_pp->Panel2->Caption(), QStringLiteral("Page 3 of 3"));

    // Zooming in keeps the page inside the scroll box, never above or left of it.
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(m_pp->PaintBox1, Qt::LeftButton);
        QVERIFY(m_pp->PaintBox1->x() >= 1);
        QVERIFY(m_pp->PaintBox1->y() >= 1);
    }
    const int zoomed = m_pp->PaintBox1->width();
    QTest::mouseClick(m_pp->PaintBox1, Qt::RightButton);
    QVERIFY(m_pp->PaintBox1->width() < zoomed);

    // The caption is remembered instead of written out, so the test holds whatever the button says
    // at the start.
    const QString design = m_pp->ShowGridBtn->text();
    m_pp->ShowGridBtn->click();
    QCOMPARE(m_pp->ShowGridBtn->text(), QStringLiteral("Hide Grid"));
    m_pp->ShowGridBtn->click();
    QCOMPARE(m_pp->ShowGridBtn->text(), design);
}

void TstPrintpreview::printing()
{
    DrawJob(*m_pp, 3);
    const QString pdf = m_dir->filePath(QStringLiteral("job.pdf"));
    m_pp->Printer()->setOutputFileName(pdf);
    QString error;
    QVERIFY2(m_pp->PrintAll(&error), qPrintable(error));
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Printing works repeatedly from one finished job, here a single page after the whole.
    QVERIFY2(m_pp->PrintPage(2, &error), qPrintable(error));
    QVERIFY(m_pp->PrintPage(9, &error));   // no such page: nothing to print
    // A printer that cannot start is reported, never taken for a print.
    m_pp->Printer()->setOutputFileName(m_dir->filePath(QStringLiteral("no/such/folder/job.pdf")));
    error.clear();
    QVERIFY(!m_pp->PrintAll(&error));
    QVERIFY(!error.isEmpty());
}

// Defines main and runs the private slots. The class is declared in a .cpp file, so the moc output
// has to be included after it.
QTEST_MAIN(TstPrintpreview)
#include "tst_printpreview.moc"
