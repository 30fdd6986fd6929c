#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class TStringGrid;

// The label naming help: for each table a print type reads, every column with
// its label and the memo, report variable and barcode names that printing
// fills for it, followed by the table's extra fields.
class TFormNaming4Rpt : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNaming4Rpt(QWidget* parent = nullptr);

    // Fills the list for the tables and shows the dialog modally.
    void NamingHelp2(const QStringList& PrintTables);
    // Fills the list without showing it.
    void FillHelp(const QStringList& PrintTables);
    // The work type of the extra fields of a table; -1 when it has none.
    static int TableToWorkType(const QString& table);

    QLabel* LblHelp1 = nullptr;
    QLabel* LblPaperType = nullptr;
    QLabel* LblDescription = nullptr;
    QLabel* LblNomalPaper = nullptr;
    QLabel* LblNomalPaperDes = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Lbl2In1PaperDes = nullptr;
    QLabel* LblHelp2 = nullptr;
    QLabel* LblHelp3 = nullptr;
    QLabel* LblSearch = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* BtnSearch = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnPrint = nullptr;
    TStringGrid* GridHelp = nullptr;
    QPushButton* BtnHelp = nullptr;
    QLabel* LblHelp4 = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void AddTable(const QString& table, const QString& prefix);
    void AddRow(const QStringList& cells);
};
