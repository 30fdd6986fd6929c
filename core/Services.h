#pragma once

#include <QString>

#include <functional>

class QWidget;
class TStringGrid;

// Windows of the neighbouring areas (preferences, charts, reports, ...) that
// core routines open. The area that owns the window registers it here at start,
// so that core depends on no library above it. An unregistered service does nothing.
namespace TServices {
// Opens the chart window on a grid's selection.
inline std::function<void(TStringGrid* grid)> GridSelectionChart;

// Who opens the preferences window: the start-up when the main database did not
// open (data-path page, current host and folder, no database read), the
// start-up on first setup (feature page with the first-setup note, no user
// management), or the main window (caption of its menu item).
// LinkHub: on the e-tax service page (TabSheetLinkHub).
enum class TPreferenceCall { NotDBOpen, FirstSetup, FromMain, LinkHub };
// Shows the preferences window modally; returns its modal result (1 OK, 2 Cancel).
inline std::function<int(TPreferenceCall call, const QString& caption, QWidget* parent)> ShowPreference;
// Opens the grid-print window on a list grid with its title, header and footer
// texts, on the user-template page when userMode; hideOtherPage hides the tab
// of the page not chosen.
inline std::function<void(TStringGrid* grid, const QString& header, const QString& footer, const QString& title,
                          bool userMode, bool hideOtherPage)>
    GridPrint;
// Opens the extra-field window for one record (work type of the record kind,
// record code) modally; the values are read back from the database.
inline std::function<void(int workType, const QString& code)> MoreItems;
// Opens the basic setup on one page (6 journal settings, 7 job types) with the
// work type of its job-type page; returns the modal result (2 Cancel).
inline std::function<int(int workPage, int workType)> ShowBasicSetup;

// Windows of the equipment's life opened on a stored record by the accounting,
// report and master-data windows; work/ registers them at start. callForm is
// the caller's form name.
inline std::function<void(const QString& receiptCode, const QString& callForm, QWidget* parent)> OpenWarehouse;
inline std::function<void(const QString& installCode, const QString& callForm, QWidget* parent)> OpenInstallInf;
// code and installation of the record, editMode 0 a stored record and 1 a new
// one, receptionNo the A/S request it answers (-1 none), shown modal or not.
inline std::function<void(const QString& code, const QString& installCode, int editMode, int receptionNo,
                          const QString& callForm, bool modal, QWidget* parent)>
    OpenMaintenance;
// The A/S request dialog on a stored request (its number).
inline std::function<void(int receptionNo, const QString& callForm, QWidget* parent)> OpenReception;

// The customer editor on a stored company ("0" our own), on its contact page
// when staffPage, shown modally; returns the code it showed last.
inline std::function<QString(const QString& code, bool staffPage, const QString& callForm, QWidget* parent)>
    OpenCustomer;

// The item editor on a stored item or equipment model (its code), shown
// modally, in the mode of the stored row's kind.
inline std::function<void(const QString& itemCode, const QString& callForm, QWidget* parent)> OpenItem;

// The report chooser: created once, shown modeless, restored when minimised.
inline std::function<void()> ShowReportChooser;
// Previews the equipment history card of one installation (its code).
inline std::function<void(const QString& installCode, QWidget* parent)> PrintHistoryCard;
}
