/*
 * Lets the user choose a report and brings it out. The toggles, dates and combo boxes are read
 * into one filter, the filter is built into a statement, and its rows go through the loaded
 * template to a preview or an output device. A click on a kind or view refills the persons, loads
 * the matching template and then rebuilds the statement; a new date or combo box choice only
 * rebuilds the statement. Preview and printing share one preparation step. m_filling is set while
 * code writes the dates, so that half-changed choices build nothing.
 */
#include "reports/UnitReport.h"

#include "core/Messages.h"
#include "core/MyLanguage.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/ReportPrepare.h"
#include "reports/ReportShow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// QPointer turns null by itself when the form is destroyed, so the test in ShowFormReport never
// sees a dangling pointer.
QPointer<TFormReport> FormReport;

void ShowFormReport()
{
    if (!FormReport) {
        FormReport = new TFormReport;
        // Qt leaves this window out when it decides whether the last window has closed, so an open
        // chooser does not keep the program running.
        FormReport->setAttribute(Qt::WA_QuitOnClose, false);
        // The form has no parent to delete it, and a widget must be gone before the application
        // object is. The pointer is read when the signal comes, so a form already destroyed makes
        // this a delete of null, which does nothing.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete FormReport.data(); });
    }
    // show() alone would leave a minimised window minimised.
    if (FormReport->isMinimized()) FormReport->showNormal();
    else FormReport->show();
    FormReport->raise();
}

namespace {

// Makes one checkable button and puts it into both the layout and the group. The group is what
// makes the buttons exclude each other; the layout only places them.
QToolButton* NewToggle(QWidget* parent, QLayout* lay, QButtonGroup* group, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (group) group->addButton(b);
    lay->addWidget(b);
    return b;
}

} // namespace

// The order matters: FormCreate writes into the controls and hands msgs to the translation, so
// both must be there before it. The lists are filled later, when the window is shown.
TFormReport::TFormReport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormReport"));
    setWindowTitle(QStringLiteral("보고서"));
    // The default text doubles as a marker: FormCreate takes a title that still reads "Caption" as
    // not translated.
    msgs = QStringList{QStringLiteral("Caption")};
    BuildControls();
    FormCreate();
}

TFormReport::~TFormReport() = default;

