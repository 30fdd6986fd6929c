#pragma once

#include "platform/Controls.h"

#include <QBrush>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPainter;
class QPicture;
class QPrinter;
class QPushButton;
class QScrollArea;
class QToolButton;
class TStringGrid;

// The print preview: a small page canvas and its viewer in one window.
//
// A client opens a job (NewJob), draws text, memo text, lines, rectangles and
// whole string grids onto pages, then previews, prints or saves them. Every page
// is recorded as a QPicture whose coordinates are printer pixels of the printable
// area, so the same page plays back on the screen, on the printer and from a
// preview file.
//
// Positions handed to the drawing operations are page coordinates, measured from
// the physical page corner; the printing offset (XOff, YOff) is taken off before
// drawing. Rectangles hold the edges as the page geometry counts them:
// `marginrect.x() + marginrect.width()` is its right edge (see RightOf/BottomOf).
//
// States of a job: none (no pages) -> drawing (after NewJob: pages take drawing,
// FCurrentPage > 0) -> finished (after DonePrinting: pages are complete and can be
// shown, printed and saved; drawing does nothing). NewJob starts drawing again
// from any state.
class TPrintpreview : public QDialog
{
    Q_OBJECT
public:
    explicit TPrintpreview(QWidget* parent = nullptr);
    ~TPrintpreview() override;

    // Right and bottom edges of a rectangle as the page geometry counts them.
    static int RightOf(const QRect& r) { return r.x() + r.width(); }
    static int BottomOf(const QRect& r) { return r.y() + r.height(); }
    // A rectangle from its four edges.
    static QRect EdgeRect(int left, int top, int right, int bottom)
    {
        return QRect(left, top, right - left, bottom - top);
    }

    // Job and page control.
    void NewJob();
    int NewPage();
    void DonePrinting();
    void SetPixelMargins(int L, int T, int R, int b);
    void SetInchMargins(float L, float T, float R, float b);
    int XInch(float aSingle) const;
    int YInch(float aSingle) const;
    QPoint PageSize() const;
    QPoint PrintSize() const;

