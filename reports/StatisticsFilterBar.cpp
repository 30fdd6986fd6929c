/*
 * Builds the row of period, category, job type, status and free-text controls that a window
 * filters its records by, and turns their state into a TServiceFilter. The Build methods create
 * the widgets under the caller's form and must run first, because the later methods use the stored
 * pointers without testing them. Labels and lists are then filled through My and DM where these
 * exist. The checked period button drives the two date fields, and ReadFilter finally gathers
 * everything. In the choice boxes the first entry stands for no restriction, which both the
 * filling and the reading code rely on.
 */
#include "reports/StatisticsFilterBar.h"

#include "core/Messages.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The rights cell of the statistics and the history search.
constexpr int kStatisticsRight = 48;

} // namespace

QString TServiceFilterBar::AllText()
{
    return My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
}

// Meant to be called from an event filter: true means the wheel turn was used up here and must go
// no further, false leaves the event to its normal handling.
bool TServiceFilterBar::ShiftWheelScroll(TStringGrid* grid, QObject* watched, QEvent* event)
{
    // Wheel events of a scroll area arrive at its viewport, so the grid itself is not the object
    // to compare with. The type test also makes the cast below valid.
    if (watched != grid->viewport() || event->type() != QEvent::Wheel) return false;
    auto* w = static_cast<QWheelEvent*>(event);
    if (!(w->modifiers() & Qt::ShiftModifier)) return false;
    TMyGrid::GridWheelScroll(grid, w->angleDelta().y() > 0);
    return true;
}

// Without My there are no rights to ask for and the answer is true; otherwise the kStatisticsRight
// cell decides.
bool TServiceFilterBar::MayOpen()
{
    return !My || My->beAuthorizeWrite(kStatisticsRight, true);
}

void TServiceFilterBar::BringForward(QWidget* w)
{
    ShowKeptWindow(w);
}

// Returns the form's outer layout and hands back the layout inside PanelTop through panelRows, so
// the caller can add its filter rows there.
QVBoxLayout* TServiceFilterBar::BuildFormLayout(QWidget* form, QVBoxLayout** panelRows)
{
    form->resize(1100, 700);
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(4, 4, 4, 4);
    PanelTop = Named(new TPanel(form), QStringLiteral("PanelTop"));
    PanelTop->SetAlign(TPanel::TAlign::Top);
    *panelRows = new QVBoxLayout(PanelTop);
    (*panelRows)->setContentsMargins(2, 2, 2, 2);
    return v;
}

