#pragma once

#include "platform/ReportTemplate.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TPanel;
class TStringGrid;

// Prints the list grid of the calling window: on the page "Print Grid" with a
// title, a header line, a footer line and the orientation through the print
// preview; on the page "Print User Define" through a report template the user
// chooses. The caller creates it, sets sGrid and the three texts, picks the
// page, shows it modally and frees it.
class TFormGridPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGridPrint(QWidget* parent = nullptr);
    ~TFormGridPrint() override;

    // The grid to print (set by the caller).
    QPointer<TStringGrid> sGrid;

    // Prints the grid through the print preview with the three texts and the
    // chosen orientation (0 portrait, 1 landscape).
    void GridPrint();
    // Prints through the template named in EditFilePath: the grid's rows are
    // its data set "frxDBDataset1" (fields named by the column titles).
    void CustomerPrint();
    // The report: the built-in stock-list design until a template file is loaded.
    TReportTemplate frxReport1;
    static TReportTemplate StockListDesign();
    // The report name of a template print.
    static QString ReportName() { return QStringLiteral("재고리스트"); }
    // 0 portrait, 1 landscape, as SelPrintScape shows.
    int PrintOrientation() const;

    // Controls.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetPrintGrid = nullptr;
    QWidget* TabSheetUserDefine = nullptr;
    QLabel* LblTitle = nullptr;
    QLabel* LblHeader = nullptr;
    QLabel* LblFooter = nullptr;
    QLineEdit* EditTitle = nullptr;
    QLineEdit* EditHeader = nullptr;
    QLineEdit* EditFooter = nullptr;
    QGroupBox* SelPrintScape = nullptr;
    QLabel* LblFilePath = nullptr;
    QLineEdit* EditFilePath = nullptr;
    QToolButton* BtnOpenFile = nullptr;
    QPushButton* BtnRptReload = nullptr;
    TPanel* PanelBottom = nullptr;
    QPushButton* BtnNamingHelp = nullptr;
    QPushButton* BtnDesignReport = nullptr;
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnReportPrint = nullptr;
    QPushButton* BtnClose = nullptr;

    // The texts of this window (keys until translated).
    QStringList msgs;
    enum TMsg { msgPortrait, msgLandscape, msgCount };

    // Handlers.
    void BtnReportPrintClick();
    void BtnOpenFileClick();
    void BtnDesignReportClick();

private:
    void BuildControls();
    void FormCreate();
    QRadioButton* ScapeItem(int i) const;
};