    // Drawing on the current page (nothing happens without a current page or
    // once the job is finished).
    void TextOut(int X, int Y, const QString& Text);
    void TextOutRight(int X, int Y, const QString& Text);
    void TextOutCenter(int X, int Y, const QString& Text);
    void ExtTextOut(int X, int Y, int Right, const QString& Text);
    void ExtTextOutRight(int X, int Y, int Left, const QString& Text);
    void ExtTextOutCenter(int X, int Y, int Left, int Right, const QString& Text);
    void TextRect(const QRect& aRect, int X, int Y, const QString& Text);
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text = QString()) const;
    void Line(const QPoint& a, const QPoint& b);
    void Rectangle(const QRect& aRect);
    // Word-wrapped text in aRect (relative to the margin corner, clipped to the
    // margins). Returns the height drawn; LastCharDisplayed gets the number of
    // characters drawn; with Returnremainder, memolines keeps only what did not fit.
    int MemoOut(const QRect& aRect, QStringList& memolines, const QFont& memofont, int& LastCharDisplayed,
                bool Returnremainder);
    // A whole grid at origin (relative to the margin corner), scaled so that its
    // columns fill scaledpixelwidth, over as many pages as it needs, its fixed rows
    // repeated at the top of every new page. returnedheight: the height used on the
    // last page (plus one row's gap), from origin when the grid stayed on one page,
    // else from the top margin, its repeated header included.
    // Cells print as text; a grid that paints its own cells prints its texts aligned
    // as its columns.
    void StringGridOut(TStringGrid* Grid, int scaledpixelwidth, const QPoint& origin, bool showgrid, bool showdata,
                       int& returnedheight);
    int getgridHeight(TStringGrid* Grid, int newwidth) const;
    void PutPageNums(int X, int Y, Qt::Alignment Alignment);

    // Output and viewing.
    void Preview();
    bool PrintAll(QString* error = nullptr);
    bool PrintPage(int PageNum, QString* error = nullptr);
    // The preview file: a page count, then each page as its length and its picture.
    bool SaveToFile(const QString& filename, QString* error = nullptr);
    bool LoadFromFile(const QString& filename, QString* error = nullptr);
    void ShowPage(int Page);

    // Properties.
    int PageCount() const { return FCanvases.size(); }
    int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int page);
    QPainter* Canvases(int i) const;
    const QPicture* Metafiles(int i) const;
    QFont Font() const;
    void SetFont(const QFont& font);
    QPen Pen() const;
    void SetPen(const QPen& pen);
    QPageLayout::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(QPageLayout::Orientation orientation);
    bool IsDonePrinting() const { return FDonePrinting; }
    QPrinter* Printer() const { return m_printer.get(); }
    // A font in points turned into printer pixels, as every page canvas takes it.
    QFont PrinterFont(const QFont& font) const;

    // The errors of the buttons reach the user through this; the program points
    // it at its own message routine.
    static inline std::function<void(QWidget* parent, const QString& text)> ShowErrorMessage;
    // Called at the end of every preview's creation; the program translates the
    // window's captions and msgs through it.
    static inline std::function<void(TPrintpreview* preview)> Prepare;

    // Controls.
    TPanel* Panel1 = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* LoadBtn = nullptr;
    QPushButton* PageWidthBtn = nullptr;
    QPushButton* FullPageBtn = nullptr;
    QPushButton* ShowGridBtn = nullptr;
    QToolButton* FirstBtn = nullptr;
    QToolButton* PriorBtn = nullptr;
    QToolButton* NextBtn = nullptr;
    QToolButton* LastBtn = nullptr;
    QPushButton* BtnClose = nullptr;
    TPanel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QScrollArea* sb = nullptr;
    QWidget* PaintBox1 = nullptr;

    // Fields.
    int PageDisplaying = 1;
    int FCurrentPage = 0;
    QList<QPainter*> FCanvases;
    bool FDonePrinting = false;
    QList<QPicture*> FMetafiles;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    int pXppi = 600;
    int pYppi = 600;
    int XOff = 0;
    int YOff = 0;
    QRect marginrect;
    QString Title;
    // The texts this window shows; the language file may translate them.
    QStringList msgs;
    enum TMsg { msgPageOf, msgPrintingPage, msgNotPreviewFile, msgDamagedFile, msgCannotRead, msgCannotWrite,
                msgPrintFailed, msgHideGrid, msgCount };

    // Handlers.
    void PrintBtnClick();
    void FirstBtnClick() { ShowPage(1); }
    void PriorBtnClick() { ShowPage(PageDisplaying - 1); }
    void NextBtnClick() { ShowPage(PageDisplaying + 1); }
    void LastBtnClick() { ShowPage(PageCount()); }
    void FullPageBtnClick();
    void PageWidthBtnClick();
    void ShwGrdBtnClick();
    void SaveBtnClick();
    void LoadBtnClick();
    void PaintBox1Paint(QPainter& painter);
    void PaintBox1MouseDown(Qt::MouseButton button);
    // Draws one page over a target rectangle of a painter (screen, printer, image).
    void PlayPage(QPainter& painter, int page, const QRectF& target) const;

private:
    void BuildControls();
    void FreePages();
    void ReadPrinterGeometry();
    void SetPageBoxGeometry(const QRect& r);
    void ReportError(const QString& text);
    QString PageText(int textIndex, int page, int count) const;
    QRect CanvasRect(const QRect& pageRect) const;
    void ApplyGridStyle(QPainter* canvas, TStringGrid* grid, double scale) const;
    void OutputGridRows(TStringGrid* grid, QPainter* canvas, int a, int b, int x0, int y, int scaledpixelwidth,
                        double scale, bool showgrid, bool showdata);
    bool PaintTo(QPrinter& printer, int from, int to, bool intoMargins, QString* error);
    bool GridShown() const;

    std::unique_ptr<QPrinter> m_printer;
    QString m_showGridCaption;
    bool m_gridShown = false;
    // The printable area the pages were recorded for, so that a page stretches
    // onto another printer setting.
    QSize m_frame;
};

// The one print preview of the program, created after the login.
extern TPrintpreview* Printpreview;
