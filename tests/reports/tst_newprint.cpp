// The report print window: the values of a document, its lines, merging, the
// 2-in-1 passes, outputs, saved reports, remarks and issue marks, and the
// window driven once.
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/ReportExport.h"
#include "platform/ReportPreview.h"
#include "platform/StringGrid.h"
#include "reports/NewPrintData.h"
#include "reports/ReportServices.h"
#include "reports/ReportShow.h"
#include "reports/UnitNaming4Rpt.h"
#include "reports/UnitNewPrint.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"
#include "support/WorkSeed.h"
#include "work/UnitMain.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <thread>

using namespace TNewPrintData;

namespace {

// Tests report printing at two levels against a freshly seeded database. The data functions are
// called directly and their values, lines and page counts compared with figures worked out from
// the seeded rows; the print window is then driven through its widgets and its prepared pages and
// output files are read back. init() builds the environment, settings, template copies and seed
// for each test, and repair tests add their own rows. Dialogs for file names, texts and mail are
// replaced by static hooks, which cleanup() clears, while a message recorder shows whether the
// window complained.
QString ValueOf(const TValues& values, const QString& name)
{
    QString v;
    bool found = false;
    for (const auto& p : values)
        if (p.first == name) {
            // The loop runs on after a match, so with a repeated name the last value wins.
            v = p.second;
            found = true;
        }
    // A missing name gives a marker rather than an empty string, so an expectation such as
    // "ENDDATE=" passes only when the name exists with an empty value.
    return found ? v : QStringLiteral("<none>");
}

// Joins the pages in order into one list, so contains() looks for a whole text anywhere in the
// report and count() adds up its occurrences over the pages.
QStringList AllTexts(const TPreparedReport& r)
{
    QStringList t;
    for (int p = 0; p < r.PageCount(); ++p) t << r.PageTexts(p);
    return t;
}

// A blocking SMTP listener on its own thread (the report is sent from the window's thread).
class TSmtpThread
{
public:
    // Returns only once the thread is listening, so Port() is valid straight after construction.
    // The local flag can be captured by reference because the constructor waits for its one write.
    TSmtpThread()
    {
        std::atomic<bool> ready{false};
        m_thread = std::thread([this, &ready] {
            QTcpServer server;
            // Port 0 lets the system choose a free port, so the test does not depend on a fixed
            // one.
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            ready = true;
            // Gives up after 15 seconds without a client, which lets the join in the destructor
            // finish even if no mail is sent.
            if (!server.waitForNewConnection(15000)) return;
            QTcpSocket* s = server.nextPendingConnection();
            s->write("220 fake ESMTP\r\n");
            s->waitForBytesWritten(1000);
            QByteArray buf;
            bool inData = false;
            // Ends when the client disconnects or stays silent for 10 seconds.
            while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(10000)) {
                buf += s->readAll();
                int end;
                // One read may bring several lines or part of one. Complete lines are taken off
                // the front, and an unfinished rest stays in buf until more bytes arrive.
                while ((end = buf.indexOf("\r\n")) >= 0) {
                    const QByteArray line = buf.left(end);
                    buf.remove(0, end + 2);
                    if (inData) {
                        // A line with a lone dot ends the message in SMTP. For "Hi", then ".",
                        // data receives "Hi" with its line break, and the dot is answered with 250
                        // instead of being stored.
                        if (line == ".") {
                            inData = false;
                            s->write("250 queued\r\n");
                        } else {
                            data += line + "\r\n";
                        }
                        // Message lines must not reach the command checks below: a body line
                        // starting with QUIT would otherwise end the session.
                        continue;
                    }
                    // The upper-case copy is for matching alone; the line is recorded as sent, so
                    // addresses keep their case.
                    const QByteArray up = line.toUpper();
                    commands << QString::fromLatin1(line);
                    // A two-line reply: "250-" announces a further line and "250 " is the last. No
                    // extensions are listed, so the client is offered neither encryption nor
                    // login.
                    if (up.startsWith("EHLO")) s->write("250-fake\r\n250 OK\r\n");
                    else if (up.startsWith("DATA")) {
                        // From here on lines belong to the message until the lone dot.
                        inData = true;
                        s->write("354 go ahead\r\n");
                    } else if (up.startsWith("QUIT")) {
                        s->write("221 bye\r\n");
                        // The goodbye is pushed out before the connection is closed, and returning
                        // then ends the thread.
                        s->waitForBytesWritten(1000);
                        s->disconnectFromHost();
                        return;
                    } else s->write("250 ok\r\n");
                    s->waitForBytesWritten(1000);
                }
            }
        });
        while (!ready) QThread::msleep(5);
    }
    // A std::thread still joinable when destroyed terminates the program. Joining here also keeps
    // the members alive until the thread has stopped using them, at the cost of waiting for the
    // session or its timeout to end.
    ~TSmtpThread() { m_thread.join(); }
    quint16 Port() const { return m_port; }
    // The lines received outside the message body, such as the RCPT lines naming the receivers;
    // filled by the server thread.
    QStringList commands;
    QByteArray data;

private:
    std::thread m_thread;
    // Atomic because the server thread sets it and the window's thread reads it.
    std::atomic<quint16> m_port{0};
};

} // namespace

