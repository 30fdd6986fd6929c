// Times the import window on large files: a CSV file of customers (default
// 100,000 rows) and an .xlsx workbook of receipts with one serial number a
// row (default 20,000 rows, five units a receipt), reading (file into the
// grid, titles mapped) and saving (one transaction) timed apart.
// Run: build/benchbin/bench_import [customers receipt-rows]
#include "BenchSupport.h"

#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "masterdata/UnitImportData.h"
#include "platform/SheetReader.h"
#include "platform/StringGrid.h"
#include "tests/support/WorkSeed.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

using TBench::Code;
using TBench::Ms;

long PeakMb()
{
    // On Linux ru_maxrss is counted in kilobytes, so dividing by 1024 gives megabytes. It is the
    // high-water mark of the whole process and does not fall when memory is freed: a figure
    // printed late also covers the steps before it.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void Report(const char* what, double ms, int rows)
{
    // Milliseconds become seconds before the division: 100,000 rows in 2,000 ms print as 50,000
    // rows/s.
    std::printf("  %-34s %9.1f ms  %9.0f rows/s  peak memory %ld MB\n", what, ms, rows / (ms / 1000.0), PeakMb());
    std::fflush(stdout);
}

// The generated files carry the form's own display titles in their heading row, because the import
// maps columns by title. A field the form does not list keeps its field name as heading.
QString Label(const TFormImportData& form, const QString& field)
{
    for (const TColFields& f : form.Fields())
        if (f.sFields == field) return f.sDisplay;
    return field;
}

bool WriteCustomers(const QString& path, const TFormImportData& form, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out;
    out += (QStringList{Label(form, "CODE"), Label(form, "NAME"), Label(form, "PHONE"), Label(form, "ADDRESS"),
                        Label(form, "BUSINESSNO")}
                .join(QLatin1Char(','))
            + QLatin1Char('\n'))
               .toUtf8();
    // Row 1 gets phone 02-1000001 and business number 1000000001. The address holds a comma, so it
    // is quoted to stay one CSV field; the reader therefore has quoted fields to handle in each
    // row.
    for (int i = 1; i <= rows; ++i) {
        out += QStringLiteral("%1,%2,02-%3,\"서울시 강남구 %4, 101호\",%5\n")
                   .arg(Code("K", i, 6), QStringLiteral("고객사 %1").arg(i), QString::number(1000000 + i),
                        QString::number(i % 500), QString::number(1000000000LL + i))
                   .toUtf8();
        // Text is written out once it passes 1 MiB, so the generator's buffer stays small and adds
        // little to the peak memory reported later.
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    // Writes the heading and rows still in the buffer since the last flush; a small file is
    // written entirely here.
    f.write(out);
    return true;
}

bool WriteReceipts(const QString& path, const TFormImportData& form, int rows)
{
    lxw_workbook_options options{};
    // In constant-memory mode the library keeps only the current row and sends finished ones to
    // disk. Cells must therefore be written in row order, as the loop below does; a row already
    // left cannot be filled in later.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Receipts");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const QStringList fields{"CODE", "CUSTOMERCODE", "ITEMCODE", "SERIALNO", "DDAY", "PRICE", "REMARK"};
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), Label(form, fields.at(c)).toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        // Five rows share a receipt: rows 1 to 5 give receipt 1, row 6 gives receipt 2. Customer,
        // item and date are derived from the receipt number, so they agree within a receipt, while
        // the serial number comes from the row and stays unique.
        const int receipt = (r - 1) / 5 + 1;
        worksheet_write_string(ws, lxw_row_t(r), 0, Code("WB", receipt, 6).toUtf8().constData(), nullptr);
        // The remainder keeps customers in 1..50 and, on the next line, items in 1..200, the
        // ranges SeedReceiptParties stores. Change them together, or receipts will name codes that
        // were not seeded.
        worksheet_write_string(ws, lxw_row_t(r), 1, Code("V", 1 + receipt % 50, 3).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 2, Code("E", 1 + receipt % 200, 4).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 3, Code("BS", r, 7).toUtf8().constData(), nullptr);
        // Days stay within 1..28, so the date is valid in every month. Receipt 12 gives month 1,
        // day 13.
        lxw_datetime day = {2024, 1 + receipt % 12, 1 + receipt % 28, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 4, &day, date);
        worksheet_write_number(ws, lxw_row_t(r), 5, 1000 + r % 97, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 6, "imported", nullptr);
    }
    // Closing is what assembles the .xlsx file and frees the workbook, so its result decides
    // whether the file was written.
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool SeedReceiptParties(TDatabase& db, QString* error)
{
    TWorkSeed s(db);
    if (!s.Begin()) return TDatabase::Fail(error, s.Error());
    bool ok = true;
    // The flag is part of both loop conditions, so the first failed insert stops the seeding and
    // its error is the one reported.
    for (int i = 1; i <= 50 && ok; ++i) ok = s.Customer(Code("V", i, 3), QStringLiteral("Vendor %1").arg(i), {}, 101);
    for (int i = 1; i <= 200 && ok; ++i) ok = s.Item(Code("E", i, 4), QStringLiteral("Model %1").arg(i), "Cat");
    if (!ok) return TDatabase::Fail(error, s.Error());
    return s.Commit() || TDatabase::Fail(error, s.Error());
}

bool Run(int customers, int receiptRows)
{
    TBenchProgram program;
    QString error;
    bool ok = program.Start(&error) && program.OpenMainDatabase(QString(), true, &error);
    program.LoadTexts(false);
    ok = ok && SeedReceiptParties(DM->DBERP, &error);
    if (!ok) return TBench::Failed("set-up", error);
    const QDir home(program.Home());

    QElapsedTimer t;
    {
        // The form lives only in this block, so its grid is destroyed before the receipts are
        // imported. It is prepared before the file is written because the headings are taken from
        // its fields.
        TFormImportData form;
        if (!form.PrepareImportExcel({"CUSTOMER"}, "COMPTYPE", "102", {"CODE", "NAME"}, {"COMPTYPE", "STATUS", "WRITER"},
                                     QString()))
            return false;
        const QString csv = home.filePath(QStringLiteral("customers.csv"));
        if (!WriteCustomers(csv, form, customers)) return false;
        std::printf("%d customers from CSV (%.1f MB)\n", customers, QFileInfo(csv).size() / 1048576.0);
        // The clock starts after the file has been generated, so writing the test data is not part
        // of a figure.
        t.start();
        auto reader = TSheetReader::Open(csv, TSheetReader::TKind::Csv, 1, &error);
        Report("reader alone", Ms(t), customers);
        // The reader is released before the form opens the same file, so the two do not hold it at
        // once.
        reader.reset();
        form.ChkopenCSVFile->setChecked(true);
        t.restart();
        if (!form.OpenFile(csv)) return false;
        Report("read into the grid, titles mapped", Ms(t), customers);
        t.restart();
        if (!form.ImportData()) return false;
        Report("saved (one transaction)", Ms(t), customers);
    }
    // Only codes starting with K are counted, which leaves out the vendors seeded under V.
    const int stored = TDatabase::Int(DM->DBERP.Scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER WHERE CODE STARTING 'K'")));
    std::printf("  customers stored: %d\n", stored);
    {
        TFormImportData form;
        if (!form.PrepareWarehouseImport({"WAREHOUSE", "SERIALINFO"}, {"CODE", "SERIALNO", "CUSTOMERCODE", "ITEMCODE"},
                                         {"WRDATE", "WRITER", "MEMO"}, QString()))
            return false;
        const QString xlsx = home.filePath(QStringLiteral("receipts.xlsx"));
        if (!WriteReceipts(xlsx, form, receiptRows)) return false;
        // Adding 4 before dividing rounds up: 20,000 rows make 4,000 receipts, 20,001 make 4,001.
        std::printf("%d receipt rows with serial numbers from .xlsx (%d receipts, %.1f MB)\n", receiptRows,
                    (receiptRows + 4) / 5, QFileInfo(xlsx).size() / 1048576.0);
        t.restart();
        if (!form.OpenFile(xlsx)) return false;
        Report("read into the grid, titles mapped", Ms(t), receiptRows);
        t.restart();
        if (!form.ImportData()) return false;
        Report("saved (one transaction)", Ms(t), receiptRows);
    }
    std::printf("  receipts stored: %d, serial numbers: %d, charges: %d\n",
                TDatabase::Int(DM->DBERP.Scalar(QStringLiteral("SELECT COUNT(*) FROM WAREHOUSE"))),
                TDatabase::Int(DM->DBERP.Scalar(QStringLiteral("SELECT COUNT(*) FROM SERIALJOIN"))),
                TDatabase::Int(DM->DBERP.Scalar(QStringLiteral("SELECT COUNT(*) FROM ACCOUNT"))));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    TBenchEnvironment environment;
    QApplication app(argc, argv);
    const int customers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int receipts = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20000;
    return Run(customers, receipts) ? 0 : 1;
}
