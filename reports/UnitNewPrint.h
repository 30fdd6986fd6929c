#pragma once

#include "platform/ReportPrepare.h"
#include "platform/ReportTemplate.h"
#include "core/MyGridConf.h"
#include "reports/NewPrintData.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TReportPreview;
class TStringGrid;

// Report Print: prints business documents (purchases, sales and the other
// document kinds) through the user's templates. The caller creates it, hands
// it a print type and the document codes through ReadyForPrints, and frees it
// when that returns. The documents are listed one by one or per customer; the
// chosen one fills the template by object name, its lines reach the bands (or
// the numbered line memos of a 2-in-1 cut sheet), and the prepared report
// shows in the embedded preview, ready for the printer, a file or e-mail.
class TFormNewPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNewPrint(QWidget* parent = nullptr);
    ~TFormNewPrint() override;

    // Sets the print type and the documents; shows the window modally when
    // there is a code, returns at once otherwise.
    void ReadyForPrints(unsigned pPrintType, const QStringList& pDocNo);
    // The part of ReadyForPrints before the showing (tests drive the window from here).
    bool SetPrints(unsigned pPrintType, const QStringList& pDocNo);

    void DrawGridDocNo();
    // Makes a document-list row current as a click does: its selection is prepared.
    void SelectDocRow(int row);
    void FillCustomerEdit(int ARow);
    void SetReportQuery(const QString& code);
    void PreviewReport(int ARow);
    void FillDetailRows(bool byDoc, const QString& code);
    void FillSubDetailRows(bool byDoc, const QString& code);
    void BtnRptReloadClick();
    void OutputReport();
    void BtnReportPrintClick();
    void FillInstantMemo(int isMemoType, const QString& code);
    bool SaveMemo(int isMemoType);
    void ChkIssue1Click();
    void EditSelectReportTypeSelect();
    void BtnNewClick(QPushButton* button);
    void BtnOpenFileClick(QPushButton* button);
    void BtnSaveClick(QPushButton* button);
    void BtnNamingHelpClick();
    void BtnDesignReportClick();
    void BtnComponyClick(QPushButton* button);
    void BtnSearchSubCustomerClick();
    void FormShow();

    // What the report was prepared into and from.
    const TPreparedReport& Prepared() const { return m_prepared; }
    TReportTemplate& Report() { return m_report; }

    unsigned PrintType = 0;
    TNewPrintData::TPrintTables PrintTable;
    QStringList PrintingCode; // the listed codes, in order
    int Col_Select = 0, Col_Code = 1, Col_CustomerCode = 2;
    TMyGridTitles GridDocNoFields; // the columns of the document list
    bool isDrawingState = false;
    int RecordCNT = 0;
    int PageCount = 1, curPage = 0;
    bool isTwoInOneForm = false;
    int LineCnt = 0;
    QString LogoPath, SignPath;
    QList<int> ReportFolderArr;
    QString PrintPath;
    int posBand = 1, oldRecNo = 0;
    TNewPrintData::TLines GridPrint1, GridPrint2;
    QStringList msgs;

    // Seams the program or a test answers instead of a dialog.
    static inline std::function<QString(QWidget* parent, const QString& caption, const QString& prompt,
                                        const QString& text, bool* ok)>
        AskText;
    static inline std::function<QString(QWidget* parent, const QString& folder, const QString& filter)> AskOpenFile;
    static inline std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)> AskSaveFile;
    static inline std::function<QString(QWidget* parent, const QString& folder)> AskFolder;
    // The customer editor on a code ("0" our company) and page; returns its code afterwards.
    static inline std::function<QString(const QString& code, bool staffPage, QWidget* parent)> OpenCustomer;
    // Milliseconds waited between ticked documents.
    static inline int TickWaitMs = 1000;

    // Header.
    QLabel* LblReportType = nullptr;
    QComboBox* EditSelectReportType = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnTitleSave = nullptr;
    QPushButton* BtnRemoveItem = nullptr;
    QLineEdit* EditFilePath = nullptr;
    QPushButton* BtnOpenFile = nullptr;
    QPushButton* BtnRptReload = nullptr;
    QLineEdit* EditTargetTable = nullptr;
    QLabel* ImgLogo = nullptr;
    // Left panel.
    QRadioButton* BtnforEachDocument = nullptr;
    QRadioButton* BtnforCustomer = nullptr;
    TStringGrid* GridDocNo = nullptr;
    QLabel* LblToDay = nullptr;
    QDateTimeEdit* EditToDay = nullptr;
    QPushButton* BtnOurComponyInfo = nullptr;
    QPushButton* BtnOurStaffInfo = nullptr;
    QComboBox* EditOurPIC = nullptr;
    QLabel* LblCustomerCode = nullptr;
    QLineEdit* EditCustomer = nullptr;
    QPushButton* BtnCustomerInfo = nullptr;
    QLabel* LblCustomerPIC = nullptr;
    QComboBox* EditCustomerPIC = nullptr;
    QPushButton* BtnCustomerPIC = nullptr;
    QLineEdit* EditSubCustomer = nullptr;
    QPushButton* BtnSearchSubCustomer = nullptr;
    QLabel* LblSubCustomerCode = nullptr;
    QPushButton* BtnSubCustomerInfo = nullptr;
    QLabel* LblSubCustomerPIC = nullptr;
    QComboBox* EditSubCustomerPIC = nullptr;
    QPushButton* BtnSubCustomerPIC = nullptr;
    QLabel* LblPIC = nullptr;
    QLineEdit* EditInstantField1 = nullptr;
    QLineEdit* EditInstantField2 = nullptr;
    QCheckBox* ChkMergeItem = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QPushButton* BtnHelpPrint = nullptr;
    // Preview.
    QWidget* PanelPreview = nullptr;
    TReportPreview* Preview = nullptr;
    // Right panel.
    QGroupBox* GrpIssued = nullptr;
    QCheckBox* ChkIssue1 = nullptr;
    QCheckBox* ChkIssue2 = nullptr;
    QCheckBox* ChkIssue3 = nullptr;
    QComboBox* CBSelPrintDevice = nullptr;
    QPushButton* BtnReportPrint = nullptr;
    QPushButton* BtnDesignReport = nullptr;
    QPushButton* BtnNamingHelp = nullptr;
    QLabel* LblGoReportData = nullptr;
    QPushButton* BtnSave = nullptr;
    QLabel* LblSavedFolder = nullptr;
    QLineEdit* EditFPFilePath = nullptr;
    QPushButton* BtnFPFilePath = nullptr;
    QListWidget* ListSavedReport = nullptr;
    QPushButton* BtnFileOpen = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnClose = nullptr;
    // Bottom.
    QPlainTextEdit* EditInstantRemark = nullptr;
    QPushButton* BtnLoadRemark = nullptr;
    QPushButton* BtnEditRemark = nullptr;
    QPushButton* BtnSaveRemark = nullptr;
    QPlainTextEdit* EditInstantMemo = nullptr;
    QPushButton* BtnLoadMemo = nullptr;
    QPushButton* BtnEditMemo = nullptr;
    QPushButton* BtnSaveMemo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    void FillContacts(QComboBox* combo, const QString& code);
    void SelectOurStaffOfRow(int row);
    void FillTemplateList();
    void ReadSavedFolder(bool storeWhenMissing);
    void RefreshSavedList();
    int ChosenIndex() const;
    QString CurrentCode() const;
    void SetItemImage(const QString& name, const QString& table, const QString& code);
    void ShowError(const QString& error);
    void FormClose();
    bool LineValue(const QString& name, QVariant* value);
    void BeforePrint(TRptObject& object);
    const TNewPrintData::TLines* BandLines() const;

    TReportTemplate m_report;
    TPreparedReport m_prepared;
    TUserDataSet m_dsPrint{QStringLiteral("frxDSPrint")};
    bool m_shownOnce = false;
    bool m_secondBand = false; // the template has a second band on frxDSPrint
    QString m_reportName;
};