// Creates the controls first and connects the signals last, so no handler can run while some of
// the pointers are still null.
void TFormReport::BuildControls()
{
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    GrpKind = new QGroupBox(QStringLiteral("보고서 종류"), this);
    GrpKind->setObjectName(QStringLiteral("GrpKind"));
    auto* kinds = new QVBoxLayout(GrpKind);
    // A button group is exclusive by default, so once one kind is checked a click can only move
    // the check, not clear it. CurrentFilter relies on one checked button in each group.
    m_kinds = new QButtonGroup(this);
    BtnInstallInf = NewToggle(GrpKind, kinds, m_kinds, "BtnInstallInf", QStringLiteral("설 치 현 황"));
    BtnMaintenance = NewToggle(GrpKind, kinds, m_kinds, "BtnMaintenance", QStringLiteral("A / S  현 황"));
    BtnReception = NewToggle(GrpKind, kinds, m_kinds, "BtnReception", QStringLiteral("A/S 접수 현황"));
    BtnAccount = NewToggle(GrpKind, kinds, m_kinds, "BtnAccount", QStringLiteral("미수발생 및 수금현황"));
    BtnInstallInf->setChecked(true);
    kinds->addStretch(1);
    top->addWidget(GrpKind);

    GrpView = new QGroupBox(this);
    GrpView->setObjectName(QStringLiteral("GrpView"));
    auto* views = new QVBoxLayout(GrpView);
    m_views = new QButtonGroup(this);
    BtnCaseClient = NewToggle(GrpView, views, m_views, "BtnCaseClient", QStringLiteral("업체별 현황"));
    BtnCaseEquipment = NewToggle(GrpView, views, m_views, "BtnCaseEquipment", QStringLiteral("장비별 현황"));
    BtnCaseJobType = NewToggle(GrpView, views, m_views, "BtnCaseJobType", QStringLiteral("항목별 현황"));
    BtnCaseClient->setChecked(true);
    views->addStretch(1);
    top->addWidget(GrpView);

    GrpFilter = new QGroupBox(QStringLiteral("검색조건"), this);
    GrpFilter->setObjectName(QStringLiteral("GrpFilter"));
    auto* grid = new QGridLayout(GrpFilter);
    // Takes the member pointer by reference, so one call both creates the widget and stores it in
    // its field.
    const auto label = [this](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, GrpFilter);
        l->setObjectName(QString::fromLatin1(name));
    };
    const auto date = [this](QDateEdit*& e, const char* name) {
        e = new QDateEdit(GrpFilter);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    };
    label(LblPeriod, "LblPeriod", QStringLiteral("조회기간"));
    date(EditStartDate, "EditStartDate");
    label(LblStartDate, "LblStartDate", QStringLiteral("부터"));
    date(EditEndDate, "EditEndDate");
    label(LblEndDate, "LblEndDate", QStringLiteral("까지"));
    grid->addWidget(LblPeriod, 0, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(EditStartDate);
    period->addWidget(LblStartDate);
    period->addWidget(EditEndDate);
    period->addWidget(LblEndDate);
    grid->addLayout(period, 0, 1);
    auto* periodButtons = new QHBoxLayout;
    m_periods = new QButtonGroup(this);
    BtnDay = NewToggle(GrpFilter, periodButtons, m_periods, "BtnDay", QStringLiteral("일"));
    BtnWeek = NewToggle(GrpFilter, periodButtons, m_periods, "BtnWeek", QStringLiteral("주"));
    BtnMonth = NewToggle(GrpFilter, periodButtons, m_periods, "BtnMonth", QStringLiteral("월"));
    BtnYear = NewToggle(GrpFilter, periodButtons, m_periods, "BtnYear", QStringLiteral("년"));
    // This only marks the mode and moves no dates. FormCreate sets the current month, and the mode
    // takes effect once a period button or BtnToDay is clicked.
    BtnWeek->setChecked(true);
    // Stays outside the group and is not checkable: it is an action that works on whichever period
    // is checked.
    BtnToDay = new QToolButton(GrpFilter);
    BtnToDay->setObjectName(QStringLiteral("BtnToDay"));
    BtnToDay->setText(QStringLiteral("오늘기준"));
    periodButtons->addWidget(BtnToDay);
    grid->addLayout(periodButtons, 1, 1);
    const auto combo = [this, grid](QLabel*& l, const char* lname, const QString& text, QComboBox*& c,
                                    const char* cname, int row) {
        l = new QLabel(text, GrpFilter);
        l->setObjectName(QString::fromLatin1(lname));
        c = new QComboBox(GrpFilter);
        c->setObjectName(QString::fromLatin1(cname));
        c->setMinimumWidth(220);
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
    };
    combo(LbleName, "LbleName", QStringLiteral("장비선택"), EditeName, "EditeName", 2);
    combo(LblCoName, "LblCoName", QStringLiteral("거래처선택"), EditCoName, "EditCoName", 3);
    combo(LbleType, "LbleType", QStringLiteral("장비분류선택"), EditeType, "EditeType", 4);
    combo(LblJobType, "LblJobType", QStringLiteral("항목선택"), EditJobType, "EditJobType", 5);
    combo(LbluserName, "LbluserName", QStringLiteral("담당자선택"), EdituserName, "EdituserName", 6);
    GrpStatus = new QGroupBox(QStringLiteral("설치상태"), GrpFilter);
    GrpStatus->setObjectName(QStringLiteral("GrpStatus"));
    auto* status = new QGridLayout(GrpStatus);
    // Addresses of the member pointers let one loop fill six fields. The order must match the
    // names below.
    QCheckBox** checks[] = {&ChkNormal, &ChkTrans, &ChkPause, &ChkExhaust, &ChkReturn, &ChkFixing};
    const char* const names[] = {"ChkNormal", "ChkTrans", "ChkPause", "ChkExhaust", "ChkReturn", "ChkFixing"};
    for (int i = 0; i < 6; ++i) {
        *checks[i] = new QCheckBox(GrpStatus);
        (*checks[i])->setObjectName(QString::fromLatin1(names[i]));
        // Three boxes to a row: index 4 lands in row 1, column 1.
        status->addWidget(*checks[i], i / 3, i % 3);
    }
    grid->addWidget(GrpStatus, 7, 0, 1, 2);
    top->addWidget(GrpFilter, 1);
    lay->addLayout(top);

    auto* bottom = new QHBoxLayout;
    const auto button = [this, bottom](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
    };
    button(BtnPreview, "BtnPreview", QStringLiteral("미리보기"));
    button(BtnPrint, "BtnPrint", QStringLiteral("인쇄"));
    CBSelPrintDevice = new QComboBox(this);
    CBSelPrintDevice->setObjectName(QStringLiteral("CBSelPrintDevice"));
    // The order is part of the interface: BtnPrevewClick passes the index of the chosen entry to
    // TReportShow::Output.
    CBSelPrintDevice->addItems({QStringLiteral("Printer"), QStringLiteral("PDF File"), QStringLiteral("CSV File(Excel 호환)")});
    bottom->addWidget(CBSelPrintDevice);
    bottom->addStretch(1);
    button(BtnDesignReport, "BtnDesignReport", QStringLiteral("Design Report"));
    button(BtnClose, "BtnClose", QStringLiteral("닫기"));
    lay->addLayout(bottom);
    LblFilePath = new QLabel(QStringLiteral("Report File :"), this);
    LblFilePath->setObjectName(QStringLiteral("LblFilePath"));
    LblFilePath->setFrameShape(QFrame::StyledPanel);
    lay->addWidget(LblFilePath);

    // buttonClicked comes from user clicks only, so the setChecked calls inside
    // BtnASforJobTypeClick do not call it again.
    connect(m_kinds, &QButtonGroup::buttonClicked, this, [this] { BtnASforJobTypeClick(); });
    connect(m_views, &QButtonGroup::buttonClicked, this, [this] { BtnASforJobTypeClick(); });
    connect(m_periods, &QButtonGroup::buttonClicked, this, &TFormReport::BtnDayClick);
    connect(BtnToDay, &QToolButton::clicked, this, &TFormReport::BtnToDayClick);
    // activated is sent only for a choice by the user, so filling these lists from code rebuilds
    // nothing. The status check boxes have no handler; PrepareReport picks them up.
    for (QComboBox* c : {EditeName, EditCoName, EditeType, EditJobType, EdituserName})
        connect(c, &QComboBox::activated, this, [this] { RebuildQry(); });
    // Unlike activated, dateChanged is also sent when code sets a date. That is why code that
    // writes the dates sets m_filling first.
    connect(EditStartDate, &QDateEdit::dateChanged, this, [this] { RebuildQry(); });
    connect(EditEndDate, &QDateEdit::dateChanged, this, [this] { RebuildQry(); });
    connect(BtnPreview, &QPushButton::clicked, this, [this] { BtnPrevewClick(true); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrevewClick(false); });
    connect(BtnDesignReport, &QPushButton::clicked, this, &TFormReport::BtnDesignReportClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

// Runs once, from the constructor: translation, the starting period and the status captions.
void TFormReport::FormCreate()
{
    setFont(QApplication::font("QMenu"));
    if (My) My->ApplyLocalLanguage(this, msgs);
    if (msgs.value(msgCaption) != QLatin1String("Caption")) setWindowTitle(msgs.value(msgCaption));
    // Without the guard each setDate would build a statement, the first of them with a new start
    // and an old end.
    m_filling = true;
    const QDate today = QDate::currentDate();
    EditStartDate->setDate(QDate(today.year(), today.month(), 1));
    // The last day is taken from the month itself, so a February in a leap year runs from 1 to 29.
    EditEndDate->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    m_filling = false;
    // Captions: the equipment status names 1 to 5, then 0.
    QCheckBox* checks[] = {ChkNormal, ChkTrans, ChkPause, ChkExhaust, ChkReturn, ChkFixing};
    // Runs parallel to checks: ChkNormal stands for status 1, ChkFixing for status 0.
    // CurrentFilter repeats the same pairs, so both places must change together.
    const int status[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i) {
        const QString text = DM ? DM->EquStatusType[size_t(status[i])] : QString();
        // A missing status name falls back to the object name without its first three letters:
        // ChkNormal reads "Normal".
        checks[i]->setText(text.isEmpty() ? checks[i]->objectName().mid(3) : text);
    }
    // Comes last because the captions set above decide how much room the window needs.
    setFixedSize(sizeHint());
}

// The same text is put at the head of the lists and recognised again in CurrentFilter, so both
// sides have to take it from here.
QString TFormReport::AllText() const
{
    return My && !My->msgs[TSharedMsg::All].isEmpty() ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
}

void TFormReport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as a restore from the task bar. Only
    // a show by the program refills the lists.
    if (!event->spontaneous()) FormShow();
}

// Refills the lists at each show. The fills form a chain that stops at the first failure, so the
// user gets one message and error still holds its cause.
void TFormReport::FormShow()
{
    // With these two kinds disabled only installations and maintenance can be chosen, the two that
    // CurrentFilter tells apart.
    BtnReception->setEnabled(false);
    BtnAccount->setEnabled(false);
    m_filling = true;
    QString error;
    const QString all = AllText();
    bool ok = true;
    if (DM) ok = DM->FillClientComboBox(EditCoName, QStringLiteral("NAME"), all, false, QString(), &error);
    if (ok && My) ok = My->FillComboBox(EditeName, QStringLiteral("ITEM"), QStringLiteral("NAME"), all, QString(), &error);
    if (ok && My)
        ok = My->FillComboBox(EditeType, QStringLiteral("ITEM"), QStringLiteral("CATEGORY"), all, QString(), &error);
    if (ok && My)
        ok = My->FillComboBox(EditJobType, QStringLiteral("MAINTENANCE"), QStringLiteral("JOBTYPE"), all, QString(),
                              &error);
    m_filling = false;
    // A failed list does not end the show: the template is still loaded with the lists as they
    // are.
    if (!ok) TMessages::Show(error, TMsgKind::Error, this);
    BtnASforJobTypeClick();
}

// Brings everything that depends on the kind or view into line, in this order: allowed views,
// persons, template, statement. The persons come before the filter is read because the filter
// takes the chosen name from that list.
void TFormReport::BtnASforJobTypeClick()
{
    const bool as = BtnMaintenance->isChecked();
    // The job type view belongs to maintenance only. The check is moved before the button is
    // disabled, since a disabled button would stay checked and CurrentFilter would still read it.
    if (!as && BtnCaseJobType->isChecked()) BtnCaseClient->setChecked(true);
    BtnCaseJobType->setEnabled(as);
    // The persons in charge of the kind, "All" first, a previous choice kept.
    QStringList names;
    QString error;
    if (!TReportData::PersonNames(as ? TReportData::TKind::Maintenance : TReportData::TKind::InstallInf, &names,
                                  &error))
        TMessages::Show(error, TMsgKind::Error, this);
    // Must be read before clear(), which empties the current text.
    const QString old = EdituserName->currentText();
    EdituserName->clear();
    EdituserName->addItem(AllText());
    EdituserName->addItems(names);
    const int keep = EdituserName->findText(old);
    // findText gives -1 for a name that is gone and 0 for the "All" entry; both end at index 0. A
    // name found at index 2 stays chosen.
    EdituserName->setCurrentIndex(keep > 0 ? keep : 0);

    // Built here only to learn which template the choices need; QryReport is set by RebuildQry
    // further down.
    const TReportData::TStatement s = TReportData::Build(CurrentFilter());
    const QString path = QDir(TReportData::ReportFolder()).filePath(s.templateName);
    if (!TReportShow::LoadTemplate(&Report, path, this)) {
        // The kind stays without a report: the statement is not rebuilt.
        ReportLoaded = false;
        return;
    }
    ReportLoaded = true;
    ReportPath = path;
    // Set after a successful load only, so a failed one leaves the earlier path on the label.
    LblFilePath->setText(QStringLiteral(" ||ReportFile : ") + QDir::toNativeSeparators(path));
    RebuildQry();
}

// Reads the widgets afresh at each call and keeps nothing, so the result always matches what the
// window shows.
TReportData::TFilter TFormReport::CurrentFilter() const
{
    TReportData::TFilter f;
    f.kind = BtnMaintenance->isChecked() ? TReportData::TKind::Maintenance : TReportData::TKind::InstallInf;
    f.view = BtnCaseEquipment->isChecked() ? TReportData::TView::Equipment
             : BtnCaseJobType->isChecked() ? TReportData::TView::JobType
                                           : TReportData::TView::Client;
    f.startDay = EditStartDate->date();
    f.endDay = EditEndDate->date();
    const QString all = AllText();
    // No selection and the "All" entry both become an empty string, so the filter carries no
    // display text for "everything".
    const auto value = [&all](const QComboBox* c) {
        return (c->currentIndex() < 0 || c->currentText() == all) ? QString() : c->currentText();
    };
    f.userName = value(EdituserName);
    f.coName = value(EditCoName);
    f.eName = value(EditeName);
    f.eType = value(EditeType);
    f.jobType = value(EditJobType);
    const QCheckBox* checks[] = {ChkNormal, ChkTrans, ChkPause, ChkExhaust, ChkReturn, ChkFixing};
    // Same order as in FormCreate. With ChkTrans and ChkFixing checked the list becomes 2, 0; with
    // no box checked it stays empty.
    const int status[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i)
        if (checks[i]->isChecked()) f.statuses << status[i];
    return f;
}

// Does nothing while m_filling is set; whoever sets the guard has to see to a rebuild after
// clearing it.
void TFormReport::RebuildQry()
{
    if (m_filling) return;
    QryReport = TReportData::Build(CurrentFilter());
}

// The start date is the anchor and the old end date is dropped. BtnDay, or no button at all,
// matches no branch and leaves a period of one day.
void TFormReport::BtnDayClick(QAbstractButton* periodButton)
{
    const QDate start = EditStartDate->date();
    QDate from = start, to = start;
    if (periodButton == BtnWeek) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. A Thursday is 4, so 1 - 4 goes back
        // three days to Monday, and six days on is Sunday.
        from = start.addDays(1 - start.dayOfWeek()); // weeks start on Monday
        to = from.addDays(6);
    } else if (periodButton == BtnMonth) {
        from = QDate(start.year(), start.month(), 1);
        to = QDate(start.year(), start.month(), start.daysInMonth());
    } else if (periodButton == BtnYear) {
        from = QDate(start.year(), 1, 1);
        to = QDate(start.year(), 12, 31);
    }
    // Both dates change silently, then one rebuild sees the finished period.
    m_filling = true;
    EditStartDate->setDate(from);
    EditEndDate->setDate(to);
    m_filling = false;
    RebuildQry();
}