class TstNewPrint : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    // Collects the messages shown during a test. It is created after the seeding and must go
    // before the environment.
    std::unique_ptr<TMessageRecorder> m_messages;
    // The report folder inside the test's own current directory, holding copies of the templates.
    QString m_reports;

    // Logs the database error and returns false, so a chain of calls joined with && stops at the
    // first failing statement and the log names its cause.
    bool Exec(const QString& sql, const TParams& p = {})
    {
        QString e;
        const bool ok = DM->DBERP.Exec(sql, p, &e);
        if (!ok) qWarning() << e;
        return ok;
    }
    // Names the values by position: the first is bound as :P0, the second as :P1. The order of the
    // list must therefore match the numbers in the SQL.
    static TParams P(const QVariantList& values)
    {
        TParams p;
        for (int i = 0; i < values.size(); ++i) p.emplace_back(QStringLiteral(":P%1").arg(i), values.at(i));
        return p;
    }
    // Adds one detail line to a sales or purchase document; the two tables differ in the name of
    // the column holding the document code. Price and tax are per unit, while each line gets
    // volume 2 and weight 3. With a base reference the statement grows by the BASETYPE column and
    // :P7.
    bool Line(int key, const char* table, const char* keyCol, const QString& doc, int line, const QString& item,
              double qty, const char* price, const char* tax, const QString& base = QString())
    {
        // The markers %1 to %4 are filled by one arg() call, so text put in for one marker is not
        // searched for the others.
        return Exec(QStringLiteral("INSERT INTO %1 (UNIT, IINDEX, %2, LINENO, ITEMCODE, QTY, PRICE, TAX, VOLUME, WEIGHT%3) "
                                   "VALUES ('EA', :P0, :P1, :P2, :P3, :P4, :P5, :P6, 2, 3%4)")
                        .arg(QLatin1String(table), QLatin1String(keyCol),
                             base.isEmpty() ? QString() : QStringLiteral(", BASETYPE"),
                             base.isEmpty() ? QString() : QStringLiteral(", :P7")),
                    P({key, doc, line, item, qty, QLatin1String(price), QLatin1String(tax), base}));
    }

    void Seed()
    {
        bool ok = Exec("UPDATE CUSTOMER SET NAME = 'Our Co', PHONE = '02-111' WHERE CODE = '0'")
                  && Exec("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, ADDRESS, STATUS, WRITER) VALUES ('C1', 102, "
                          "'[NAME]', 'Seoul', 1, 'seed')")
                  && Exec("INSERT INTO CUSTOMER (CODE, COMPTYPE, NAME, STATUS, WRITER) VALUES ('C2', 102, 'Beta', 1, 'seed')")
                  && Exec("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME, MOBILE) VALUES (1, '0', 'Kim', '010-1')")
                  && Exec("INSERT INTO CUSTOMERSTAFF (IINDEX, CUSTOMERCODE, NAME, MOBILE) VALUES (2, 'C1', 'Lee', '010-2')")
                  && Exec("INSERT INTO ITEM (CODE, CATEGORY, TYPE, NAME, DESCRIPTION, BARCODE, UNIT, STATUS) VALUES "
                          "('IT1', 'A', 0, 'Toner', 'Black', '880001', 'EA', 1)")
                  && Exec("INSERT INTO ITEM (CODE, CATEGORY, TYPE, NAME, DESCRIPTION, UNIT, STATUS) VALUES "
                          "('IT2', 'A', 0, 'Drum', 'Unit', 'EA', 1)")
                  && Exec("INSERT INTO ITEM (CODE, CATEGORY, TYPE, NAME, DESCRIPTION, UNIT, STATUS) VALUES "
                          "('IT3', 'B', 0, 'Screw', 'M3', 'EA', 1)")
                  && Exec("INSERT INTO STOCKBYBOM (IINDEX, TRANSTYPE, TRANSCODE, TRANSINDEX, LINENO, ITEMCODE, QTY, UNIT) "
                          "VALUES (1, 1, 'SL-1', 1, 1, 'IT3', 8, 'EA')")
                  && Exec("INSERT INTO PROJECT (CODE, NAME, WRITER) VALUES ('PJ1', 'Alpha project', 'seed')")
                  && Exec("INSERT INTO SALES (TAXNAME, WRITER, CODE, DDAY, CUSTOMERCODE, STAFFNAME, STATUS, PROJECTCODE, KEYWORD) VALUES "
                          "('VAT', 'seed', 'SL-1', '2026-03-05', 'C1', 'Kim', 1, 'PJ1', 'kw')")
                  // A document whose project row is missing: its lines still print.
                  && Exec("INSERT INTO SALES (TAXNAME, WRITER, CODE, DDAY, CUSTOMERCODE, STAFFNAME, STATUS, PROJECTCODE) VALUES "
                          "('VAT', 'seed', 'SL-2', '2026-03-06', 'C1', 'Kim', 7, 'GONE')")
                  && Exec("INSERT INTO SALES (TAXNAME, WRITER, CODE, DDAY, CUSTOMERCODE, STATUS) VALUES ('VAT', 'seed', 'SL-3', '2026-03-07', 'C2', 0)")
                  && Exec("INSERT INTO SODETAIL (UNIT, IINDEX, SOCODE, LINENO, ITEMCODE, QTY) VALUES ('EA', 15, 'SO-2001', 1, 'IT1', 1)")
                  && Exec("INSERT INTO PURCHASE (TAXNAME, WRITER, CODE, DDAY, CUSTOMERCODE, CUSTOMERSTAFF, STATUS) VALUES "
                          "('VAT', 'seed', 'PC-1', '2026-02-01', 'C2', 'Park', 2)");
        QVERIFY(ok);
        // SL-1: the same toner twice at different prices and one drum.
        ok = Line(1, "SALESDETAIL", "SALESCODE", "SL-1", 1, "IT1", 2, "100", "10", "SO_15")
             && Line(2, "SALESDETAIL", "SALESCODE", "SL-1", 2, "IT2", 1, "500", "50")
             && Line(3, "SALESDETAIL", "SALESCODE", "SL-1", 3, "IT1", 3, "200", "20");
        // Twenty-three lines do not divide evenly by ten, so a ten-line form needs pages of 10, 10
        // and 3. The keys 101 to 123 stay clear of the keys 1 to 3 used for SL-1.
        for (int i = 1; i <= 23 && ok; ++i) ok = Line(100 + i, "SALESDETAIL", "SALESCODE", "SL-2", i, "IT2", 1, "10", "1");
        ok = ok && Line(1, "PURCHASEDETAIL", "PURCHASECODE", "PC-1", 1, "IT1", 4, "50", "5");
        // Charges and payments: SL-1's charge paid in won and in dollars, and an older open charge.
        ok = ok && Exec("INSERT INTO EXCHANGERATE (IINDEX, CURRENCYNAME1, EXCHANGEAMOUNT1, CURRENCYNAME2, EXCHANGEAMOUNT2) "
                        "VALUES (1, 'USD', 1, 'KRW', 1300)")
             && Exec("INSERT INTO ACCOUNT (TAXNAME, IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, CURRENCY, CLOSING) "
                     "VALUES ('VAT', 1, 1, 'SL-1', 'C1', 100000, 10000, 'KRW', 1)")
             && Exec("INSERT INTO ACCOUNT (TAXNAME, IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, CURRENCY, CLOSING) "
                     "VALUES ('VAT', 2, 1, 'SL-9', 'C1', 50000, 5000, 'KRW', 1)")
             && Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, CURRENCY) VALUES (1, 1, 5000, 500, 'KRW')")
             && Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, CURRENCY) VALUES (2, 1, 10, 1, 'USD')");
        QVERIFY(ok);
    }

    // Repairs of C1's copier (installation IN1): MT-1 finished, with two parts, a
    // charge of 100,000 + 10,000 and a partial payment of 30,000 + 3,000; MT-2 under
    // repair without parts, charged 20,000 + 2,000, nothing paid; MT-3 settled.
    void SeedRepairs()
    {
        // The memo is stored as rich text; the tests expect its plain words, "Fuser worn", as the
        // printed value.
        const QByteArray memo = "{\\rtf1\\ansi Fuser worn\\par}";
        TWorkSeed w(DM->DBERP);
        QVERIFY2(w.Begin(), qPrintable(w.Error()));
        // MT-2 gets an empty second date because it is not finished, which makes its first date
        // the document date in the tests.
        bool ok = w.Item("EQ1", "Copier", "CatA") && w.Install("IN1", "C1", "EQ1", 1, "SN-77")
                  && w.Maintenance("MT-1", "IN1", 2, QDate(2026, 3, 1), QDate(2026, 3, 4), "Repair", "Kim", -1, "E1", memo)
                  && w.Maintenance("MT-2", "IN1", 0, QDate(2026, 3, 10), QDate(), "Check")
                  && w.Maintenance("MT-3", "IN1", 2, QDate(2026, 2, 1), QDate(2026, 2, 2), "Check");
        QVERIFY2(ok, qPrintable(w.Error()));
        // Committed before the updates below, which rely on the rows written here.
        QVERIFY2(w.Commit(), qPrintable(w.Error()));
        // Adds what the seeding helper was not given: worker, job title, price, parts, charges and
        // payments. The two parts, 2 and 5 pieces, give the quantity 7 expected for MT-1. MT-3 is
        // paid in full and its charge has CLOSING 0, so it must not count among the open
        // receivables.
        ok = Exec("UPDATE MAINTENANCE SET WORKERNAME = 'Kim', JOBTITLE = 'Fuser replaced', PRICE = 100000, TAX = 10000 "
                  "WHERE CODE = 'MT-1'")
             && Exec("UPDATE INSTALLINF SET SETUPLC = 'Lobby' WHERE CODE = 'IN1'")
             && Exec("INSERT INTO MTUSESMODULE (IINDEX, MTCODE, ITEMCODE, QTY) VALUES (1, 'MT-1', 'IT1', 2)")
             && Exec("INSERT INTO MTUSESMODULE (IINDEX, MTCODE, ITEMCODE, QTY) VALUES (2, 'MT-1', 'IT3', 5)")
             && Exec("INSERT INTO ACCOUNT (TAXNAME, IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, CURRENCY, CLOSING) "
                     "VALUES ('', 10, 103, 'MT-1', 'C1', 100000, 10000, 'KRW', 1)")
             && Exec("INSERT INTO ACCOUNT (TAXNAME, IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, CURRENCY, CLOSING) "
                     "VALUES ('', 11, 103, 'MT-2', 'C1', 20000, 2000, 'KRW', 1)")
             && Exec("INSERT INTO ACCOUNT (TAXNAME, IINDEX, PSTYPE, SOURCECODE, CUSTOMERCODE, PRICE, TAX, CURRENCY, CLOSING) "
                     "VALUES ('', 12, 103, 'MT-3', 'C1', 5000, 500, 'KRW', 0)")
             && Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, CURRENCY) VALUES (10, 10, 30000, 3000, 'KRW')")
             && Exec("INSERT INTO DEPOSIT (IINDEX, ACCIINDEX, DEPOSIT, TAX, CURRENCY) VALUES (11, 12, 5000, 500, 'KRW')");
        QVERIFY(ok);
    }

    // The print window over codes of print type, shown as a person sees it.
    static bool ShowPrints(TFormNewPrint& form, int type, const QStringList& codes)
    {
        // A refused print list ends here, before the window is shown.
        if (!form.SetPrints(type, codes)) return false;
        form.show();
        // Waits until the window is really on screen, since the tests go on to click in it.
        return QTest::qWaitForWindowExposed(&form);
    }

    // A template of the reports folder chosen with the window's open button.
    void OpenTemplate(TFormNewPrint& form, const char* file)
    {
        // Takes the place of the file dialog, which would otherwise block the test waiting for a
        // person.
        TFormNewPrint::AskOpenFile = [this, file](QWidget*, const QString&, const QString&) {
            return QDir(m_reports).filePath(QLatin1String(file));
        };
        form.BtnOpenFile->click();
        // Removed at once, so a later click on the open button cannot pick up this answer.
        TFormNewPrint::AskOpenFile = nullptr;
    }

    // The shown report sent as PDF to a local mail server for to; the window
    // closes, and the server got the PDF with no message shown on the way.
    void MailAsPdf(TFormNewPrint& form, const QString& to)
    {
        // Created before the hook because the hook needs its port; its destructor waits for the
        // mail session to end when this method returns.
        TSmtpThread smtp;
        // Stands in for the mail dialog: fills in the local server, sender and receiver and
        // returns true to go ahead.
        TReportPreview::AskMail = [&smtp, to](QWidget*, TMailSettings* s, TMailMessage* m) {
            s->host = "127.0.0.1";
            s->port = smtp.Port();
            s->from = "office@example.com";
            s->timeoutSeconds = 10;
            m->to = {to};
            return true;
        };
        // Entry 5 of the output list is PDF by e-mail; the tests use entries 1 to 4 for PDF,
        // Excel, CSV and JPEG files.
        form.CBSelPrintDevice->setCurrentIndex(5);
        form.BtnReportPrint->click();
        form.close();
        TReportPreview::AskMail = nullptr;
        QVERIFY(smtp.commands.filter("RCPT").join(' ').contains(to));
        // The attachment's MIME type stands in plain text in the part header, so it can be found
        // without decoding the attachment.
        QVERIFY(smtp.data.contains("application/pdf"));
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    }

