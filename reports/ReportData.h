#pragma once

#include "core/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

class TTableDataSet;

// The lists the report chooser prints and the equipment history card: their
// statements and the rows they read. No window here.
namespace TReportData {

enum class TKind { InstallInf, Maintenance };
enum class TView { Client, Equipment, JobType };

// The chooser's choices. An empty text is a filter set to "All".
struct TFilter
{
    TKind kind = TKind::InstallInf;
    TView view = TView::Client;
    QDate startDay, endDay;
    QString userName, coName, eName, eType, jobType;
    // Status numbers of the ticked boxes, in the boxes' order.
    QList<int> statuses;
};

struct TStatement
{
    QString templateName; // file in the program's Report folder
    QString sql;
    TParams params;
};

// The template and the statement of a kind and view with its conditions.
TStatement Build(const TFilter& filter);
// Runs a statement on the main connection into rows (data set "DSQryReport");
// the query is gone afterwards.
bool Run(const TStatement& statement, TTableDataSet* rows, QString* error);
// The equipment history card of one installation: one row per maintenance
// record (or one row without maintenance data).
TStatement HistoryCard(const QString& installCode);
// Distinct persons in charge of installations or of A/S work.
bool PersonNames(TKind kind, QStringList* names, QString* error);

// The template folder: "Report" in the program folder.
QString ReportFolder();
}
