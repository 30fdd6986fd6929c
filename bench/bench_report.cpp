// Times the report layer on a 1,000-row list: preparing the shipped
// installation list by customer (about 25 landscape pages) and writing its PDF,
// plus the prepared-report file and the workbook for comparison.
// Run: build/benchbin/bench_report [template] (offscreen is fine).
#include "BenchSupport.h"

#include "platform/ReportExport.h"
#include "platform/ReportPrepare.h"
#include "platform/ReportTemplate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using TBench::Report;

int main(int argc, char* argv[])
{
    TBenchEnvironment environment(false);
    QApplication app(argc, argv);
    // The default template is found relative to the program's own folder, not the working
    // directory, so the bench can be started from anywhere. applicationDirPath needs the
    // application object created above.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir(QCoreApplication::applicationDirPath())
                                        .filePath(QStringLiteral("../bin/Report/Client_Eq.fr3"));
    TReportTemplate tpl;
    QString error;
    if (!tpl.LoadFromFile(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    constexpr int Rows = 1000;
    TTableDataSet rows(QStringLiteral("DSQryReport"));
    rows.fields = {"CUSTOMERNAME", "ENAME", "DESCRIPTION", "SERIALNO", "CLIENTSN", "INSTALLDATE",
                   "ADDRESS", "PHONE", "SETUPLC", "VENDOR", "INSTALLTYPE"};
    // Values stand in the order of the field list above, eleven of each. Ten consecutive rows
    // share a customer, so 1,000 rows give 100 customers already in sequence; install dates run
    // from 2024-01-01 to 2024-12-30 and then start again.
    for (int i = 0; i < Rows; ++i)
        rows.rows << QVariantList{QStringLiteral("거래처 %1").arg(i / 10 + 1), QStringLiteral("복합기 %1").arg(i % 7),
                                  QStringLiteral("A4 컬러 레이저"), QStringLiteral("SN-%1").arg(100000 + i),
                                  QStringLiteral("C%1").arg(i), QDate(2024, 1, 1).addDays(i % 365),
                                  QStringLiteral("서울시 강남구 테헤란로 %1").arg(i), QStringLiteral("02-555-%1").arg(1000 + i),
                                  QStringLiteral("3층 사무실"), QStringLiteral("한빛"), QStringLiteral("T")};

    // The engine is given the addresses of the template and the data set, so both are declared
    // before it and outlive it. Loading the template and filling the rows lie outside the timing.
    TReportEngine engine(&tpl);
    engine.AddDataSet(&rows);
    TPreparedReport report;
    QElapsedTimer t;
    t.start();
    if (!engine.Prepare(&report, false, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Report("prepare 1,000 rows", t, QStringLiteral("%1 pages").arg(report.PageCount()));

    // The folder and the files written to it are deleted when main returns, on the error paths
    // too.
    QTemporaryDir dir;
    t.restart();
    if (!TReportExport::ToPdf(report, dir.filePath("list.pdf"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Report("write PDF", t, QStringLiteral("%1 KB").arg(QFileInfo(dir.filePath("list.pdf")).size() / 1024));

    // Restarting after each report line keeps the printing and the file size lookup out of the
    // next figure.
    t.restart();
    if (!report.SaveToFile(dir.filePath("list.fp3"), &error)) return 1;
    Report("save prepared report (.fp3)", t);
    t.restart();
    // The file is read into a second report, so the workbook below is still made from the one the
    // engine prepared, as the PDF was.
    TPreparedReport back;
    if (!back.LoadFromFile(dir.filePath("list.fp3"), &error)) return 1;
    Report("open prepared report (.fp3)", t);
    t.restart();
    if (!TReportExport::ToXlsx(report, dir.filePath("list.xlsx"), &error)) return 1;
    Report("write workbook (.xlsx)", t);
    return 0;
}
