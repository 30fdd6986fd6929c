#pragma once

#include "core/db/Database.h"
#include "core/db/Money.h"
#include "core/db/ParallelRead.h"
#include "reports/StatisticsData.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// What the A/S history search lists: every repair record that occurred in the
// period, with its installation, customer and item, under the filters. It
// reads them from the table kept of them (KEPT$HISTORY, alias H), which
// holds each repair with its installation's columns and names.
struct TAnalysisRequest : TServiceFilter
{
    // The installation status names by number, for a text filter on the status column.
    QStringList statusNames;
    // The list's sort as the header marks give it: a column name, with " DESC"
    // when descending; empty for the newest records first.
    QString sortText;
};

// One column of the list: its name, what it selects, and whether the text filters look into it.
struct TAnalysisColumn
{
    QString alias;
    QString expr;
    bool searchable = false;
    // The record's table the column copies when it is not the repair's own
    // (I installation, C customer, E item; S the status, by its names), and
    // its column there, for finding that table's keys first.
    QChar table;
    QString source;
};

// The count, the amount total and the hour total of a list.
struct TAnalysisTotals
{
    int count = 0;
    TMoney amount;
    double hours = 0;
};

class TAnalysisData
{
public:
    // The list's columns in their order. CURSTATUS is the installation status
    // number, shown as its name once it is read.
    static const std::vector<TAnalysisColumn>& Columns();
    // The ORDER BY text for a sort from the header marks; false (and the
    // newest-first order) when the column named is not one of the list's own.
    static bool OrderBy(const QString& sortText, QString* orderBy);
    static QString Statement(const TAnalysisRequest& r, TParams* params);
    // A text filter over columns of one joined table (installation, customer
    // or item) finds that table's matching keys first, so that the list
    // reaches its rows by index; more than a few thousand keys, or columns of
    // several tables, leave the filter to be tested on every row.
    static bool ResolveKeys(TDatabase& db, TAnalysisRequest* r, QString* error);
    static constexpr int MaxLookupKeys = 1500;
    // The runs of days a list in the newest-first order is read in at once
    // (at most `most`, one a day at most), the newest first: one after another
    // their rows keep the list's order. One run for an empty period.
    static std::vector<std::pair<QDate, QDate>> Parts(const TAnalysisRequest& r, int most);
    // Reads the list whole. A list in its own order whose rows the filters
    // test one by one is read in parts of its period at the same time.
    static bool Open(TDatabase& db, const TAnalysisRequest& r, TReadRows* rows, QString* error);
    // Walks a list from its start: count, sum of PRICE, sum of WORKINGTIME.
    static TAnalysisTotals Totals(TReadRows& rows);
    // The filter condition of one text filter (empty when it holds no word).
    static QString TextCondition(const TTextFilter& f, const QStringList& statusNames, const QString& prefix,
                                 TParams* params);
};