private slots:
    void init()
    {
        // Builds a database with the schema for each test and each data row, so changes made by
        // one cannot reach the next. The environment has to stand before My and DM are used.
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        // The language is chosen before the messages and status lists are loaded, as those are
        // language texts.
        My->InitVarAsLanguage(1);
        My->LoadSharedMessages();
        My->LoadStatusLists();
        My->DefaultCurr = QStringLiteral("KRW");
        My->useLanguage = 1;
        My->curAuthorize[1] = 15; // sees prices
        // Without decimals the amounts come out as whole numbers, such as 1,300, which is the form
        // the expectations are written in.
        My->DecimalCurrencyPoint = 0;
        My->DecimalTaxPoint = 0;
        My->DecimalAmountPoint = 0;
        RegisterReportServices();
        m_reports = QDir(My->currentDir).filePath("Report");
        QDir().mkpath(m_reports);
        const QDir from(QStringLiteral(TOV_BIN_DIR "/Report"));
        // Copies are used so that the shipped templates stay untouched. QFile::copy does not
        // overwrite, so this also requires that the folder does not hold them yet.
        for (const char* f : {"PaymentBill.fr3", "PurchaseSlip.fr3", "PaymentBill2in1.fr3", "RptMaintenance.fr3",
                              "RptMaintenance2in1.fr3"})
            QVERIFY(QFile::copy(from.filePath(QLatin1String(f)), QDir(m_reports).filePath(QLatin1String(f))));
        Seed();
        // Starts after the seeding, so what it holds comes from the test itself.
        m_messages = std::make_unique<TMessageRecorder>();
        TFormNewPrint::TickWaitMs = 0;
    }
    void cleanup()
    {
        // A failed check leaves its test at once, skipping any hook reset further down. The hooks
        // are static and some capture locals by reference, so they are cleared here before another
        // test could call them.
        TFormNewPrint::AskSaveFile = nullptr;
        TFormNewPrint::AskText = nullptr;
        TFormNewPrint::AskOpenFile = nullptr;
        TReportPreview::AskMail = nullptr;
        m_messages.reset();
        m_env.reset();
    }

    void documentValues_data()
    {
        QTest::addColumn<int>("printType");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("expected"); // name=value
        // SL-1 has 2 at 100, 1 at 500 and 3 at 200: quantity 6 and 200 + 500 + 600 = 1,300. The
        // unit taxes 10, 50 and 20 give 20 + 50 + 60 = 130. Its charge has two payments and must
        // not be counted once per payment: 110,000 less 18,000 and 1,800 leaves 90,200. The other
        // open charge of 50,000 is the earlier receivable.
        QTest::newRow("sales statement")
            << 15 << "SL-1" << "C1"
            << QStringList{"DocNo=SL-1", "CODE=SL-1", "DDay=2026-03-05", "Dodate=2026년 3월 5일", "PROJECTNAME=Alpha project",
                           "Currency=KRW", "Qty=6", "SalesPrice=1,300", "Tax=130", "Total=1,430",
                           "SumToText=일금 일천사백삼십 KRW 정", "SumToNum=( 1,430 )",
                           // 5,000 won and 10 dollars (13,000 won) paid on a charge of 100,000 + 10,000 counted once.
                           "ThisReceivable=100,000", "ThisReDeposit=18,000", "ThisReDeTax=1,800",
                           "ThisReBalanceTax=90,200", "TotReceivable=150,000", "PreReceivable=50,000",
                           "TotUnpaid=0"};
        // 4 at 50 with a unit tax of 5 makes 200 + 20 = 220. The marker @PO2 stands for a status
        // text that is looked up in the test, because Qt runs the data function before init() has
        // loaded the lists.
        QTest::newRow("purchase slip")
            << 2 << "PC-1" << "C2"
            << QStringList{"DocNo=PC-1", "CUSTOMERSTAFF=Park", "Qty=4", "SalesPrice=200", "Total=220",
                           "ThisReceivable=0", "ThisUnpaid=0", "STATUS=@PO2"};
    }
    void documentValues()
    {
        QFETCH(int, printType);
        QFETCH(QString, code);
        QFETCH(QString, customer);
        QFETCH(QStringList, expected);
        // One document on its own: the code, the row's code and the print list all name it.
        TDocRequest r;
        r.printType = printType;
        r.code = code;
        r.rowCode = code;
        r.printList = {code};
        r.customerCode = customer;
        TValues values;
        QString error;
        QVERIFY2(DocumentValues(r, &values, &error), qPrintable(error));
        for (const QString& e : expected) {
            // Splits at the first '=', so the expected value may itself contain one.
            const int eq = e.indexOf('=');
            const QString want = e.mid(eq + 1) == QLatin1String("@PO2") ? My->POAStatus.value(2, QStringLiteral("2")) : e.mid(eq + 1);
            QCOMPARE(ValueOf(values, e.left(eq)), want);
        }
    }

    // The three calls add to one list, kept apart by the prefixes "Our", none and "Sub"; the
    // earlier entries must survive the later calls. C2 has no contact called Nobody, so SubPIC has
    // to be there but empty.
    void companiesWithPrefixesAndContacts()
    {
        TValues v;
        QString error;
        QVERIFY(CompanyValues("0", "Kim", "Our", &v, &error));
        QVERIFY(CompanyValues("C1", "Lee", "", &v, &error));
        QVERIFY(CompanyValues("C2", "Nobody", "Sub", &v, &error));
        QCOMPARE(ValueOf(v, "OurNAME"), QString("Our Co"));
        QCOMPARE(ValueOf(v, "OurCUSTOMERNAME"), QString("Our Co"));
        QCOMPARE(ValueOf(v, "OurPIC"), QString("Kim"));
        QCOMPARE(ValueOf(v, "OurPICMOBILE"), QString("010-1"));
        QCOMPARE(ValueOf(v, "NAME"), QString("[NAME]"));
        QCOMPARE(ValueOf(v, "PICMOBILE"), QString("010-2"));
        QCOMPARE(ValueOf(v, "SubNAME"), QString("Beta"));
        QCOMPARE(ValueOf(v, "SubPIC"), QString());
    }

    void detailLinesByLineNumber()
    {
        // TablesOf() turns the print type into the table names that the line functions work with;
        // 15 is the sales statement here.
        const TPrintTables t = TablesOf(15);
        TLines lines;
        QString error;
        // The two zeros ask for the lines without paging.
        QVERIFY2(DetailLines(t, true, "SL-1", {"SL-1"}, 0, 0, &lines, &error), qPrintable(error));
        QCOMPARE(lines.raw.size(), 3);
        // Value() counts rows from 1, so row 3 is the third line.
        QCOMPARE(lines.Value("INO", 3), QString("3"));
        QCOMPARE(lines.Value("NAME", 2), QString("Drum"));
        QCOMPARE(lines.Value("SUBTOTAL", 1), QString("220"));
        QCOMPARE(lines.Value("PROJECTNAME", 1), QString("Alpha project"));
        QCOMPARE(lines.Value("DDAY", 1), QString("2026-03-05"));
        // Lines of a document whose project is missing still come.
        QVERIFY(DetailLines(t, true, "SL-2", {"SL-2"}, 0, 0, &lines, &error));
        QCOMPARE(lines.raw.size(), 23);
        QCOMPARE(CountLines(t, true, "SL-2", {"SL-2"}, false, &error), 23);
        // A page of a 2-in-1 pass.
        QVERIFY(DetailLines(t, true, "SL-2", {"SL-2"}, 10, 20, &lines, &error));
        QCOMPARE(lines.raw.size(), 3);
        QCOMPARE(lines.Value("INO", 1), QString("21"));
        // By customer: the listed documents of that customer only.
        QCOMPARE(CountLines(t, false, "C1", {"SL-1", "SL-2", "SL-3"}, false, &error), 26);
        // With merging on, equal items count once: the 26 lines of SL-1 and SL-2 hold just IT1 and
        // IT2. SL-3 belongs to C2 and adds nothing either way.
        QCOMPARE(CountLines(t, false, "C1", {"SL-1", "SL-2", "SL-3"}, true, &error), 2);
        // Source-line references.
        QCOMPARE(GetBaseType("SO_15", true), QString("SO-2001"));
        // The long form keeps the prefix and adds the line key after the order's code; the short
        // form above gives the code alone.
        QCOMPARE(GetBaseType("SO_15", false), QString("SO_SO-2001.15"));
        // An unknown prefix cannot be looked up: the short form falls back to the number, the long
        // form to the text as given.
        QCOMPARE(GetBaseType("XX_15", true), QString("15"));
        QCOMPARE(GetBaseType("XX_15", false), QString("XX_15"));
        // A reference without a number, or to a row that does not exist, gives an empty text
        // rather than an error.
        QCOMPARE(GetBaseType("SO_", true), QString());
        QCOMPARE(GetBaseType("SO_99", true), QString());
    }

    void mergingSumsAndKeepsAUnitPrice()
    {
        TLines lines;
        QString error;
        QVERIFY(DetailLines(TablesOf(15), true, "SL-1", {"SL-1"}, 0, 0, &lines, &error));
        MergeSameItems(&lines);
        QCOMPARE(lines.raw.size(), 2);
        QCOMPARE(lines.Value("ITEMCODE", 1), QString("IT1"));
        // 2 + 3 pieces. The amounts add up from the lines, 200 + 600 = 800 without tax and 220 +
        // 660 = 880 with it, and the volume of 2 on each line makes 4.
        QCOMPARE(lines.Value("QTY", 1), QString("5"));
        QCOMPARE(lines.Value("SUMPRICE", 1), QString("800"));
        QCOMPARE(lines.Value("SUBTOTAL", 1), QString("880"));
        QCOMPARE(lines.Value("VOLUMEAMOUNT", 1), QString("4"));
        // Prices 100 and 200: 800 / 5.
        QCOMPARE(lines.Value("PRICE", 1), QString("160"));
        // The drum had a single line, so its price stays as it was.
        QCOMPARE(lines.Value("PRICE", 2), QString("500"));
    }

    // A long code list is split over several IN groups, and each code is still bound as a
    // parameter of its own: 3001 codes give 3001 parameters in three groups.
    void printListBindsChunks()
    {
        QStringList codes;
        for (int i = 0; i < 3001; ++i) codes << QStringLiteral("X%1").arg(i);
        TParams p;
        const QString in = InList("CODE", codes, "C", &p);
        QCOMPARE(int(p.size()), 3001);
        QCOMPARE(in.count("IN ("), 3);
        // Two real codes are added behind the unknown ones, in reverse order. The result holds
        // just these two, sorted by code and not by their place in the list.
        codes << "SL-3" << "SL-1";
        QList<TDocRow> rows;
        QString error;
        QVERIFY2(DocumentList(TablesOf(15), codes, false, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).code, QString("SL-1"));
        QVERIFY(DocumentList(TablesOf(15), {"SL-1", "SL-2", "SL-3"}, true, &rows, &error));
        // Grouped by customer there is one row for C1 and one for C2. The code shown is the first
        // document followed by the number of documents, as in "SL-1 (2)".
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).code, QString("SL-1 (2)"));
        QCOMPARE(rows.at(0).customerCode, QString("C1"));
        // No document tables: nothing to run.
        QVERIFY(DocumentList(TablesOf(99), {"M1"}, false, &rows, &error));
        // The list still held two rows from the call before, so it must be emptied even when there
        // is nothing to query.
        QVERIFY(rows.isEmpty());
    }

    void templateLinesAndPages_data()
    {
        QTest::addColumn<QString>("file");
        // The number of detail lines drawn on the form itself; 0 stands for a template without
        // such fixed lines, which is not a two-in-one form.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("twoInOne");
        QTest::newRow("statement") << "PaymentBill.fr3" << 0 << false;
        QTest::newRow("purchase slip") << "PurchaseSlip.fr3" << 0 << false;
        QTest::newRow("cut sheet") << "PaymentBill2in1.fr3" << 10 << true;
        QTest::newRow("repair invoice") << "RptMaintenance.fr3" << 0 << false;
        QTest::newRow("repair cut sheet") << "RptMaintenance2in1.fr3" << 8 << true;
    }
    void templateLinesAndPages()
    {
        QFETCH(QString, file);
        QFETCH(int, lines);
        QFETCH(bool, twoInOne);
        TReportTemplate t;
        QString error;
        QVERIFY2(t.LoadFromFile(QDir(m_reports).filePath(file), &error), qPrintable(error));
        QCOMPARE(CountFormLines(t), lines);
        QCOMPARE(IsTwoInOne(t, lines), twoInOne);
        // Rounded up: 23 lines at 10 a page need 3 pages, and 9 at 4 also need 3. No lines at all
        // still make one page.
        QCOMPARE(PageCountOf(23, 10, true), 3);
        QCOMPARE(PageCountOf(9, 4, true), 3);
        QCOMPARE(PageCountOf(0, 4, true), 1);
        QCOMPARE(PageCountOf(5, 0, true), 5); // no division by zero
        // Without the two-in-one layout the line count plays no part and one pass is enough.
        QCOMPARE(PageCountOf(5, 10, false), 1);
    }

    void fileNamesAreCleaned()
    {
        // The slash, backslash, colon and control character each become an underscore, the last
        // two giving "__". The '-' behind \x01 also ends the escape, which would otherwise take in
        // following hex digits.
        QCOMPARE(CleanFileName("거래명세서-A/B\\C:\x01-SL-1"), QString("거래명세서-A_B_C__-SL-1"));
        // Leading dots are dropped and the slash replaced, so the name cannot point to a parent
        // folder.
        QCOMPARE(CleanFileName("../x"), QString("_x"));
    }

    void remarksAndIssueMarks()
    {
        QString error;
        QVERIFY(SaveRemark(15, "EditInstantRemark", "SL-1", "first", &error));
        // Saving again for the same print type, field and document replaces the text: one row
        // remains and the second text is read back.
        QVERIFY(SaveRemark(15, "EditInstantRemark", "SL-1", "second", &error));
        QCOMPARE(DM->DBERP.Scalar("SELECT COUNT(*) FROM REPORTFORM").toInt(), 1);
        QCOMPARE(LoadRemark(15, "EditInstantRemark", "SL-1", 0, &error), QString("second"));
        // A document without a remark gives an empty text.
        QCOMPARE(LoadRemark(15, "EditInstantRemark", "SL-3", 0, &error), QString());
        // The flag decides the direction: true stores a row with the date for this document, false
        // takes that row away again.
        QVERIFY(SetIssueMark("B", 7, "SL-1", QDate(2026, 4, 1), true, &error));
        QCOMPARE(DM->DBERP.Scalar("SELECT DDAY FROM ISSUEOFBILL WHERE SRCCODE = 'SL-1'").toDate(), QDate(2026, 4, 1));
        QVERIFY(SetIssueMark("B", 7, "SL-1", QDate(2026, 4, 1), false, &error));
        QCOMPARE(DM->DBERP.Scalar("SELECT COUNT(*) FROM ISSUEOFBILL").toInt(), 0);
    }

    void namingHelpListsTheTables()
    {
        // A field defined by the user; the help must list it under its PRINTNAME with the "More"
        // prefix.
        QVERIFY(Exec("INSERT INTO MOREITEMS (IINDEX, WORKTYPE, SUBJECT, PRINTNAME) VALUES (1, 7, 'Road', 'ROAD')"));
        TFormNaming4Rpt help;
        const TPrintTables t = TablesOf(15);
        help.FillHelp({"CUSTOMER", "STAFF", t.doc, t.detail, t.sub});
        QStringList col0, col1;
        // Starts at 1 because row 0 is the grid's header.
        for (int r = 1; r < help.GridHelp->RowCount(); ++r) {
            col0 << help.GridHelp->Cells(0, r);
            col1 << help.GridHelp->Cells(1, r);
        }
        QVERIFY(col0.first().startsWith("*** Our "));
        QVERIFY(col1.contains("MemoOurNAME / MemoOurCpNAME"));
        QVERIFY(col1.contains("MemoOurPICNAME / MemoOurPICCpNAME"));
        QVERIFY(col1.contains("MemoNAME / MemoCpNAME"));
        QVERIFY(col1.contains("MemoMoreROAD / MemoMoreCpROAD"));
        QVERIFY(col1.contains("MemoSubQTY / MemoSubCpQTY"));
        // The internal key column is left out of the names offered for templates.
        QVERIFY(!col1.contains("MemoIINDEX / MemoCpIINDEX"));
        // filter() with a string looks for plain substrings, so the asterisks are no wildcards; it
        // finds the section titles, seven in all, with the detail lines sixth.
        QCOMPARE(col0.filter("***").size(), 7);
        QVERIFY(col0.filter("***").at(5).contains(" Detail list"));
        // Without document tables only the companies show.
        help.FillHelp({"CUSTOMER", "STAFF", "", "", "STOCKBYBOM"});
        int titles = 0;
        // Each comparison adds 1 or 0, which counts the titles: five remain of the seven once the
        // document and detail tables are empty, although a sub table is still given.
        for (int r = 1; r < help.GridHelp->RowCount(); ++r) titles += help.GridHelp->Cells(0, r).contains("***");
        QCOMPARE(titles, 5);
        // A repair invoice: the record's columns and what it takes from its installation.
        const TPrintTables m = TablesOf(33);
        help.FillHelp({"CUSTOMER", "STAFF", m.doc, m.detail, m.sub});
        // Filled in step, so the same index in both lists means the same row; the last check
        // relies on this to find the label belonging to a name.
        QStringList labels, names;
        for (int r = 1; r < help.GridHelp->RowCount(); ++r) {
            labels << help.GridHelp->Cells(0, r);
            names << help.GridHelp->Cells(1, r);
        }
        for (const char* n : {"JOBTITLE", "WORKERNAME", "CUSTOMERCODE", "EQUIPMENTNAME", "SERIALNO", "SETUPLC", "DDAY"})
            QVERIFY2(names.contains(QStringLiteral("Memo%1 / MemoCp%1").arg(QLatin1String(n))), n);
        QVERIFY(names.contains("MemoMTCODE / MemoCpMTCODE"));
        // The serial number comes from the installation, so its label must be taken from that
        // table too.
        QCOMPARE(labels.at(names.indexOf("MemoSERIALNO / MemoCpSERIALNO")), My->GetDispFieldLabel("INSTALLINF", "SERIALNO"));
    }

    // The window as a person uses it: a statement and a cut sheet, remarks,
    // issue marks, exports, a saved report opened again, and e-mail.
    void windowDrive()
    {
        TFormNewPrint form;
        QVERIFY(ShowPrints(form, 15, {"SL-1", "SL-2"}));
        // Without any choice by the user the window starts with the default template of the print
        // type.
        QCOMPARE(form.EditFilePath->text(), QDir(m_reports).filePath("PaymentBill.fr3"));
        QCOMPARE(form.EditSelectReportType->count(), 1);
        // Row 0 holds the headings, so the first document is in row 1; it is also the one prepared
        // at the start.
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString("SL-1"));
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 2), QString("SL-2"));
        QCOMPARE(form.LblCustomerCode->text(), QString("C1"));
        QCOMPARE(form.EditOurPIC->currentText(), QString("Kim"));
        QVERIFY(!form.isTwoInOneForm);
        // A copy of the texts as prepared now; later steps that change the report must read them
        // again.
        QStringList texts = AllTexts(form.Prepared());
        // The customer's name is printed as it stands, brackets and all.
        QVERIFY2(texts.contains("[NAME]"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Our Co"));
        QVERIFY(texts.contains("Toner (Black)"));
        QVERIFY(texts.contains("일금 일천사백삼십 KRW 정"));
        QVERIFY(texts.contains("90,200")); // this document's balance with tax
        // The materials band reads the sub-detail rows from their first one.
        QVERIFY(texts.contains("Screw (M3)"));
        // The toner stands on two separate lines while merging is off.
        QCOMPARE(texts.count("Toner (Black)"), 2);

        // Merge Item ticked: two lines.
        form.ChkMergeItem->click();
        QCOMPARE(form.RecordCNT, 2);
        // Unticked again, so the following steps work on the unmerged lines.
        form.ChkMergeItem->click();

        // Remarks and issue marks of the current document.
        form.EditInstantRemark->setPlainText("Deliver by noon");
        form.BtnSaveRemark->click();
        form.ChkIssue1->click();
        // trimmed() keeps any blanks padded by the column out of the comparison.
        QCOMPARE(DM->DBERP.Scalar("SELECT ISSUETYPE FROM ISSUEOFBILL WHERE SRCCODE = 'SL-1'").toString().trimmed(), QString("B"));
        // A second click on the same box removes the mark, and with it the row.
        form.ChkIssue1->click();
        QCOMPARE(DM->DBERP.Scalar("SELECT COUNT(*) FROM ISSUEOFBILL").toInt(), 0);

        // A new template entry: the cut sheet, two to a sheet.
        TFormNewPrint::AskText = [](QWidget*, const QString&, const QString&, const QString&, bool* ok) {
            *ok = true;
            return QStringLiteral("Cut sheet");
        };
        // click() does nothing on a disabled button, so the button is enabled first.
        form.BtnNew->setEnabled(true);
        form.BtnNew->click();
        QCOMPARE(form.EditSelectReportType->count(), 2);
        QVERIFY(form.BtnRemoveItem->isEnabled());
        // The template is opened while the new entry is the current one, so the first entry keeps
        // its own.
        OpenTemplate(form, "PaymentBill2in1.fr3");
        QVERIFY(form.isTwoInOneForm);
        QCOMPARE(form.LineCnt, 10);
        // Row 2 is SL-2 with its 23 lines; at 10 lines a page that makes 3 pages.
        form.SelectDocRow(2);
        QCOMPARE(form.RecordCNT, 23);
        QCOMPARE(form.PageCount, 3);
        QCOMPARE(form.Prepared().PageCount(), 3);
        const QStringList third = form.Prepared().PageTexts(2);
        QVERIFY(third.contains("23"));
        QVERIFY(!third.contains("24"));
        QVERIFY(AllTexts(form.Prepared()).contains("SL-2"));

        // Exports: PDF, Excel, CSV and JPEG into a folder that the next export proposes.
        const QString out = QDir(My->currentDir).filePath("out");
        QDir().mkpath(out);
        QStringList proposed;
        // Keeps the proposed file name but puts it in the test's folder, and records the full
        // proposal for the checks below.
        TFormNewPrint::AskSaveFile = [&](QWidget*, const QString& suggested, const QString&) {
            proposed << suggested;
            return QDir(out).filePath(QFileInfo(suggested).fileName());
        };
        for (int device = 1; device <= 4; ++device) {
            form.CBSelPrintDevice->setCurrentIndex(device);
            form.BtnReportPrint->click();
        }
        QCOMPARE(proposed.size(), 4);
        // The first proposal came before the folder was known; from the second on it must start
        // there.
        QVERIFY(proposed.at(1).startsWith(out));
        const QString base = QDir(out).filePath(CleanFileName(form.Prepared().name));
        QFile pdf(base + ".pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Opening bytes identify the formats: a PDF starts with "%PDF-", and an Excel workbook is
        // a ZIP archive, which starts with "PK".
        QVERIFY(pdf.read(5) == "%PDF-");
        QFile xlsx(base + ".xlsx");
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QVERIFY(xlsx.read(2) == "PK");
        QFile csv(base + ".csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The file must match byte for byte what the exporter produces for the same prepared
        // report.
        QCOMPARE(csv.readAll(), TReportExport::CsvBytes(form.Prepared()));
        // JPEG has no pages, so the export writes one file for each of the 3 pages.
        for (const QString& f : TReportExport::JpegNames(base + ".jpg", 3)) QVERIFY2(QFile::exists(f), qPrintable(f));

        // Saved report, opened again later.
        form.BtnSave->click();
        QCOMPARE(form.ListSavedReport->count(), 1);
        // Remembered from SL-2. Switching to SL-1, which has fewer pages, makes it visible that
        // the saved report really replaces the shown one.
        const int pages = form.Prepared().PageCount();
        form.EditFPFilePath->setText(out);
        form.SelectDocRow(1);
        QVERIFY(form.Prepared().PageCount() != pages);
        QCOMPARE(form.ListSavedReport->count(), 1);
        // The saved report takes the same cleaned base name as the exports, with the ending .fp3.
        QCOMPARE(form.ListSavedReport->item(0)->text(), QFileInfo(base + ".fp3").fileName());
        form.ListSavedReport->setCurrentRow(0);
        form.BtnFileOpen->click();
        QCOMPARE(form.Prepared().PageCount(), pages);
        // A report opened from a saved file cannot be saved a second time.
        QVERIFY(!form.BtnSave->isEnabled());

        // The PDF by e-mail to a local server.
        MailAsPdf(form, "buyer@example.com");
    }

    void groupingByCustomer()
    {
        TFormNewPrint form;
        QVERIFY(ShowPrints(form, 15, {"SL-1", "SL-2", "SL-3"}));
        // Three documents plus the heading row.
        QCOMPARE(form.GridDocNo->RowCount(), 4);
        form.BtnforCustomer->click();
        // Issue marks belong to a single document, so their group is disabled while a row stands
        // for several and enabled again on the way back.
        QVERIFY(!form.GrpIssued->isEnabled());
        QCOMPARE(form.GridDocNo->RowCount(), 3);
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString("SL-1 (2)"));
        // The 3 lines of SL-1 and the 23 of SL-2 are printed together.
        QCOMPARE(form.RecordCNT, 26);
        const QStringList texts = AllTexts(form.Prepared());
        QVERIFY(texts.contains("SL-1 (2)"));
        QVERIFY(texts.contains("Alpha project") || texts.contains("[NAME]"));
        form.SelectDocRow(2);
        QCOMPARE(form.LblCustomerCode->text(), QString("C2"));
        // SL-3, the one document of C2, has no lines; the row is still selectable and gives a
        // count of zero.
        QCOMPARE(form.RecordCNT, 0);
        form.BtnforEachDocument->click();
        QVERIFY(form.GrpIssued->isEnabled());
        form.close();
    }

    // The repair records of the main window: their list, values and lines.
    void repairDocuments_data()
    {
        QTest::addColumn<bool>("byDoc");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rowCode");
        QTest::addColumn<QStringList>("printList");
        QTest::addColumn<QStringList>("expected"); // name=value; @MTn: the status text n
        // MT-1: 2 + 5 parts make 7, and 110,000 less 33,000 paid leaves 77,000. With the 22,000 of
        // MT-2 the customer owes 99,000, so 22,000 of it stems from other repairs. The document
        // date is the day the repair was finished.
        QTest::newRow("a finished repair, partly paid")
            << true << "MT-1" << "MT-1" << QStringList{"MT-1"}
            << QStringList{"DocNo=MT-1", "CUSTOMERCODE=C1", "DDay=2026-03-04", "Dodate=2026년 3월 4일",
                           "EQUIPMENTNAME=Copier", "SERIALNO=SN-77", "SETUPLC=Lobby", "JOBTYPE=Repair",
                           "JOBTITLE=Fuser replaced", "STAFFNAME=Kim", "STATUS=@MT2", "StatusCode=2",
                           "MEMO=Fuser worn", "Currency=KRW", "Qty=7", "SalesPrice=100,000", "Tax=10,000",
                           "Total=110,000", "SumToText=일금 일십일만 KRW 정", "SumToNum=( 110,000 )",
                           "ChargePaid=33,000", "ChargeBalance=77,000",
                           // Receivables: the open repair charges of the customer (MT-1 and MT-2).
                           "ThisReceivable=100,000", "ThisReDepositTax=33,000", "ThisReBalanceTax=77,000",
                           "TotReceivable=120,000", "TotReBalanceTax=99,000", "PreReBalanceTax=22,000",
                           "TotUnpaid=0"};
        // MT-3 is no longer among the receivables, yet its own charge of 5,500 and the payment of
        // the same amount still have to show.
        QTest::newRow("a settled repair still shows what was paid")
            << true << "MT-3" << "MT-3" << QStringList{"MT-3"}
            << QStringList{"DocNo=MT-3", "DDay=2026-02-02", "Qty=0", "Total=5,500", "ChargePaid=5,500",
                           "ChargeBalance=0", "ThisReceivable=0", "TotReBalanceTax=99,000"};
        // Without an end date the document takes the start date, and ENDDATE must be present but
        // empty.
        QTest::newRow("a repair under way, nothing paid")
            << true << "MT-2" << "MT-2" << QStringList{"MT-2"}
            << QStringList{"DDay=2026-03-10", "STATUS=@MT0", "ENDDATE=", "Total=22,000", "ChargePaid=0",
                           "ChargeBalance=22,000"};
        // Both open repairs are on this print: 110,000 + 22,000 = 132,000, less 33,000 paid.
        // Nothing is left over from other repairs, so the previous balance is 0.
        QTest::newRow("a customer's repairs together")
            << false << "C1" << "MT-1 (2)" << QStringList{"MT-1", "MT-2"}
            << QStringList{"DocNo=MT-1 (2)", "Qty=7", "SalesPrice=120,000", "Tax=12,000", "Total=132,000",
                           "ChargePaid=33,000", "ChargeBalance=99,000", "ThisReBalanceTax=99,000",
                           "PreReBalanceTax=0"};
    }
    void repairDocuments()
    {
        QFETCH(bool, byDoc);
        QFETCH(QString, code);
        QFETCH(QString, rowCode);
        QFETCH(QStringList, printList);
        QFETCH(QStringList, expected);
        // Called here and not in init(), since only the repair tests need these rows.
        SeedRepairs();
        const TPrintTables t = TablesOf(33);
        QCOMPARE(t.doc, QString("MAINTENANCE"));
        QCOMPARE(t.defaultTemplate, QString("RptMaintenance.fr3"));
        TDocRequest r;
        r.printType = 33;
        r.byDoc = byDoc;
        // By document this is the document's code; by customer it is the customer's code, and the
        // row's code then carries the label with the count.
        r.code = code;
        r.rowCode = rowCode;
        r.printList = printList;
        r.customerCode = "C1";
        TValues values;
        QString error;
        QVERIFY2(DocumentValues(r, &values, &error), qPrintable(error));
        for (const QString& e : expected) {
            const int eq = e.indexOf('=');
            QString want = e.mid(eq + 1);
            // The digits after "@MT" pick the status text: "@MT2" becomes entry 2. It is read here
            // because the data function runs before init().
            if (want.startsWith("@MT")) want = DM->MaintenanceType[size_t(want.mid(3).toInt())];
            QCOMPARE(ValueOf(values, e.left(eq)), want);
        }
    }

    void repairListAndParts()
    {
        SeedRepairs();
        const TPrintTables t = TablesOf(33);
        QList<TDocRow> rows;
        QString error;
        // The unknown code is passed over without an error, and the rows come back sorted by code.
        QVERIFY2(DocumentList(t, {"MT-2", "NOPE", "MT-1"}, false, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).code, QString("MT-1"));
        QCOMPARE(rows.at(0).customerCode, QString("C1"));
        QVERIFY(DocumentList(t, {"MT-1", "MT-2"}, true, &rows, &error));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).code, QString("MT-1 (2)"));
        // The worker is our contact on the record.
        QCOMPARE(DocumentField(t, "MT-1", "STAFFNAME", &error), QString("Kim"));
        // The parts used are the lines, with the item's name and unit.
        TLines lines;
        QVERIFY2(DetailLines(t, true, "MT-1", {"MT-1"}, 0, 0, &lines, &error), qPrintable(error));
        // The two parts seeded for MT-1, read through the same functions as the sales lines.
        QCOMPARE(lines.raw.size(), 2);
        QCOMPARE(lines.Value("INO", 2), QString("2"));
        QCOMPARE(lines.Value("ITEMCODE", 1), QString("IT1"));
        QCOMPARE(lines.Value("NAME", 1), QString("Toner"));
        QCOMPARE(lines.Value("UNIT", 2), QString("EA"));
        QCOMPARE(lines.Value("RQTY", 2), QString("5"));
        QCOMPARE(lines.Value("DDAY", 1), QString("2026-03-04"));
        QCOMPARE(CountLines(t, true, "MT-1", {"MT-1"}, false, &error), 2);
        QCOMPARE(CountLines(t, false, "C1", {"MT-1", "MT-2"}, false, &error), 2);
        // MT-2 used no parts. That is a valid count of zero, which is also why the customer's
        // total above stays at 2.
        QCOMPARE(CountLines(t, true, "MT-2", {"MT-2"}, false, &error), 0);
        // A cut-sheet page of the customer's parts.
        QVERIFY(DetailLines(t, false, "C1", {"MT-1", "MT-2"}, 8, 0, &lines, &error));
        QCOMPARE(lines.raw.size(), 2);
        // Repairs have no sub-detail rows here: the call succeeds, empties the list that still
        // held two lines and leaves the error text alone.
        QVERIFY(SubDetailLines(t, true, "MT-1", {"MT-1"}, &lines, &error));
        QVERIFY(lines.raw.isEmpty());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(StatusName(33, 1), DM->MaintenanceType[1]);
        // A status number without a name is shown as the number itself.
        QCOMPARE(StatusName(33, 7), QString("7"));
    }

    // The repair invoice through the shipped templates: one a sheet, then the
    // customer's repairs two to a sheet, and the invoice as PDF.
    void repairInvoiceWindow()
    {
        SeedRepairs();
        TFormNewPrint form;
        QVERIFY(ShowPrints(form, 33, {"MT-1", "MT-2"}));
        QCOMPARE(form.EditFilePath->text(), QDir(m_reports).filePath("RptMaintenance.fr3"));
        QCOMPARE(form.EditTargetTable->text(), My->GetDispFieldLabel("REPORTNAME", "MAINTENANCE"));
        // Guards the check above, which would also pass if the label were missing and both sides
        // fell back to the table name.
        QVERIFY(form.EditTargetTable->text() != QLatin1String("MAINTENANCE"));
        // The default template is kept as the print type's first entry.
        QCOMPARE(FDINI->GetDispName(33, form.EditFilePath->text()), form.EditSelectReportType->currentText());
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString("MT-1"));
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 2), QString("MT-2"));
        QCOMPARE(form.LblCustomerCode->text(), QString("C1"));
        QCOMPARE(form.EditOurPIC->currentText(), QString("Kim"));
        // Both parts of MT-1, the first row, are counted as its lines.
        QCOMPARE(form.RecordCNT, 2);
        QStringList texts = AllTexts(form.Prepared());
        for (const char* t : {"수 리 청 구 서", "MT-1", "[NAME]", "Our Co", "Copier", "SN-77", "Fuser replaced",
                              "Fuser worn", "Toner (Black)", "Screw (M3)", "EA", "일금 일십일만 KRW 정", "100,000",
                              "110,000", "33,000", "77,000", "99,000"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // isHidden() asks about the box itself and not its parents, so this proves that the mark
        // was taken away for repairs.
        QVERIFY(form.ChkIssue1->isHidden());

        // The repair under way: no parts, its own charge.
        form.SelectDocRow(2);
        // Read again, since selecting a row prepares a new report.
        texts = AllTexts(form.Prepared());
        QCOMPARE(form.RecordCNT, 0);
        QVERIFY(texts.contains("22,000"));
        QVERIFY(!texts.contains("Toner (Black)"));

        // The customer's repairs two to a sheet: both copies on one page.
        OpenTemplate(form, "RptMaintenance2in1.fr3");
        QVERIFY(form.isTwoInOneForm);
        // Eight lines a copy: the customer's two parts fit in one pass, which gives the single
        // page expected below.
        QCOMPARE(form.LineCnt, 8);
        form.BtnforCustomer->click();
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString("MT-1 (2)"));
        QCOMPARE(form.PageCount, 1);
        QCOMPARE(form.Prepared().PageCount(), 1);
        texts = form.Prepared().PageTexts(0);
        // Each text appears twice on the page, once per copy; 132,000 is the sum of both repairs
        // with tax.
        QCOMPARE(texts.count("MT-1 (2)"), 2);
        QCOMPARE(texts.count("Toner (Black)"), 2);
        QCOMPARE(texts.count("132,000"), 2);

        // The PDF of it.
        const QString out = QDir(My->currentDir).filePath("out");
        QDir().mkpath(out);
        TFormNewPrint::AskSaveFile = [&](QWidget*, const QString& suggested, const QString&) {
            return QDir(out).filePath(QFileInfo(suggested).fileName());
        };
        form.CBSelPrintDevice->setCurrentIndex(1);
        form.BtnReportPrint->click();
        // The expected path is built from the report's name in the same way as the proposal, so
        // the test also ties the two together.
        QFile pdf(QDir(out).filePath(CleanFileName(form.Prepared().name) + ".pdf"));
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
        QVERIFY(pdf.read(5) == "%PDF-");

        // Kept as a saved report and opened again in a later print.
        form.BtnSave->click();
        QCOMPARE(form.ListSavedReport->count(), 1);
        form.close();
        // A second window on another print shows that the saved file stands by itself.
        TFormNewPrint later;
        QVERIFY(ShowPrints(later, 33, {"MT-2"}));
        later.EditFPFilePath->setText(out);
        QCOMPARE(later.ListSavedReport->count(), 1);
        later.ListSavedReport->setCurrentRow(0);
        later.BtnFileOpen->click();
        // The window was opened for MT-2 alone, so the grouped label can come only from the saved
        // report.
        QCOMPARE(later.Prepared().PageTexts(0).count("MT-1 (2)"), 2);

        // Sent as PDF to a local mail server.
        MailAsPdf(later, "customer@example.com");
    }

    // The main window's report print on the chosen repair, then on two ticked ones, as a person uses it.
    void mainWindowPrintsARepairInvoice()
    {
        SeedRepairs();
        // Full rights in general; the single right cleared next has to follow this fill, or it
        // would be overwritten.
        My->curAuthorize.fill(15);
        My->curAuthorize[7] = 0; // no backup when the window closes
        My->usesOption = 4 | 8 | 32 | 64 | 256 | 512 | 1024 | 2048;
        My->curUserID = QStringLiteral("tester");
        auto main = std::make_unique<TFormMain>();
        // The global is a plain pointer to a window owned by this test, so it must be cleared
        // again once the window is gone.
        FormMain = main.get();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The window does counting in the background; the test keeps processing events until it is
        // finished before touching the grids.
        QTRY_VERIFY(!main->CountPending());
        QTabBar* tabs = main->PageControl->tabBar();
        // A real click in the middle of the tab, in the tab bar's own coordinates, so the page is
        // loaded the way it is for a user.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          tabs->tabRect(main->PageControl->indexOf(main->TabSheetInstallInf)).center());
        QTRY_VERIFY(!main->CountPending());
        QCOMPARE(main->CellOf(main->GridInstallInf, "INSTALLCODE"), QString("IN1"));
        TStringGrid* history = main->GridMaintenance;
        // The repair is looked up by its code, so the test does not depend on how the history is
        // sorted; -1 means it was not found.
        int row = -1;
        for (int r = history->FixedRows(); r < history->RowCount(); ++r)
            if (main->CellOf(history, "MAINTENANCECODE", r) == QLatin1String("MT-1")) row = r;
        QVERIFY(row >= 0);
        history->SetRow(row);

        const QString out = QDir(My->currentDir).filePath("invoices");
        QDir().mkpath(out);
        QString pdfPath;
        QStringList listed, texts;
        TFormNewPrint::AskSaveFile = [&](QWidget*, const QString& suggested, const QString&) {
            pdfPath = QDir(out).filePath(QFileInfo(suggested).fileName());
            return pdfPath;
        };
        // Must exist before the print button is clicked, because that click does not return until
        // the modal window is closed.
        TModalAnswerer answer(QStringLiteral("FormNewPrint"));
        answer.Add([&](QWidget* w) {
            auto* print = qobject_cast<TFormNewPrint*>(w);
            QVERIFY(print);
            // Texts and codes are copied out here, since the window is expected to be gone when
            // the click returns.
            for (int r = 1; r < print->GridDocNo->RowCount(); ++r) listed << print->GridDocNo->Cells(print->Col_Code, r);
            texts = AllTexts(print->Prepared());
            print->CBSelPrintDevice->setCurrentIndex(1);
            QTest::mouseClick(print->BtnReportPrint, Qt::LeftButton);
            QTest::mouseClick(print->BtnClose, Qt::LeftButton);
        });
        QTest::mouseClick(main->BtnReportPrint, Qt::LeftButton);
        QCOMPARE(answer.Shown(), 1);
        // The history also holds MT-2 and MT-3; with nothing ticked just the chosen row is
        // printed.
        QCOMPARE(listed, QStringList{"MT-1"});
        QVERIFY(texts.contains("Copier"));
        QVERIFY(texts.contains("77,000"));
        QVERIFY(pdfPath.endsWith(".pdf"));
        QVERIFY2(QFileInfo(pdfPath).fileName().contains("MT-1"), qPrintable(pdfPath));
        QFile pdf(pdfPath);
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdfPath));
        QVERIFY(pdf.read(5) == "%PDF-");

        // Two repairs ticked in the history: both come, each printed in turn.
        const int sel = TMyGridConf::GetSeqColOfGrid(main->GridMaintenanceFields, "SEL");
        // A column that is not found would be negative and must not be used to set cells.
        QVERIFY(sel >= 0);
        // Ticks the rows other than MT-3, which leaves exactly MT-1 and MT-2.
        for (int r = history->FixedRows(); r < history->RowCount(); ++r)
            if (main->CellOf(history, "MAINTENANCECODE", r) != QLatin1String("MT-3")) history->SetCells(sel, r, "V");
        // Still filled from the first print, so it is emptied before the second callback adds to
        // it.
        listed.clear();
        QStringList printed;
        // Replaces the first hook. It keeps the proposed names in order, to show that each ticked
        // document asks for its own file.
        TFormNewPrint::AskSaveFile = [&](QWidget*, const QString& suggested, const QString&) {
            printed << QFileInfo(suggested).fileName();
            return QDir(out).filePath(QFileInfo(suggested).fileName());
        };
        // Added after the first callback has served, so this one answers the second window.
        answer.Add([&](QWidget* w) {
            auto* print = qobject_cast<TFormNewPrint*>(w);
            for (int r = 1; r < print->GridDocNo->RowCount(); ++r) {
                listed << print->GridDocNo->Cells(print->Col_Code, r);
                // "V" in the check column marks a document for printing.
                print->GridDocNo->SetCells(print->Col_Select, r, "V");
            }
            print->CBSelPrintDevice->setCurrentIndex(1);
            QTest::mouseClick(print->BtnReportPrint, Qt::LeftButton);
            QTest::mouseClick(print->BtnClose, Qt::LeftButton);
        });
        QTest::mouseClick(main->BtnReportPrint, Qt::LeftButton);
        // The count runs on from the first print, so 2 means one more window.
        QCOMPARE(answer.Shown(), 2);
        QCOMPARE(listed, (QStringList{"MT-1", "MT-2"}));
        QCOMPARE(printed.size(), 2);
        QVERIFY2(printed.at(1).contains("MT-2"), qPrintable(printed.join(' ')));
        QVERIFY(QFile::exists(QDir(out).filePath(printed.at(1))));
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        // Closed, then destroyed, then the global cleared, while the environment the window uses
        // is still standing.
        main->close();
        main.reset();
        FormMain = nullptr;
    }

    // The user's column setup of the document list: order and visibility.
    void documentListFollowsTheColumnSetup_data()
    {
        QTest::addColumn<bool>("hideCustomer");
        QTest::newRow("customer first") << false;
        QTest::newRow("customer hidden") << true;
    }
    void documentListFollowsTheColumnSetup()
    {
        QFETCH(bool, hideCustomer);
        // The column setup is written before the window is created, because it is applied when the
        // window builds its list.
        QVERIFY(FDINI->DBReg.Connect());
        QVERIFY2(FDINI->DBReg.Exec(QStringLiteral("INSERT INTO GRIDCONF (IINDEX, GRIDNAME, NAME, BVISIBLE, \"SEQUENCE\") "
                                                  "VALUES (901, 'FormNewPrintGridDocNo', 'CUSTOMERCODE', %1, 1)")
                                       .arg(hideCustomer ? 0 : 1)),
                 qPrintable(FDINI->DBReg.LastError()));
        QVERIFY(FDINI->DBReg.Exec("INSERT INTO GRIDCONF (IINDEX, GRIDNAME, NAME, BVISIBLE, \"SEQUENCE\") "
                                  "VALUES (902, 'FormNewPrintGridDocNo', 'CODE', 1, 2)"));
        FDINI->DBReg.Disconnect();
        TFormNewPrint form;
        QVERIFY(ShowPrints(form, 15, {"SL-3", "SL-1"}));
        // The check column keeps place 0 whatever the setup says. The others follow their sequence
        // numbers, so the customer is in column 1 and the code in column 2.
        QCOMPARE(form.Col_Select, 0);
        QCOMPARE(form.Col_Code, 2);
        QCOMPARE(form.Col_CustomerCode, 1);
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 0), My->GetDispFieldLabel("SALES", "CODE"));
        // A hidden column stays in the grid with a negative width, so its cells can still be read
        // by index.
        QCOMPARE(form.GridDocNo->ColWidths(form.Col_CustomerCode) < 0, hideCustomer);
        // A hidden code is still there for the selection.
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString("SL-1"));
        QCOMPARE(form.LblCustomerCode->text(), QString("C1"));
        // Row 2 is SL-3 of customer C2: the list is sorted by code, although SL-3 was passed in
        // first.
        form.SelectDocRow(2);
        QCOMPARE(form.LblCustomerCode->text(), QString("C2"));
        // Ticking a row in the check column still marks it for printing.
        emit form.GridDocNo->FixedCellClick(form.Col_Select, 2);
        QCOMPARE(form.GridDocNo->Cells(form.Col_Select, 2), QString("V"));
        form.close();
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    }

    void printTypeWithoutTables()
    {
        TFormNewPrint form;
        // An empty list is refused, whereas one code is enough to open the window even for a print
        // type without tables.
        QVERIFY(!form.SetPrints(99, {}));
        QVERIFY(ShowPrints(form, 99, {"M1"}));
        // With no default template the path stays at the report folder itself.
        QCOMPARE(form.EditFilePath->text(), m_reports);
        QCOMPARE(form.GridDocNo->Cells(form.Col_Code, 1), QString());
        QCOMPARE(m_messages->texts.size(), 1);
        // setChecked() does not send the clicked signal, so the handler is called directly on the
        // next line. With no document in the row it must store nothing.
        form.ChkIssue1->setChecked(true);
        form.ChkIssue1Click();
        QCOMPARE(DM->DBERP.Scalar("SELECT COUNT(*) FROM ISSUEOFBILL").toInt(), 0);
        form.close();
    }
};

QTEST_MAIN(TstNewPrint)
#include "tst_newprint.moc"
