#pragma once

// What the benchmark programs share: the process set-up before the
// application object, the program's own start in a temporary program folder
// (settings file, main database made or copied and brought up to the schema),
// the TOV_BENCH_DB / TOV_BENCH_KEEP / TOV_BENCH_REPEAT settings, medians and
// the printed rows.

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

class TWorkSeed;

namespace TBench {
// Milliseconds since the timer started.
double Ms(const QElapsedTimer& t);
// A prefix and a number padded with zeros to width: Code("C", 7, 6) is "C000007".
QString Code(const char* prefix, int n, int width);
// The middle of the times (of an even count, the upper of the two in the middle).
double Median(std::vector<double> times);
// The median of runs timed runs of step.
double MedianOf(int runs, const std::function<void()>& step);
// How often each step runs: TOV_BENCH_REPEAT, else fallback; at least once.
int Repeats(int fallback = 5);
// TOV_BENCH_DB=file: a database seeded before, copied instead of seeding again
// (empty: seed a new one).
QString SeededCopy();
// TOV_BENCH_KEEP=file: keeps a copy of the seeded database file.
void KeepSeeded(const QString& file);
// One printed row: indent, what padded to width, the time in ms, then extra.
void Row(int width, const QString& what, double ms, const QString& extra = QString(), const char* indent = "  ");
// The row of a step timed since t started: what padded to 34, no indent.
void Report(const char* what, const QElapsedTimer& t, const QString& extra = QString());
// Prints "<what> failed: <error>" to stderr; returns false.
bool Failed(const char* what, const QString& error);

// The installed base the list benchmarks seed (within the seed's transaction):
// customers a tenth of the installations (at least 10), 200 equipment models
// in five categories, installations mostly in operation, some under repair, a
// few ended. Codes: customers C000001.., models E0001.., installations
// I0000001.. with serial numbers SN0000001...
struct TInstalledBase
{
    static constexpr int items = 200;
    int installs = 0;
    bool vendors = false;    // every twentieth customer a maintenance vendor
    int installDays = 1000;  // installation dates spread over so many days from 2021-01-01
    // Repair records written in the order of their dates, as a working
    // database gets them; otherwise each record's date is 37 days on from the
    // last one's (modulo three years), so that a period's records lie spread
    // over the whole table.
    bool repairsInDateOrder = false;
    int Customers() const { return std::max(10, installs / 10); }
};
bool SeedInstalledBase(TWorkSeed& seed, const TInstalledBase& base);
// Three maintenance records an installation (M0000001..) over 2021..2023,
// mostly finished repairs, every third with an A/S request; onRequest runs
// after each request is written (false stops the seeding).
using TOnRequest = std::function<bool(int record, int install, int receptNo, const QDate& occur)>;
bool SeedMaintenance(TWorkSeed& seed, const TInstalledBase& base, const TOnRequest& onRequest = {});
}

// Made first in main, before the application object: offscreen unless
// QT_QPA_PLATFORM says otherwise and, for the programs on an embedded
// database, its lock files in a folder of this run unless FIREBIRD_LOCK says
// otherwise.
class TBenchEnvironment
{
public:
    explicit TBenchEnvironment(bool database = true);

private:
    QTemporaryDir m_locks;
};

// The program's globals as it makes them at its start, in a temporary program
// folder with the language file. The globals are deleted with it.
class TBenchProgram
{
public:
    TBenchProgram();
    ~TBenchProgram();
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    // The settings file made when missing and opened; then the main
    // database's place (data/ in the program folder) and user.
    bool Start(QString* error);
    // The main database: a copy of seeded when given, else a new empty file
    // when create (else the file already there); connected, brought up to
    // the schema as every start does, and connected again.
    bool OpenMainDatabase(const QString& seeded, bool create, QString* error);
    // The first language's texts, the shared messages, and the status lists when asked.
    void LoadTexts(bool statusLists);

    QString Home() const { return m_home.path(); }
    QString MainFile() const { return m_file; }

private:
    QTemporaryDir m_home;
    QString m_file;
};
