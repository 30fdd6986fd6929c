#pragma once

#include <QString>

class QAction;
class QObject;
class QSqlQuery;
class TStringGrid;

// Backup, restore, optimisation, search in grids, grid print and export.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
//
// The three data-management actions of the main window's menu live here; the
// main window binds its menu items to them once they are created.
class TDMData
{
public:
    // "Backup", "Restore", "Optimization"; made by CreateDataActions.
    QAction* ActionBackup = nullptr;
    QAction* ActionRestore = nullptr;
    QAction* ActionOptimization = nullptr;

    // Makes the three actions (owned by owner, normally the data module), each
    // running ActionDataMangerExecute. Does nothing when they exist.
    void CreateDataActions(QObject* owner);

    // One handler for the three actions: backup and restore need the backup
    // right (bit 1 of rights cell 7); so does the optimisation, which deletes
    // rows. Every outcome is told to the user.
    void ActionDataMangerExecute(QAction* Sender);

    // The optimisation in one transaction: charges of installations (102) and
    // maintenance records (103) whose document is gone, then payments whose
    // charge is gone, customers and items with an empty code. False with the
    // database's text in error; nothing is deleted then.
    bool DataOptimize(QString* error = nullptr);

    // The same as the routines of TMy of these names; the grid print here
    // hides the tab of the page not chosen.
    void ReportPrint(TStringGrid* srcGrid, const QString& srcHeader, const QString& srcFooter,
                     const QString& srcTitle, bool UserMode);
    bool ReportSendToExcel(TStringGrid* sGrid, int s_Row, int e_Row, int s_Col, int e_Col, bool OnlyString,
                           const QString& FileName, bool isSaveAs);
    bool FBQueryToExcel(QSqlQuery& Qry, const QString& FileName, bool isSaveAs);
    bool SearchToGrid(TStringGrid* objGrid, const QString& SearchStr, bool noMsg);

private:
    void RunOptimization();
    void RunBackup();
    void RunRestore();
};