void TServiceFilterBar::BuildPeriodControls(QWidget* parent, QHBoxLayout* row)
{
    EditStartDate = Named(new QDateEdit(parent), QStringLiteral("EditStartDate"));
    EditEndDate = Named(new QDateEdit(parent), QStringLiteral("EditEndDate"));
    for (QDateEdit* d : {EditStartDate, EditEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    LblMBaseDay = Named(new QLabel(QStringLiteral("-"), parent), QStringLiteral("LblMBaseDay"));
    row->addWidget(EditStartDate);
    row->addWidget(LblMBaseDay);
    row->addWidget(EditEndDate);
    // A button group is exclusive by default, so checking one period releases the others. The ids
    // are the TKind values, which lets PeriodKind cast the checked id straight back.
    m_periods = new QButtonGroup(parent);
    auto period = [&](const QString& name, const QString& caption, int id) {
        auto* b = Named(new QToolButton(parent), name);
        b->setText(caption);
        b->setCheckable(true);
        m_periods->addButton(b, id);
        return b;
    };
    BtnDay = period(QStringLiteral("BtnDay"), QStringLiteral("Day"), TReportPeriod::Day);
    BtnWeek = period(QStringLiteral("BtnWeek"), QStringLiteral("Week"), TReportPeriod::Week);
    BtnMonth = period(QStringLiteral("BtnMonth"), QStringLiteral("Month"), TReportPeriod::Month);
    BtnYear = period(QStringLiteral("BtnYear"), QStringLiteral("Year"), TReportPeriod::Year);
    BtnMonth->setChecked(true);
    BtnDatePrior = Named(new QToolButton(parent), QStringLiteral("BtnDatePrior"));
    BtnDatePrior->setArrowType(Qt::LeftArrow);
    BtnDateNext = Named(new QToolButton(parent), QStringLiteral("BtnDateNext"));
    BtnDateNext->setArrowType(Qt::RightArrow);
    for (QToolButton* b : {BtnDatePrior, BtnDay, BtnWeek, BtnMonth, BtnYear, BtnDateNext}) row->addWidget(b);
    row->addSpacing(8);
    // Takes the member pointers by reference in order to set them. The label's object name doubles
    // as its first text, until ShowFilterLabels supplies a caption.
    auto labelled = [&](QLabel*& label, const QString& lname, QComboBox*& combo, const QString& cname) {
        label = Named(new QLabel(lname, parent), lname);
        combo = Named(new QComboBox(parent), cname);
        combo->setMinimumWidth(90);
        row->addWidget(label);
        row->addWidget(combo);
    };
    labelled(LblCategory, QStringLiteral("LblCategory"), EditCategory, QStringLiteral("EditCategory"));
    labelled(LblJobType, QStringLiteral("LblJobType"), EditJobType, QStringLiteral("EditJobType"));
    labelled(LblMStatus, QStringLiteral("LblMStatus"), EditMStatus, QStringLiteral("EditMStatus"));
    labelled(LblInstallStatus, QStringLiteral("LblInstallStatus"), EditInstallStatus, QStringLiteral("EditInstallStatus"));
}

void TServiceFilterBar::BuildTextFilters(QWidget* parent, QHBoxLayout* row)
{
    EditSelFilter1 = Named(new QComboBox(parent), QStringLiteral("EditSelFilter1"));
    EditFilter1 = Named(new QLineEdit(parent), QStringLiteral("EditFilter1"));
    EditSelFilter2 = Named(new QComboBox(parent), QStringLiteral("EditSelFilter2"));
    EditFilter2 = Named(new QLineEdit(parent), QStringLiteral("EditFilter2"));
    for (QComboBox* c : {EditSelFilter1, EditSelFilter2}) {
        // Only the entry for all columns is added here. Entries added later need the column's name
        // as their item data, since ReadFilter takes that and not the visible text.
        c->addItem(AllText());
        c->setMinimumWidth(110);
    }
    row->addWidget(EditSelFilter1);
    row->addWidget(EditFilter1);
    row->addWidget(EditSelFilter2);
    row->addWidget(EditFilter2);
}

void TServiceFilterBar::BuildSearchBox(QWidget* parent, QHBoxLayout* row)
{
    LblSearch = Named(new QLabel(QStringLiteral("검색(&F)"), parent), QStringLiteral("LblSearch"));
    EditSearch = Named(new QLineEdit(parent), QStringLiteral("EditSearch"));
    // The buddy makes the &F in the caption a shortcut that moves the focus to EditSearch; without
    // it the label would show the ampersand as plain text.
    LblSearch->setBuddy(EditSearch);
    BtnSearch = Named(new QToolButton(parent), QStringLiteral("BtnSearch"));
    BtnSearch->setText(QStringLiteral("..."));
    row->addWidget(LblSearch);
    row->addWidget(EditSearch);
    row->addWidget(BtnSearch);
}

void TServiceFilterBar::ShowFilterLabels(QWidget* form)
{
    if (!My) return;
    QString error;
    My->SetCommonLabelCaption(form, &error);
    if (My->DBTov)
        My->SetDispFieldLabel({{QStringLiteral("CATEGORY"), LblCategory},
                               {QStringLiteral("JOBTYPE"), LblJobType},
                               {QStringLiteral("STATUS"), LblMStatus},
                               {QStringLiteral("CURSTATUS"), LblInstallStatus}},
                              {QStringLiteral("EQUIPMENT"), QStringLiteral("CUSTOMER"), QStringLiteral("INSTALLINF"),
                               QStringLiteral("MAINTENANCE")},
                              &error);
}

void TServiceFilterBar::FillFilterLists(QWidget* form)
{
    const QString all = AllText();
    QString error;
    bool ok = true;
    if (My && My->DBTov)
        ok = My->FillComboBox(EditCategory, QStringLiteral("ITEM"), QStringLiteral("CATEGORY"), all, QString(), &error)
             && My->FillComboBox(EditJobType, QStringLiteral("MAINTENANCE"), QStringLiteral("JOBTYPE"), all, QString(),
                                 &error);
    if (!ok) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, form);
    if (DM) {
        QStringList m, e;
        for (const QString& n : DM->MaintenanceType) m << n;
        for (const QString& n : DM->EquStatusType) e << n;
        TDMTables::FillStatusBox(EditMStatus, m, 0, all);
        TDMTables::FillStatusBox(EditInstallStatus, e, 0, all);
    }
    EditMStatus->setCurrentIndex(0);
    EditInstallStatus->setCurrentIndex(0);
}

// For a single day the end date and the dash are hidden. The hidden field keeps its date, and
// ReadFilter sets dayOnly so that LastDay ignores it.
void TServiceFilterBar::ShowPeriodEnd()
{
    const bool day = BtnDay->isChecked();
    EditEndDate->setVisible(!day);
    LblMBaseDay->setVisible(!day);
}

TReportPeriod::TKind TServiceFilterBar::PeriodKind() const
{
    const int id = m_periods->checkedId();
    // checkedId gives -1 when no button is checked, and Month then stands in. Day has the id 0, so
    // the test must be below zero, not at zero.
    return id < 0 ? TReportPeriod::Month : TReportPeriod::TKind(id);
}

void TServiceFilterBar::SetPeriodAroundToday()
{
    ShowPeriodEnd();
    const auto [from, to] = TReportPeriod::Around(PeriodKind(), QDate::currentDate());
    EditStartDate->setDate(from);
    EditEndDate->setDate(to);
}

// Steps from the start date now in the field, even one typed by hand; the old end date plays no
// part and is overwritten.
void TServiceFilterBar::StepPeriod(int step)
{
    const auto [from, to] = TReportPeriod::Step(PeriodKind(), EditStartDate->date(), step);
    EditStartDate->setDate(from);
    EditEndDate->setDate(to);
}

// Writes the category, job type and status fields only where something is chosen, so pass a
// freshly made filter: values left from an earlier read would stay in force.
void TServiceFilterBar::ReadFilter(TServiceFilter* f) const
{
    f->startDate = EditStartDate->date();
    f->endDate = EditEndDate->date();
    f->dayOnly = BtnDay->isChecked();
    if (EditCategory->currentIndex() > 0) f->category = EditCategory->currentText();
    // A disabled box is passed over even if it still shows a choice. An empty box has index -1 and
    // so also counts as no restriction.
    if (EditJobType->isEnabled() && EditJobType->currentIndex() > 0) f->jobType = EditJobType->currentText();
    // The entry for all takes index 0, so the status number is one less than the index: the entry
    // at index 3 gives status 2, and index 0 leaves the default -1, every status.
    if (EditMStatus->isEnabled() && EditMStatus->currentIndex() > 0) f->mStatus = EditMStatus->currentIndex() - 1;
    if (EditInstallStatus->currentIndex() > 0) f->curStatus = EditInstallStatus->currentIndex() - 1;
    auto text = [](const QComboBox* chooser, const QLineEdit* edit) {
        TTextFilter t;
        t.text = edit->text();
        // With the first entry chosen, fields stays empty, which TTextFilter takes as every
        // searchable column.
        if (chooser->currentIndex() > 0) t.fields << chooser->currentData().toString();
        return t;
    };
    f->filter1 = text(EditSelFilter1, EditFilter1);
    f->filter2 = text(EditSelFilter2, EditFilter2);
}
