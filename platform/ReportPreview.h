#pragma once

#include "platform/ReportMail.h"
#include "platform/ReportPrepare.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TReportPageView;

// Shows a prepared report: page navigation, zoom, find, print, export (PDF,
// Excel, CSV, JPEG, e-mail), and saving and opening prepared-report files.
// It can stand inside another window or in its own dialog (TReportPreviewDialog).
class TReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class TExport { Pdf, Xlsx, Csv, Jpeg };

    explicit TReportPreview(QWidget* parent = nullptr);
    ~TReportPreview() override;

    void SetReport(const TPreparedReport& report);
    const TPreparedReport& Report() const { return m_report; }
    int PageDisplaying() const { return m_page; }
    void ShowPage(int page);
    // Zoom: 1.0 shows a page at its size on the screen.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    void FitPageWidth();
    void FitWholePage();
    // Finds the next page (after the one shown, wrapping) with a text holding
    // the words; shows it and marks the texts. False when none holds them.
    bool Find(const QString& text);
    QString FindText() const { return m_find; }

    // Output; errors reach the user through ShowErrorMessage and are returned.
    bool PrintTo(QPrinter& printer, QString* error = nullptr);
    bool ExportTo(TExport kind, const QString& path, QString* error = nullptr);
    bool SaveTo(const QString& path, QString* error = nullptr);
    // Opens a prepared-report file; on any fault the report shown stays.
    bool OpenFrom(const QString& path, QString* error = nullptr);
    bool SendMail(const TMailSettings& settings, const TMailMessage& message, QString* error = nullptr);

    // Button handlers (they ask for files through the seams below).
    void PrintBtnClick();
    void ExportClick(TExport kind);
    void MailClick();
    void SaveBtnClick();
    void OpenBtnClick();
    void FindBtnClick();

    // Seams the program (or a test) points at its own dialogs and messages.
    static inline std::function<void(QWidget* parent, const QString& text)> ShowErrorMessage;
    // A file name to write (empty: cancelled).
    static inline std::function<QString(QWidget* parent, const QString& filter, const QString& suggested)> AskSaveFile;
    static inline std::function<QString(QWidget* parent, const QString& filter)> AskOpenFile;
    // Sets up the printer (true to print).
    static inline std::function<bool(QWidget* parent, QPrinter& printer, int pageCount)> AskPrinter;
    // The mail server and the message (recipients, subject); false: cancelled.
    static inline std::function<bool(QWidget* parent, TMailSettings* settings, TMailMessage* message)> AskMail;
    // Called at the end of every preview's creation (the program translates it).
    static inline std::function<void(TReportPreview* preview)> Prepare;

    // Controls.
    QToolButton* BtnPrint = nullptr;
    QToolButton* BtnExport = nullptr;
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnOpen = nullptr;
    QToolButton* BtnZoomIn = nullptr;
    QToolButton* BtnZoomOut = nullptr;
    QToolButton* BtnPageWidth = nullptr;
    QToolButton* BtnWholePage = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* BtnFind = nullptr;
    QToolButton* BtnFirst = nullptr;
    QToolButton* BtnPrior = nullptr;
    QSpinBox* EditPage = nullptr;
    QLabel* LblPageCount = nullptr;
    QToolButton* BtnNext = nullptr;
    QToolButton* BtnLast = nullptr;
    QScrollArea* ScrollPage = nullptr;

    // Texts (the program may translate them).
    QStringList msgs;
    enum TMsg { msgOfPages, msgNotFound, msgPdfFilter, msgXlsxFilter, msgCsvFilter, msgJpegFilter, msgReportFilter,
                msgNoPages, msgCount };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void UpdatePage();
    void Fail(const QString& text, QString* error);
    QString Suggested(const QString& extension) const;

    TPreparedReport m_report;
    TReportPageView* m_view = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QString m_find;
    bool m_fitted = false;
};

// A prepared report in a window of its own.
class TReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreviewDialog(QWidget* parent = nullptr);
    TReportPreview* Preview = nullptr;
    QPushButton* BtnClose = nullptr;
};
