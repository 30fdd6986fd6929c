#pragma once

#include <QString>

#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class TImage;
class TStringGrid;
struct TMyGridTitle;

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

// ---- core's own dialogs: core/forms registers them at start (RegisterCoreForms)

// The grid setup of one list grid; true when something was stored or reset.
inline std::function<bool(const QString& formName, TStringGrid* grid, std::vector<TMyGridTitle>& fields,
                          const QStringList& tables, bool isEditForm, int fixRows)>
    OpenGridSetup;
// The input options of a window; true when they were stored.
inline std::function<bool(const QString& formName, const QList<QComboBox*>& combos, const QStringList& captions,
                          const QList<QCheckBox*>& checks, QLabel* location)>
    OpenWindowOptions;
// The code-rule setup on one rule (its code not to be changed when fixCode); true on OK.
inline std::function<bool(int codeType, bool fixCode, QWidget* parent)> OpenCodeRule;
// The keypad over a number edit: the edit takes the number typed on OK.
inline std::function<void(QLineEdit* edit)> InputNumber;
// The memo and rich-text editors over a text: the text takes the edit on OK.
inline std::function<void(QPlainTextEdit* memo)> EditMemo;
inline std::function<void(QTextEdit* richText)> EditRichText;
// The picture viewer on a record's pictures, and on one picture at its own size.
inline std::function<void(const QString& table, const QString& code, TImage* image)> ViewImage;
inline std::function<void(TImage* image)> ViewOriginalImage;
// Frees the editors and the viewer kept between openings (the data module's end).
inline std::function<void()> FreeSharedEditors;
// The login dialog for a database entry (user preset when not empty): each
// name and password given goes to accept, which answers true to let the user
// in or false (after saying why, over dialog) to ask again. False when the
// user gives up.
using TLoginAccept = std::function<bool(const QString& name, const QString& password, QWidget* dialog)>;
inline std::function<bool(int dbIndex, const QString& user, const TLoginAccept& accept)> AskLogin;
}