// Moves only the anchor to today and leaves it to BtnDayClick to work out the period of the
// checked mode around it.
void TFormReport::BtnToDayClick()
{
    m_filling = true;
    EditStartDate->setDate(QDate::currentDate());
    m_filling = false;
    BtnDayClick(m_periods->checkedButton());
}

// Brings template, statement and rows together into out. On failure a message has been shown, so
// callers simply stop.
bool TFormReport::PrepareReport(TPreparedReport* out)
{
    if (!ReportLoaded) {
        // The template of this kind did not load: say so again.
        const QString path = QDir(TReportData::ReportFolder()).filePath(TReportData::Build(CurrentFilter()).templateName);
        if (!TReportShow::LoadTemplate(&Report, path, this)) return false;
        ReportLoaded = true;
        ReportPath = path;
    }
    // Needed although most changes rebuild at once: the status check boxes trigger nothing, so
    // their state enters the statement here.
    RebuildQry();
    // The C locale keeps the digits the same on each system, and the single M and d write March as
    // 3, not 03.
    if (BtnMaintenance->isChecked())
        Report.SetMemo(QStringLiteral("MemoTerm"),
                       QLocale::c().toString(EditStartDate->date(), QStringLiteral("(기간 : yyyy년 M월 d일"))
                           + QLocale::c().toString(EditEndDate->date(), QStringLiteral(" ~ yyyy년 M월 d일)")));
    QString error;
    bool ok = false;
    {
        // Lives only in this block, so it is gone before the error message below opens.
        TReportShow::TPleaseWait wait;
        // The rows live only while the report is prepared.
        TTableDataSet rows(QStringLiteral("DSQryReport"));
        ok = TReportData::Run(QryReport, &rows, &error);
        // Declared after rows and therefore destroyed before it, which matters because the engine
        // is given a pointer to rows.
        TReportEngine engine(&Report);
        engine.AddDataSet(&rows);
        // When the statement failed, ok is already false and Prepare is skipped, so error keeps
        // the first cause.
        ok = ok && engine.Prepare(out, false, &error);
    }
    if (!ok) TMessages::Show(error, TMsgKind::Error, this);
    return ok;
}

void TFormReport::BtnPrevewClick(bool preview)
{
    TPreparedReport report;
    if (!PrepareReport(&report)) return;
    if (preview) TReportShow::Preview(report, this);
    else TReportShow::Output(report, CBSelPrintDevice->currentIndex(), this);
}

// Without a loaded template the designer gets an empty path, not the path of a template loaded
// earlier.
void TFormReport::BtnDesignReportClick()
{
    TReportShow::Design(ReportLoaded ? ReportPath : QString(), this);
}
