/*
 * Edits a banded report template (pages, bands, objects) held in m_report and writes it back as
 * XML. Menus, toolbars and shortcuts share one table of named actions, so BuildActions has to run
 * before BuildControls and AddMenus. An edit brackets its work with BeginChange and EndChange; the
 * outermost pair stores one XML snapshot for undo and refreshes canvas, inspector, trees and
 * action states. Selection and active band are kept as names rather than pointers, because undo
 * reloads the whole template and list changes move the objects. The dialog at the end hosts the
 * designer and supplies its preview command.
 */
#include "platform/ReportDesigner.h"

#include "platform/ReportDesignerCanvas.h"
#include "platform/ReportDesignerTexts.h"
#include "platform/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using TDesignerTexts::Text;

namespace {
const char* const kFieldMime = "application/x-formwright-expression";
// Item data roles of the two trees: the expression behind a DataTree item, and the object or band
// name behind a ReportTree item. Qt::UserRole itself holds the page index in ReportTree, so a new
// role needs a number above these.
const int kExprRole = Qt::UserRole + 1;
const int kNameRole = Qt::UserRole + 2;

// The data tree hands the expression of the dragged item to the canvas.
class TDataTreeWidget : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Returning null stops headings and data set names from being dragged, since the view starts
    // no drag without data. The expression goes out twice, under the designer's own type and as
    // plain text for targets that take text.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || items.first()->data(0, kExprRole).toString().isEmpty()) return nullptr;
        auto* m = new QMimeData;
        m->setData(QString::fromLatin1(kFieldMime), items.first()->data(0, kExprRole).toString().toUtf8());
        m->setText(items.first()->data(0, kExprRole).toString());
        return m;
    }
};

// Two decimals at most, without trailing zeros: 12.50 gives 12.5 and 8.00 gives 8. Because the
// decimals are always written first, the zeros of a whole number are not eaten: 100.00 loses only
// ".00".
QString Num(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// Vertical flags are ignored, and what is neither centred nor right-aligned reads as left.
// SetProperty understands the same three words for Align, so a value shown in the inspector can be
// typed back.
QString AlignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}

// Indexed by the number of the TRptObjectKind, so the order here must follow that enum, and a new
// kind needs its prefix at the matching place.
const char* const kObjectPrefix[] = {"Memo", "Picture", "Barcode", "Line", "Shape", "Rich"};

// Elements made here for objects that came from no file live as long as the
// program, so no object ever holds an element of a document already gone.
QDomDocument& ElementHolder()
{
    static QDomDocument doc;
    return doc;
}

// Empty means the object is in no group; that covers objects without a source element as well as
// elements without the attribute.
QString GroupOf(const TRptObject& o) { return o.source.isNull() ? QString() : o.source.attribute(QStringLiteral("group")); }
}

// ---- Construction ----------------------------------------------------------

TReportDesigner::TReportDesigner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    // The message and question boxes are replaceable hooks. A default goes in only where none has
    // been set, so hooks the program assigned before creating a designer stay in force.
    if (!ShowErrorMessage)
        ShowErrorMessage = [](QWidget* p, const QString& text) { QMessageBox::warning(p, QStringLiteral("Formwright"), text); };
    if (!AskOpenFile)
        AskOpenFile = [](QWidget* p, const QString& filter, const QString& folder) {
            return QFileDialog::getOpenFileName(p, QString(), folder, filter);
        };
    if (!AskSaveFile)
        AskSaveFile = [](QWidget* p, const QString& filter, const QString& suggested) {
            return QFileDialog::getSaveFileName(p, QString(), suggested, filter);
        };
    if (!AskText)
        AskText = [](QWidget* p, const QString& label, const QString& value) {
            return QInputDialog::getText(p, QStringLiteral("Formwright"), label, QLineEdit::Normal, value);
        };
    if (!AskSaveChanges)
        AskSaveChanges = [](QWidget* p) {
            const auto b = QMessageBox::question(p, QStringLiteral("Formwright"), Text("MsgSaveChanges"),
                                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            // ConfirmClose reads these numbers: 0 saves, 1 discards and 2 cancels. Escape in the
            // box counts as its Cancel button and so gives 2.
            return b == QMessageBox::Save ? 0 : (b == QMessageBox::Discard ? 1 : 2);
        };
    // Actions come first, because BuildControls fetches them by name for the toolbars and
    // visibility toggles, and a name not yet in m_actions yields a null pointer. NewReport follows
    // so that its refresh fills finished widgets.
    BuildActions();
    BuildControls();
    NewReport();
    m_undo.clear();
    m_modified = false;
    UpdateViews();
}

TReportDesigner::~TReportDesigner() = default;

QAction* TReportDesigner::AddAction(const char* name, const std::function<void()>& run, const QKeySequence& key)
{
    // One string serves as text key, object name and key in m_actions, so renaming an action means
    // changing the toolbar, menu and UpdateActions lists too. With an empty run function the
    // action does nothing by itself, and somebody has to connect it: the dialog does so for
    // PreviewCmd, BuildControls for the visibility toggles.
    auto* a = new QAction(Text(name), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut works while the focus is in the designer or one of its children. For that
        // the action must also be added to this widget, which addAction below does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (run) connect(a, &QAction::triggered, this, [run] { run(); });
    addAction(a);
    m_actions.insert(a->objectName(), a);
    m_actionOrder << a->objectName();
    return a;
}

void TReportDesigner::BuildActions()
{
    AddAction("NewItemCmd", [this] { if (ConfirmClose()) NewReport(); });
    AddAction("NewReportCmd", [this] { if (ConfirmClose()) NewReport(); }, QKeySequence::New);
    AddAction("NewPageCmd", [this] { NewPage(); });
    AddAction("OpenCmd", [this] { OpenClick(); }, QKeySequence::Open);
    AddAction("SaveCmd", [this] { SaveClick(); }, QKeySequence::Save);
    AddAction("SaveAsCmd", [this] { SaveAsClick(); });
    AddAction("PreviewCmd", nullptr);
    AddAction("PageSettingsCmd", [this] { PageSettingsClick(); });
    AddAction("UndoCmd", [this] { Undo(); }, QKeySequence::Undo);
    AddAction("RedoCmd", [this] { Redo(); }, QKeySequence::Redo);
    AddAction("CutCmd", [this] { Cut(); }, QKeySequence::Cut);
    AddAction("CopyCmd", [this] { Copy(); }, QKeySequence::Copy);
    AddAction("PasteCmd", [this] { Paste(); }, QKeySequence::Paste);
    AddAction("DeleteCmd", [this] { DeleteSelection(); }, QKeySequence::Delete);
    AddAction("DeletePageCmd", [this] {
        if (m_report.pages.size() <= 1) {
            ShowErrorMessage(this, Text("MsgLastPage"));
            return;
        }
        BeginChange();
        m_report.pages.removeAt(m_page);
        // Deleting the page at index 1 of three leaves m_page at 1, now the former third page.
        // Deleting the one at index 2 pulls it back to 1, because only indexes 0 and 1 remain.
        m_page = std::min(m_page, int(m_report.pages.size()) - 1);
        m_selection.clear();
        EndChange();
    });
    AddAction("SelectAllCmd", [this] { SelectAll(); }, QKeySequence::SelectAll);
    AddAction("GroupCmd", [this] { Group(); });
    AddAction("UngroupCmd", [this] { Ungroup(); });
    AddAction("EditCmd", [this] { EditClick(); });
    AddAction("FindCmd", [this] { FindClick(); }, QKeySequence::Find);
    AddAction("ReplaceCmd", [this] { ReplaceClick(); }, QKeySequence::Replace);
    AddAction("FindNextCmd", [this] {
        if (m_find.isEmpty()) FindClick();
        else if (!FindNext(m_find)) ShowErrorMessage(this, Text("MsgNotFound").arg(m_find));
    }, QKeySequence::FindNext);
    AddAction("BringToFrontCmd", [this] { BringToFront(); });
    AddAction("SendToBackCmd", [this] { SendToBack(); });
    AddAction("AlignLeftCmd", [this] { AlignSelection(TAlign::Left); });
    AddAction("AlignRightCmd", [this] { AlignSelection(TAlign::Right); });
    AddAction("AlignTopCmd", [this] { AlignSelection(TAlign::Top); });
    AddAction("AlignBottomCmd", [this] { AlignSelection(TAlign::Bottom); });
    AddAction("SameWidthCmd", [this] { AlignSelection(TAlign::SameWidth); });
    AddAction("SameHeightCmd", [this] { AlignSelection(TAlign::SameHeight); });
    // Makes the handler of a font toggle. The first selected object decides the new state for the
    // whole selection: if it is bold, all become plain, otherwise all become bold. The outer
    // change turns the SetProperty calls into a single undo step.
    auto fontFlag = [this](const char* property) {
        return [this, property] {
            const QList<TRptObject*> objs = SelectedObjects();
            if (objs.isEmpty()) return;
            QString v = QStringLiteral("1");
            if (objs.first()->font.bold && QLatin1String(property) == QLatin1String("Bold")) v = QStringLiteral("0");
            if (objs.first()->font.italic && QLatin1String(property) == QLatin1String("Italic")) v = QStringLiteral("0");
            if (objs.first()->font.underline && QLatin1String(property) == QLatin1String("Underline")) v = QStringLiteral("0");
            BeginChange();
            for (TRptObject* o : objs) SetProperty(o->name, QString::fromLatin1(property), v);
            EndChange();
        };
    };
    AddAction("BoldCmd", fontFlag("Bold"));
    AddAction("ItalicCmd", fontFlag("Italic"));
    AddAction("UnderlineCmd", fontFlag("Underline"));
    AddAction("FrameAllCmd", [this] {
        BeginChange();
        for (TRptObject* o : SelectedObjects()) o->frame = FrameAll;
        EndChange();
    });
    AddAction("FrameNoneCmd", [this] {
        BeginChange();
        for (TRptObject* o : SelectedObjects()) o->frame = 0;
        EndChange();
    });
    // Makes a handler that puts a new object of a fixed kind and size at the top left corner of
    // the active band. If m_band names no existing band, the first band of the current page is
    // used.
    auto insert = [this](TRptObjectKind kind, QSizeF size, const QString& text) {
        return [this, kind, size, text] {
            TRptPage* page = Page();
            if (!page || page->bands.isEmpty()) return;
            QString band = m_band;
            if (!m_report.FindBand(band)) band = page->bands.first().name;
            InsertObject(kind, band, QRectF(QPointF(0, 0), size), text);
        };
    };
    AddAction("InsertMemoCmd", insert(TRptObjectKind::Memo, QSizeF(40, 6), QString()));
    AddAction("InsertPictureCmd", [this] { InsertPictureClick(); });
    AddAction("InsertBarcodeCmd", insert(TRptObjectKind::Barcode, QSizeF(50, 15), QStringLiteral("12345678")));
    AddAction("InsertLineCmd", insert(TRptObjectKind::Line, QSizeF(50, 0), QString()));
    AddAction("InsertRectCmd", insert(TRptObjectKind::Shape, QSizeF(30, 20), QString()));
    AddAction("InsertEllipseCmd", [this] {
        TRptPage* page = Page();
        if (!page || page->bands.isEmpty()) return;
        const QString band = m_report.FindBand(m_band) ? m_band : page->bands.first().name;
        // The shape is set after InsertObject has closed its own change, so an outer pair is
        // needed. With it, one undo removes the ellipse instead of first turning it back into the
        // default shape.
        BeginChange();
        const QString name = InsertObject(TRptObjectKind::Shape, band, QRectF(0, 0, 30, 20));
        if (TRptObject* o = m_report.FindObject(name)) o->shape = QStringLiteral("ellipse");
        EndChange();
    });
    AddAction("InsertRichCmd", insert(TRptObjectKind::RichText, QSizeF(80, 20), QString()));
    AddAction("InsertBandCmd", [this] { InsertBandClick(); });
    AddAction("DeleteBandCmd", [this] { DeleteBand(m_band); });
    // Kinds the template format cannot hold: present, so that authors see
    // they are missing, but never enabled.
    for (const char* name : {"NewDialogCmd", "InsertOleCmd", "InsertCrossCmd", "InsertChartCmd", "DatabaseCmd",
                             "DotMatrixCmd", "EncryptCmd", "ReportStylesCmd"}) {
        QAction* a = AddAction(name, nullptr);
        // UpdateActions enables only the names on its own lists, and none of these is among them,
        // so they stay disabled after each refresh.
        a->setEnabled(false);
        a->setToolTip(Text("NotSupported"));
        a->setStatusTip(Text("NotSupported"));
        a->setProperty("unsupported", true);
    }
    AddAction("ReportDataCmd", [this] { ReportDataClick(); });
    AddAction("VariablesCmd", [this] { VariablesClick(); });
    AddAction("ReportOptionsCmd", [this] { ReportOptionsClick(); });
    AddAction("ToolbarsCmd", nullptr);
    for (const char* name : {"StandardTBCmd", "TextTBCmd", "FrameTBCmd", "AlignTBCmd", "InspectorTBCmd",
                             "DataTreeTBCmd", "ReportTreeTBCmd", "ShowRulersCmd", "ShowGuidesCmd", "SnapGridCmd"}) {
        QAction* a = AddAction(name, nullptr);
        a->setCheckable(true);
        // The initial state is set before any toggled signal is connected, so no handler runs here
        // while the canvas and rulers do not exist yet.
        a->setChecked(true);
    }
    connect(m_actions.value(QStringLiteral("SnapGridCmd")), &QAction::toggled, this, [this](bool on) { m_snap = on; });
    connect(m_actions.value(QStringLiteral("ShowGuidesCmd")), &QAction::toggled, this, [this](bool on) {
        m_showGuides = on;
        UpdateViews();
    });
    AddAction("DeleteGuidesCmd", [this] {
        m_guides.clear();
        UpdateViews();
    });
    // Both steps use the factor 1.25, so zooming in and out again returns to the same scale, 1 to
    // 1.25 to 1, unless SetZoom met one of its limits on the way.
    AddAction("ZoomInCmd", [this] { SetZoom(m_zoom * 1.25); }, QKeySequence::ZoomIn);
    AddAction("ZoomOutCmd", [this] { SetZoom(m_zoom / 1.25); }, QKeySequence::ZoomOut);
    AddAction("OptionsCmd", [this] { OptionsClick(); });
    AddAction("HelpContentsCmd", [this] { QMessageBox::information(this, QStringLiteral("Formwright"), Text("HelpText")); });
    AddAction("AboutCmd", [this] { QMessageBox::about(this, QStringLiteral("Formwright"), Text("AboutText")); });
}

void TReportDesigner::BuildControls()
{
    // Toolbars stand above a splitter with the trees on the left, the canvas in the middle and the
    // inspector on the right. Canvas and rulers share one grid inside the scroll area, so they
    // line up and scroll as one.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(2);
    // Builds a toolbar from action names and ties its visibility to a checkable action. The names
    // must already be in m_actions; the toggle is the action the Toolbars menu shows, so menu and
    // bar agree.
    auto toolbar = [&](const char* name, std::initializer_list<const char*> actions, const char* toggle) {
        auto* tb = new QToolBar(this);
        tb->setObjectName(QString::fromLatin1(name));
        tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const char* a : actions) tb->addAction(m_actions.value(QString::fromLatin1(a)));
        bars->addWidget(tb);
        connect(m_actions.value(QString::fromLatin1(toggle)), &QAction::toggled, tb, &QWidget::setVisible);
        return tb;
    };
    toolbar("StandardBar", {"OpenCmd", "SaveCmd", "UndoCmd", "RedoCmd", "InsertMemoCmd", "InsertPictureCmd",
                            "InsertBarcodeCmd", "InsertLineCmd", "InsertRectCmd", "InsertBandCmd", "ZoomInCmd", "ZoomOutCmd"},
            "StandardTBCmd");
    toolbar("TextBar", {"BoldCmd", "ItalicCmd", "UnderlineCmd"}, "TextTBCmd");
    toolbar("FrameBar", {"FrameAllCmd", "FrameNoneCmd"}, "FrameTBCmd");
    toolbar("AlignBar", {"AlignLeftCmd", "AlignRightCmd", "AlignTopCmd", "AlignBottomCmd"}, "AlignTBCmd");
    bars->addStretch();
    layout->addLayout(bars);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitDesigner"));
    auto* left = new QSplitter(Qt::Vertical, split);
    ReportTree = new QTreeWidget(left);
    ReportTree->setObjectName(QStringLiteral("ReportTree"));
    ReportTree->setHeaderHidden(true);
    DataTree = new TDataTreeWidget(left);
    DataTree->setObjectName(QStringLiteral("DataTree"));
    DataTree->setHeaderHidden(true);
    DataTree->setDragEnabled(true);
    DataTree->setDragDropMode(QAbstractItemView::DragOnly);

    ScrollCanvas = new QScrollArea(split);
    ScrollCanvas->setObjectName(QStringLiteral("ScrollCanvas"));
    ScrollCanvas->setBackgroundRole(QPalette::Mid);
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    Canvas = new TDesignCanvas(this);
    RulerTop = new TDesignRuler(this, Qt::Horizontal);
    RulerLeft = new TDesignRuler(this, Qt::Vertical);
    grid->addWidget(RulerTop, 0, 1);
    grid->addWidget(RulerLeft, 1, 0);
    grid->addWidget(Canvas, 1, 1);
    // An empty third row and column take up the spare room. Without them the grid would spread the
    // canvas and rulers apart when the scroll area is larger than the page.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    ScrollCanvas->setWidget(holder);
    ScrollCanvas->setWidgetResizable(true);

    Inspector = new QTableWidget(0, 2, split);
    Inspector->setObjectName(QStringLiteral("Inspector"));
    Inspector->setHorizontalHeaderLabels({Text("Property"), Text("Value")});
    Inspector->verticalHeader()->hide();
    Inspector->horizontalHeader()->setStretchLastSection(true);
    // Index 1 is the canvas pane, which takes the extra width when the window grows, while the
    // trees and the inspector keep theirs.
    split->setStretchFactor(1, 1);
    split->setSizes({180, 600, 220});
    layout->addWidget(split, 1);

    connect(m_actions.value(QStringLiteral("InspectorTBCmd")), &QAction::toggled, Inspector, &QWidget::setVisible);
    connect(m_actions.value(QStringLiteral("DataTreeTBCmd")), &QAction::toggled, DataTree, &QWidget::setVisible);
    connect(m_actions.value(QStringLiteral("ReportTreeTBCmd")), &QAction::toggled, ReportTree, &QWidget::setVisible);
    connect(m_actions.value(QStringLiteral("ShowRulersCmd")), &QAction::toggled, this, [this](bool on) {
        RulerTop->setVisible(on);
        RulerLeft->setVisible(on);
    });
    connect(Inspector, &QTableWidget::cellChanged, this, &TReportDesigner::InspectorEdited);
    connect(ReportTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Name and page are copied out before anything else, because SetCurrentPage refreshes the
        // views, and FillTrees then deletes this very item. The root carries page -1, which leaves
        // the current page alone.
        const QString name = item->data(0, kNameRole).toString();
        const int page = item->data(0, Qt::UserRole).toInt();
        if (page != m_page && page >= 0) SetCurrentPage(page);
        if (m_report.FindObject(name)) SetSelection({name});
        else if (m_report.FindBand(name)) SelectBand(name);
    });
}

// Fills the given menu bar from the shared actions, so enabled and checked states need no extra
// work here. In the name lists an empty string means a separator, and a name without an action is
// passed over. The File menu is returned so that the caller can add entries of its own.
QMenu* TReportDesigner::AddMenus(QMenuBar* menuBar)
{
    auto bind = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!*n) {
                menu->addSeparator();
                continue;
            }
            if (QAction* a = m_actions.value(QString::fromLatin1(n))) menu->addAction(a);
        }
    };
    QMenu* file = menuBar->addMenu(Text("File"));
    file->setObjectName(QStringLiteral("FileMI"));
    bind(file, {"NewItemCmd", "NewReportCmd", "NewPageCmd", "NewDialogCmd", "", "OpenCmd", "SaveCmd", "SaveAsCmd", "",
                "PreviewCmd", "PageSettingsCmd", "", "EncryptCmd", "DotMatrixCmd"});
    QMenu* edit = menuBar->addMenu(Text("Edit"));
    edit->setObjectName(QStringLiteral("EditMI"));
    bind(edit, {"UndoCmd", "RedoCmd", "", "CutCmd", "CopyCmd", "PasteCmd", "", "DeleteCmd", "DeletePageCmd", "SelectAllCmd",
                "GroupCmd", "UngroupCmd", "EditCmd", "", "FindCmd", "ReplaceCmd", "FindNextCmd", "", "BringToFrontCmd",
                "SendToBackCmd", "AlignLeftCmd", "AlignRightCmd", "AlignTopCmd", "AlignBottomCmd", "SameWidthCmd", "SameHeightCmd"});

    QMenu* insert = menuBar->addMenu(Text("Insert"));
    insert->setObjectName(QStringLiteral("InsertMI"));
    bind(insert, {"InsertMemoCmd", "InsertPictureCmd", "InsertBarcodeCmd", "InsertLineCmd", "InsertRectCmd", "InsertEllipseCmd",
                  "InsertRichCmd", "", "InsertBandCmd", "DeleteBandCmd", "", "InsertOleCmd", "InsertCrossCmd", "InsertChartCmd",
                  "DatabaseCmd"});

    QMenu* report = menuBar->addMenu(Text("Report"));
    report->setObjectName(QStringLiteral("ReportMI"));
    bind(report, {"ReportDataCmd", "VariablesCmd", "ReportStylesCmd", "ReportOptionsCmd"});

    QMenu* view = menuBar->addMenu(Text("View"));
    view->setObjectName(QStringLiteral("ViewMI"));
    QMenu* bars = view->addMenu(Text("Toolbars"));
    bars->setObjectName(QStringLiteral("ToolbarsMI"));
    bind(bars, {"StandardTBCmd", "TextTBCmd", "FrameTBCmd", "AlignTBCmd", "InspectorTBCmd", "DataTreeTBCmd", "ReportTreeTBCmd"});
    view->addSeparator();
    bind(view, {"ShowRulersCmd", "ShowGuidesCmd", "DeleteGuidesCmd", "", "SnapGridCmd", "ZoomInCmd", "ZoomOutCmd", "OptionsCmd"});

    QMenu* help = menuBar->addMenu(Text("Help"));
    help->setObjectName(QStringLiteral("HelpMI"));
    bind(help, {"HelpContentsCmd", "AboutCmd"});
    return file;
}

// ---- Changes and undo --------------------------------------------------------

void TReportDesigner::BeginChange()
{
    // Changes nest. The outermost call alone takes the snapshot, and it must come before the first
    // field is touched; inner calls raise the depth. InsertPictureClick opens a change and calls
    // InsertObject, which reaches depth 2, yet one undo step results. A return between the pair
    // would leave the depth raised, and later edits would get no step of their own.
    if (m_changeDepth++ == 0) m_pending = m_report.ToXml();
}

void TReportDesigner::EndChange()
{
    // A call without an open change is ignored, and an inner call only lowers the depth. The rest
    // runs once, when the depth gets back to 0.
    if (m_changeDepth == 0 || --m_changeDepth > 0) return;
    m_undo << m_pending;
    // Enough steps to undo an afternoon's work without holding every state.
    while (m_undo.size() > 200) m_undo.removeFirst();
    m_pending.clear();
    // The redo snapshots follow from the state before this edit. Keeping them would let Redo
    // overwrite the new work with a state that never came after it.
    m_redo.clear();
    m_modified = true;
    UpdateViews();
    emit Changed();
}

void TReportDesigner::Restore(const QByteArray& xml)
{
    // The file name is put back after loading, so undo and redo leave the report tied to its file
    // whatever the loader does with that field.
    const QString file = m_report.fileName;
    QString error;
    m_report.LoadFromXml(xml, &error);
    m_report.fileName = file;
    // The restored report may have fewer pages. With two pages left an index of 2 becomes 1, and
    // the inner maximum keeps the upper bound at 0 even for an empty page list.
    m_page = std::clamp(m_page, 0, std::max(0, int(m_report.pages.size()) - 1));
    // Objects that do not exist in the restored state leave the selection. FillInspector
    // dereferences the object of a single selection and depends on such names being gone.
    QStringList kept;
    for (const QString& n : m_selection)
        if (m_report.FindObject(n)) kept << n;
    m_selection = kept;
    m_modified = true;
    UpdateViews();
    emit Changed();
}

void TReportDesigner::Undo()
{
    if (m_undo.isEmpty()) return;
    // The present state moves to the redo stack before it is replaced, so the two stacks pass
    // snapshots back and forth. After three edits they hold 3 and 0, after one Undo 2 and 1.
    // EndChange is not used, since it would add a step and empty m_redo.
    m_redo << m_report.ToXml();
    Restore(m_undo.takeLast());
}

void TReportDesigner::Redo()
{
    if (m_redo.isEmpty()) return;
    m_undo << m_report.ToXml();
    Restore(m_redo.takeLast());
}

// ---- Files --------------------------------------------------------------------

void TReportDesigner::Fail(const char* key, const QString& detail, QString* error)
{
    // The text goes both to the caller's error string and to the user through the hook, so a
    // caller that receives false does not need to show it again.
    const QString text = Text(key).arg(detail);
    if (error) *error = text;
    if (ShowErrorMessage) ShowErrorMessage(this, text);
}

bool TReportDesigner::LoadFile(const QString& path, QString* error)
{
    // The file is read into a separate template, and m_report is replaced only after success. A
    // damaged or unreadable file therefore leaves the open report, its selection and its undo
    // steps as they were.
    TReportTemplate read;
    QString fault;
    if (!read.LoadFromFile(path, &fault)) {
        Fail("MsgOpenFailed", fault, error);
        return false;
    }
    m_report = read;
    m_report.fileName = QFileInfo(path).absoluteFilePath();
    // A template without pages gets a blank one, so that the page index 0 set next is valid.
    if (m_report.pages.isEmpty()) m_report.pages << TRptPage();
    m_page = 0;
    m_selection.clear();
    m_band.clear();
    // Both stacks belong to the previous report. If they stayed, an undo would put that report's
    // content under the new file name, and the next save would write it there.
    m_undo.clear();
    m_redo.clear();
    m_modified = false;
    m_folder = QFileInfo(path).absolutePath();
    UpdateViews();
    emit FileNameChanged(m_report.fileName);
    return true;
}

bool TReportDesigner::SaveFile(const QString& path, QString* error)
{
    // Objects and bands are found by name throughout the designer, so a report that uses a name
    // twice is refused before the target file is touched.
    const QString dup = m_report.DuplicateName();
    if (!dup.isEmpty()) {
        Fail("MsgSaveFailed", Text("MsgDuplicateName").arg(dup), error);
        return false;
    }
    // QSaveFile writes beside the target and renames it over the old file
    // only once everything is written.
    QSaveFile f(path);
    const QByteArray xml = m_report.ToXml();
    // The three steps stop at the first failure. If opening or writing fails, commit is not
    // reached, and the old file keeps its content.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
        Fail("MsgSaveFailed", QStringLiteral("%1: %2").arg(path, f.errorString()), error);
        return false;
    }
    const QString before = m_report.fileName;
    m_report.fileName = QFileInfo(path).absoluteFilePath();
    // The undo steps survive a save. Going back past it is possible, and Restore then marks the
    // report as modified again, since it differs from the file.
    m_modified = false;
    UpdateActions();
    if (before != m_report.fileName) emit FileNameChanged(m_report.fileName);
    return true;
}

bool TReportDesigner::ConfirmClose()
{
    if (!m_modified) return true;
    // Answers are 0 for save, 1 for discard and 2 for cancel. Without a hook the changes count as
    // discarded.
    const int answer = AskSaveChanges ? AskSaveChanges(this) : 1;
    if (answer == 2) return false;
    if (answer == 1) return true;
    SaveClick();
    // SaveClick returns nothing, but SaveFile clears m_modified only when it succeeds. A cancelled
    // file dialog or a failed write leaves the flag set, so the caller is told not to close.
    return !m_modified;
}

void TReportDesigner::OpenClick()
{
    if (!ConfirmClose()) return;
    const QString path = AskOpenFile(this, Text("TemplateFilter"), m_folder);
    if (!path.isEmpty()) LoadFile(path);
}

void TReportDesigner::SaveClick()
{
    if (m_report.fileName.isEmpty()) SaveAsClick();
    else SaveFile(m_report.fileName);
}

void TReportDesigner::SaveAsClick()
{
    // A report with a file is offered its own path. One without is offered the last folder and the
    // report's name: "Invoice" in /reports becomes /reports/Invoice.fr3, and an unnamed one
    // becomes report.fr3.
    const QString suggested = m_report.fileName.isEmpty()
                                  ? QDir(m_folder).filePath((m_report.name.isEmpty() ? QStringLiteral("report") : m_report.name) +
                                                            QStringLiteral(".fr3"))
                                  : m_report.fileName;
    QString path = AskSaveFile(this, Text("TemplateFilter"), suggested);
    if (path.isEmpty()) return;
    // A typed name such as "invoice" becomes "invoice.fr3"; a name that already has a suffix is
    // left as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".fr3");
    SaveFile(path);
}

void TReportDesigner::NewReport()
{
    // Replaces the report with one page holding a 20 mm title and an 8 mm data band, so that
    // inserting works at once. It drops the present report without asking; the menu commands call
    // ConfirmClose first, and the constructor has nothing to lose.
    const QString folder = m_folder;
    m_report.Clear();
    m_report.fileName.clear();
    m_report.pages.clear();
    TRptPage page;
    TRptBand title;
    title.kind = TRptBandKind::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 20;
    TRptBand data;
    data.kind = TRptBandKind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = 8;
    page.bands << title << data;
    m_report.pages << page;
    m_page = 0;
    m_selection.clear();
    m_band.clear();
    m_undo.clear();
    m_redo.clear();
    m_modified = false;
    m_folder = folder;
    UpdateViews();
    emit FileNameChanged(QString());
}

void TReportDesigner::NewPage()
{
    BeginChange();
    TRptPage page;
    // Paper size and orientation carry over from the current page, while the margins stay at the
    // defaults of TRptPage. The values are copied before the append, which may move the pages in
    // memory and leave the pointer dangling.
    if (const TRptPage* cur = Page()) {
        page.paperWidth = cur->paperWidth;
        page.paperHeight = cur->paperHeight;
        page.landscape = cur->landscape;
    }
    page.name = m_report.UniqueName(QStringLiteral("Page"));
    TRptBand data;
    data.name = m_report.UniqueName(QStringLiteral("MasterData"));
    data.height = 8;
    page.bands << data;
    m_report.pages << page;
    m_page = m_report.pages.size() - 1;
    m_selection.clear();
    EndChange();
}

void TReportDesigner::SetCurrentPage(int page)
{
    // An index outside the report changes nothing. Selection and active band are cleared because
    // they belong to the page being left; an insert would otherwise go to a band that is not on
    // show.
    if (page < 0 || page >= m_report.pages.size()) return;
    m_page = page;
    m_selection.clear();
    m_band.clear();
    UpdateViews();
}

// ---- Objects ------------------------------------------------------------------

TRptPage* TReportDesigner::Page()
{
    // The pointer leads into m_report.pages and holds only until that list changes or the report
    // is reloaded. It is null when m_page is out of range, so callers have to test it.
    if (m_page < 0 || m_page >= m_report.pages.size()) return nullptr;
    return &m_report.pages[m_page];
}

TRptBand* TReportDesigner::BandOf(const QString& objectName, int* index)
{
    // Searches all pages for the band that holds the object, ignoring case. The index is written
    // only on a hit and is the position inside that band, valid until the band's list changes.
    for (TRptPage& p : m_report.pages)
        for (TRptBand& b : p.bands)
            for (int i = 0; i < b.objects.size(); ++i)
                if (b.objects[i].name.compare(objectName, Qt::CaseInsensitive) == 0) {
                    if (index) *index = i;
                    return &b;
                }
    return nullptr;
}

QList<TRptObject*> TReportDesigner::SelectedObjects()
{
    // The order of the selection is kept, since its first object is the reference for aligning and
    // for the font toggles. Names without an object are skipped. The pointers hold only while no
    // object is added, removed or reordered, which is why the methods that do so work by name
    // instead.
    QList<TRptObject*> list;
    for (const QString& n : m_selection)
        if (TRptObject* o = m_report.FindObject(n)) list << o;
    return list;
}

QString TReportDesigner::NewName(TRptObjectKind kind) const
{
    return m_report.UniqueName(QString::fromLatin1(kObjectPrefix[int(kind)]));
}

QString TReportDesigner::InsertObject(TRptObjectKind kind, const QString& bandName, const QRectF& rect, const QString& text)
{
    // Returns the new object's name, or an empty string when the band is unknown; then no change
    // has been opened. The band grows if needed: a 20 mm band that gets a picture 30 mm high at
    // its top becomes 30 mm, but one that gets a 6 mm memo keeps its height. Normalizing makes a
    // rectangle with negative height count by its lower edge too.
    TRptBand* band = m_report.FindBand(bandName);
    if (!band) return {};
    BeginChange();
    TRptObject o;
    o.kind = kind;
    o.name = NewName(kind);
    o.rect = rect;
    o.text = text;
    if (kind == TRptObjectKind::Picture || kind == TRptObjectKind::Shape || kind == TRptObjectKind::Line) o.allowExpressions = false;
    band->objects << o;
    // A band grows to hold what is put at its foot.
    band->height = std::max(band->height, rect.normalized().bottom());
    // The new object becomes the selection and its band the active one before EndChange, whose
    // refresh then already shows both.
    m_band = band->name;
    m_selection = QStringList{o.name};
    EndChange();
    return o.name;
}

QString TReportDesigner::InsertBand(TRptBandKind kind, const QString& dataSet)
{
    TRptPage* page = Page();
    if (!page) return {};
    BeginChange();
    TRptBand b;
    b.kind = kind;
    b.name = m_report.UniqueName(TReportTemplate::BandKindName(kind));
    b.height = kind == TRptBandKind::MasterData ? 8 : 15;
    b.dataSet = dataSet;
    // Bands stand in the order they print.
    int at = 0;
    while (at < page->bands.size() && int(page->bands[at].kind) <= int(kind)) ++at;
    // The search stops at the first band of a later kind, so a new band goes behind those of its
    // own kind. With a ReportTitle and a MasterData band present, a second MasterData band lands
    // at index 2. This rests on the numbers of TRptBandKind following the print order.
    page->bands.insert(at, b);
    m_band = b.name;
    EndChange();
    return b.name;
}

bool TReportDesigner::DeleteBand(const QString& bandName)
{
    TRptPage* page = Page();
    if (!page) return false;
    for (int i = 0; i < page->bands.size(); ++i)
        if (page->bands[i].name.compare(bandName, Qt::CaseInsensitive) == 0) {
            BeginChange();
            // The band takes its objects with it, so the selection is cut down afterwards to names
            // that still exist. Only the current page is searched; a band on another page gives
            // false.
            page->bands.removeAt(i);
            m_band.clear();
            QStringList kept;
            for (const QString& n : m_selection)
                if (m_report.FindObject(n)) kept << n;
            m_selection = kept;
            EndChange();
            return true;
        }
    return false;
}

bool TReportDesigner::SetBandHeight(const QString& bandName, double heightMM)
{
    TRptBand* b = m_report.FindBand(bandName);
    // Zero is accepted and a negative height refused. Objects that reach below the new height are
    // left where they are.
    if (!b || heightMM < 0) return false;
    BeginChange();
    b->height = heightMM;
    EndChange();
    return true;
}

void TReportDesigner::SetSelection(const QStringList& names)
{
    // The names stored are the report's own spellings, because other code compares them exactly.
    // Unknown and repeated names are dropped. With Memo1 and Memo2 in one group, asking for Memo2
    // gives Memo2, Memo1: the requested object stays first and so remains the reference for
    // aligning.
    QStringList sel;
    for (const QString& n : names)
        if (TRptObject* o = m_report.FindObject(n)) {
            if (!sel.contains(o->name)) sel << o->name;
            // Selecting one member of a group selects the group.
            const QString group = GroupOf(*o);
            if (!group.isEmpty())
                if (TRptPage* page = Page())
                    for (const TRptBand& b : page->bands)
                        for (const TRptObject& other : b.objects)
                            if (GroupOf(other) == group && !sel.contains(other.name)) sel << other.name;
        }
    m_selection = sel;
    // The band of the first selected object becomes active, so the next insert or paste lands
    // beside it. An empty selection leaves m_band as it was.
    if (!sel.isEmpty())
        if (TRptBand* b = BandOf(sel.first())) m_band = b->name;
    UpdateViews();
}

void TReportDesigner::SelectBand(const QString& bandName)
{
    // Clearing the objects is what makes the inspector show the band. An unknown name keeps the
    // previous band active but still clears them.
    if (TRptBand* b = m_report.FindBand(bandName)) m_band = b->name;
    m_selection.clear();
    UpdateViews();
}

void TReportDesigner::MoveSelection(double dxMM, double dyMM)
{
    // The distance is applied as given, without snapping to the grid or stopping at the band's
    // edges. All selected objects move by the same amount, so their spacing is kept.
    if (m_selection.isEmpty()) return;
    BeginChange();
    for (TRptObject* o : SelectedObjects()) o->rect.translate(dxMM, dyMM);
    EndChange();
}

bool TReportDesigner::SetObjectRect(const QString& objectName, const QRectF& rect)
{
    TRptObject* o = m_report.FindObject(objectName);
    if (!o) return false;
    BeginChange();
    o->rect = rect;
    EndChange();
    return true;
}

bool TReportDesigner::Rename(const QString& oldName, const QString& newName, QString* error)
{
    const QString name = newName.trimmed();
    if (name.isEmpty()) {
        if (error) *error = Text("MsgEmptyName");
        return false;
    }
    TRptObject* o = m_report.FindObject(oldName);
    TRptBand* b = o ? nullptr : m_report.FindBand(oldName);
    if (!o && !b) return false;
    // A change of case alone must pass: renaming memo1 to Memo1 would otherwise collide with the
    // object itself, because names are compared without case.
    const bool same = name.compare(oldName, Qt::CaseInsensitive) == 0;
    if (!same && (m_report.FindObject(name) || m_report.FindBand(name))) {
        if (error) *error = Text("MsgDuplicateName").arg(name);
        return false;
    }
    BeginChange();
    if (o) {
        // The selection holds names, so it has to follow the rename or the object would drop out
        // of it. Anchors and escaping limit the match to the whole name: renaming Memo1 does not
        // touch a selected Memo10.
        m_selection.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(oldName)),
                                                        QRegularExpression::CaseInsensitiveOption),
                                     name);
        o->name = name;
    } else {
        if (m_band.compare(oldName, Qt::CaseInsensitive) == 0) m_band = name;
        b->name = name;
    }
    EndChange();
    return true;
}

bool TReportDesigner::SetProperty(const QString& objectName, const QString& property, const QString& value, QString* error)
{
    // Values arrive as text, as the inspector holds them. Name is passed on at once, because
    // Rename has checks and a change of its own. Otherwise a band of the given name is tried
    // before an object, and a property that the one found does not know returns false.
    if (property == QLatin1String("Name")) return Rename(objectName, value, error);
    auto number = [&](double* out) {
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            if (error) *error = Text("MsgBadNumber").arg(value);
            return false;
        }
        *out = v;
        return true;
    };
    // "1" and "true" in any case mean on; other text, an empty value included, means off. A switch
    // thus has no invalid value.
    const bool flag = value.trimmed() == QLatin1String("1") || value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (TRptBand* b = m_report.FindBand(objectName)) {
        double v = 0;
        BeginChange();
        bool ok = true;
        if (property == QLatin1String("Height")) {
            ok = number(&v) && v >= 0;
            if (ok) b->height = v;
        } else if (property == QLatin1String("Kind")) {
            ok = TReportTemplate::BandKindFromName(value.trimmed(), &b->kind);
        } else if (property == QLatin1String("DataSet")) {
            b->dataSet = value.trimmed();
        } else if (property == QLatin1String("StartNewPage")) {
            b->startNewPage = flag;
        } else ok = false;
        // A refused value drops the snapshot instead of closing the change, so there is no undo
        // step, no modified mark and no refresh.
        if (ok) EndChange();
        else m_changeDepth = 0, m_pending.clear();
        return ok;
    }
    TRptObject* o = m_report.FindObject(objectName);
    if (!o) return false;
    BeginChange();
    double v = 0;
    bool ok = true;
    // Left and Top move the rectangle and keep its size, Width and Height resize it and keep its
    // top left corner. Setting Left to 20 on an object at 10 with width 40 leaves the width at 40
    // and moves the right edge to 60.
    if (property == QLatin1String("Left")) { if ((ok = number(&v))) o->rect.moveLeft(v); }
    else if (property == QLatin1String("Top")) { if ((ok = number(&v))) o->rect.moveTop(v); }
    else if (property == QLatin1String("Width")) { if ((ok = number(&v))) o->rect.setWidth(v); }
    else if (property == QLatin1String("Height")) { if ((ok = number(&v))) o->rect.setHeight(v); }
    else if (property == QLatin1String("Text")) o->text = value;
    else if (property == QLatin1String("Font")) o->font.family = value.trimmed();
    else if (property == QLatin1String("FontSize")) { if ((ok = number(&v) && v > 0)) o->font.size = v; }
    else if (property == QLatin1String("Bold")) o->font.bold = flag;
    else if (property == QLatin1String("Italic")) o->font.italic = flag;
    else if (property == QLatin1String("Underline")) o->font.underline = flag;
    else if (property == QLatin1String("Align")) {
        // The inspector edits the horizontal alignment alone, so the vertical flags are saved and
        // put back. A word other than center or right gives left.
        const Qt::Alignment v2 = o->align & Qt::AlignVertical_Mask;
        const QString a = value.trimmed().toLower();
        o->align = v2 | (a == QLatin1String("center") ? Qt::AlignHCenter : (a == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft));
    } else if (property == QLatin1String("Frame")) {
        bool okInt = false;
        const int f = value.trimmed().toInt(&okInt);
        ok = okInt && f >= 0 && f <= FrameAll;
        if (ok) o->frame = f;
        else if (error) *error = Text("MsgBadNumber").arg(value);
    } else if (property == QLatin1String("Fill")) {
        o->fill = value.trimmed().isEmpty() ? QColor() : QColor(value.trimmed());
        ok = value.trimmed().isEmpty() || o->fill.isValid();
    } else if (property == QLatin1String("Format")) o->format = value;
    else if (property == QLatin1String("DataField")) o->dataField = value.trimmed();
    else if (property == QLatin1String("BarType")) o->barType = value.trimmed();
    else if (property == QLatin1String("ShowText")) o->showText = flag;
    else if (property == QLatin1String("Shape")) o->shape = value.trimmed().toLower();
    else if (property == QLatin1String("LineWidth")) { if ((ok = number(&v) && v >= 0)) o->lineWidth = o->frameWidth = v; }
    else if (property == QLatin1String("Visible")) o->visible = flag;
    else if (property == QLatin1String("Stretch")) o->stretch = flag;
    else if (property == QLatin1String("WordWrap")) o->wordWrap = flag;
    else if (property == QLatin1String("Expressions")) o->allowExpressions = flag;
    else ok = false;
    if (ok) EndChange();
    else m_changeDepth = 0, m_pending.clear();
    return ok;
}

void TReportDesigner::AlignSelection(TAlign how)
{
    QList<TRptObject*> objs = SelectedObjects();
    if (objs.size() < 2) return;
    // The first selected object is the reference and does not move. This is a copy, so it holds
    // still while the loop writes to the objects. For Right with a first object ending at 50, an
    // object 20 wide moves to left 30. Fewer than two objects leave nothing to align.
    const QRectF first = objs.first()->rect;
    BeginChange();
    for (TRptObject* o : objs) {
        switch (how) {
        case TAlign::Left: o->rect.moveLeft(first.left()); break;
        case TAlign::Right: o->rect.moveRight(first.right()); break;
        case TAlign::Top: o->rect.moveTop(first.top()); break;
        case TAlign::Bottom: o->rect.moveBottom(first.bottom()); break;
        case TAlign::SameWidth: o->rect.setWidth(first.width()); break;
        case TAlign::SameHeight: o->rect.setHeight(first.height()); break;
        }
    }
    EndChange();
}

void TReportDesigner::BringToFront()
{
    if (m_selection.isEmpty()) return;
    BeginChange();
    // The front is the end of a band's list, and an object moves only within its own band.
    // Appending in selection order keeps that order: A, B, C with A and B selected becomes C, A,
    // B. Each position is looked up anew, because the previous move shifted the list.
    for (const QString& n : m_selection) {
        int i = 0;
        if (TRptBand* b = BandOf(n, &i)) b->objects.append(b->objects.takeAt(i));
    }
    EndChange();
}

void TReportDesigner::SendToBack()
{
    if (m_selection.isEmpty()) return;
    BeginChange();
    // Runs backwards because each object goes to the very start: with B and C selected in A, B, C,
    // first C and then B is prepended, giving B, C, A. Running forwards would swap the two.
    for (int k = m_selection.size() - 1; k >= 0; --k) {
        int i = 0;
        if (TRptBand* b = BandOf(m_selection[k], &i)) b->objects.prepend(b->objects.takeAt(i));
    }
    EndChange();
}

// A group is kept as the "group" name the objects share, so that it
// survives saving; clicking one member selects all of them.
void TReportDesigner::Group()
{
    if (m_selection.size() < 2) return;
    BeginChange();
    const QString group = m_report.UniqueName(QStringLiteral("Group"));
    for (TRptObject* o : SelectedObjects()) {
        // A copy of the element, so that the change stays with this object.
        o->source = o->source.isNull() ? ElementHolder().createElement(TReportTemplate::ObjectKindName(o->kind))
                                       : ElementHolder().importNode(o->source, true).toElement();
        // Copies of a QDomElement share one node. The attribute is set on the fresh element made
        // above, since writing to the old one would show in each object that still refers to it.
        o->source.setAttribute(QStringLiteral("group"), group);
    }
    EndChange();
}

void TReportDesigner::Ungroup()
{
    if (m_selection.isEmpty()) return;
    BeginChange();
    // Objects without an element cannot be in a group and are left alone. The others get a copied
    // element first, as in Group, so the attribute vanishes from this object only.
    for (TRptObject* o : SelectedObjects())
        if (!o->source.isNull()) {
            o->source = ElementHolder().importNode(o->source, true).toElement();
            o->source.removeAttribute(QStringLiteral("group"));
        }
    EndChange();
}

void TReportDesigner::Copy()
{
    QList<TRptObject*> objs = SelectedObjects();
    if (objs.isEmpty()) return;
    // The clipboard is the XML of a small template with one page and one band, so Paste can read
    // it with the ordinary loader. It is kept in m_clipboard; the system clipboard is not touched.
    TReportTemplate clip;
    TRptPage page;
    TRptBand band;
    band.name = QStringLiteral("Clip");
    for (TRptObject* o : objs) band.objects << *o;
    page.bands << band;
    clip.pages << page;
    m_clipboard = clip.ToXml();
    // Copying does not alter the report, so no EndChange follows to refresh the commands. This
    // call is what enables Paste.
    UpdateActions();
}

void TReportDesigner::Cut()
{
    // The copy has to come first, while the objects still exist. Only the deletion is a change, so
    // a cut is one undo step.
    Copy();
    DeleteSelection();
}

void TReportDesigner::Paste()
{
    if (m_clipboard.isEmpty()) return;
    TReportTemplate clip;
    // The clipboard is checked before a change is opened, so unusable content ends here without an
    // undo step.
    if (!clip.LoadFromXml(m_clipboard, nullptr) || clip.pages.isEmpty() || clip.pages.first().bands.isEmpty()) return;
    TRptPage* page = Page();
    if (!page || page->bands.isEmpty()) return;
    TRptBand* band = m_report.FindBand(m_band);
    if (!band) band = &page->bands.first();
    BeginChange();
    QStringList sel;
    // After a cut the names are free again, and the objects return under them at their old
    // position. After a copy with a 5 mm grid, the new object gets another name and sits 10 mm
    // further right and down. Each object is appended before the next is named, so several pasted
    // memos get different names.
    for (TRptObject o : clip.pages.first().bands.first().objects) {
        // A pasted copy gets a name of its own and sits a little aside.
        if (m_report.FindObject(o.name) || m_report.FindBand(o.name)) {
            o.name = NewName(o.kind);
            o.rect.translate(m_gridMM * 2, m_gridMM * 2);
        }
        if (!o.source.isNull()) {
            // The copy keeps what the file held but is in no group.
            o.source = ElementHolder().importNode(o.source, true).toElement();
            o.source.removeAttribute(QStringLiteral("group"));
        }
        band->objects << o;
        sel << o.name;
    }
    m_selection = sel;
    EndChange();
}

void TReportDesigner::DeleteSelection()
{
    if (m_selection.isEmpty()) return;
    BeginChange();
    // Band and position are looked up again for each name, because every removal shifts the
    // objects behind it.
    for (const QString& n : m_selection) {
        int i = 0;
        if (TRptBand* b = BandOf(n, &i)) b->objects.removeAt(i);
    }
    m_selection.clear();
    EndChange();
}

void TReportDesigner::SelectAll()
{
    QStringList all;
    if (TRptPage* p = Page())
        for (const TRptBand& b : p->bands)
            for (const TRptObject& o : b.objects) all << o.name;
    // Groups need no expansion here, since all objects of the page are in the list anyway. The
    // active band stays as it was.
    m_selection = all;
    UpdateViews();
}

bool TReportDesigner::FindNext(const QString& text)
{
    // The text is remembered even when nothing is found, so the Find Next command and the next
    // Find dialog start from it.
    m_find = text;
    if (text.isEmpty()) return false;
    // Every memo of every page in order, starting after the selected one.
    QList<QPair<int, QString>> memos;
    for (int p = 0; p < m_report.pages.size(); ++p)
        for (const TRptBand& b : m_report.pages[p].bands)
            for (const TRptObject& o : b.objects)
                if (o.kind == TRptObjectKind::Memo || o.kind == TRptObjectKind::RichText) memos << qMakePair(p, o.name);
    // With no single memo selected, -1 makes the search start at index 0, since the loop adds at
    // least 1.
    int start = -1;
    if (m_selection.size() == 1)
        for (int i = 0; i < memos.size(); ++i)
            if (memos[i].second == m_selection.first()) start = i;
    // Walks once round the whole list and tests the selected memo last. With four memos and start
    // at 2 the order is 3, 0, 1, 2, so a lone match that is already selected is found again rather
    // than reported missing.
    for (int k = 1; k <= memos.size(); ++k) {
        const auto& m = memos[(start + k) % memos.size()];
        if (m_report.FindObject(m.second)->text.contains(text, Qt::CaseInsensitive)) {
            // The page has to change before the selection is set, because SetCurrentPage clears
            // the selection.
            if (m.first != m_page) SetCurrentPage(m.first);
            SetSelection({m.second});
            return true;
        }
    }
    return false;
}

int TReportDesigner::ReplaceAll(const QString& text, const QString& replacement)
{
    if (text.isEmpty()) return 0;
    int count = 0;
    BeginChange();
    for (TRptObject* o : m_report.Objects())
        if (o->kind == TRptObjectKind::Memo || o->kind == TRptObjectKind::RichText) {
            const int n = o->text.count(text, Qt::CaseInsensitive);
            if (n) {
                o->text.replace(text, replacement, Qt::CaseInsensitive);
                count += n;
            }
        }
    // Without a match the snapshot is thrown away, so a vain search adds no undo step and does not
    // mark the report as modified.
    if (count) EndChange();
    else m_changeDepth = 0, m_pending.clear();
    return count;
}

void TReportDesigner::SetPageSettings(const TRptPage& s)
{
    TRptPage* page = Page();
    if (!page) return;
    BeginChange();
    // Only paper size, orientation and margins are taken from the argument. Its name and bands are
    // ignored, so a caller can pass a fresh TRptPage with just these fields filled in.
    page->paperWidth = s.paperWidth;
    page->paperHeight = s.paperHeight;
    page->landscape = s.landscape;
    page->leftMargin = s.leftMargin;
    page->topMargin = s.topMargin;
    page->rightMargin = s.rightMargin;
    page->bottomMargin = s.bottomMargin;
    EndChange();
}

void TReportDesigner::SetDataSets(const QStringList& names)
{
    BeginChange();
    m_report.dataSets.clear();
    // Names are trimmed, blank ones dropped and repeats ignored without regard to case: "Orders",
    // " orders" and an empty line leave one entry, spelled as it first appeared.
    for (const QString& n : names)
        if (!n.trimmed().isEmpty() && !m_report.dataSets.contains(n.trimmed(), Qt::CaseInsensitive)) m_report.dataSets << n.trimmed();
    EndChange();
}

void TReportDesigner::SetVariables(const QList<TRptVariable>& variables)
{
    BeginChange();
    m_report.variables = variables;
    EndChange();
}

void TReportDesigner::SetReportName(const QString& name)
{
    BeginChange();
    m_report.name = name;
    EndChange();
}

QStringList TReportDesigner::FieldsOf(const QString& dataSet) const
{
    QStringList fields;
    // Field names are gathered from the expressions in use rather than from a stored list. Both
    // [Orders."City"] and [Orders.City] match, giving Orders and City; [Date] has no dot and is
    // passed over. A field used several times is listed once, in its first spelling.
    static const QRegularExpression expr(QStringLiteral("\\[\\s*([^\\].\"]+)\\.\"?([^\\]\"]+)\"?\\s*\\]"));
    for (const TRptPage& p : m_report.pages)
        for (const TRptBand& b : p.bands)
            for (const TRptObject& o : b.objects) {
                auto it = expr.globalMatch(o.text + QLatin1Char(' ') + o.dataField);
                while (it.hasNext()) {
                    const auto m = it.next();
                    if (m.captured(1).trimmed().compare(dataSet, Qt::CaseInsensitive) == 0 &&
                        !fields.contains(m.captured(2).trimmed(), Qt::CaseInsensitive))
                        fields << m.captured(2).trimmed();
                }
            }
    return fields;
}

bool TReportDesigner::PrepareSample(TPreparedReport* report, QString* error)
{
    // The engine gets a copy, so the sample texts that OnBeforePrint writes into objects stay out
    // of the edited report.
    TReportTemplate copy = m_report;
    TReportEngine engine(&copy);
    QList<TTableDataSet*> sets;
    for (const QString& ds : m_report.dataSets) {
        auto* set = new TTableDataSet(ds);
        set->fields = FieldsOf(ds);
        // Each data set gets three made-up rows whose values name their field: City yields "City
        // 1", "City 2" and "City 3". The author can thus see both the repetition of a band and
        // which field stands where.
        for (int r = 1; r <= 3; ++r) {
            QVariantList row;
            for (const QString& f : set->fields) row << QStringLiteral("%1 %2").arg(f).arg(r);
            set->rows << row;
        }
        sets << set;
        engine.AddDataSet(set);
    }
    // Memos that the program fills when it prints show their names, so the
    // author sees where each value will stand.
    engine.OnBeforePrint = [](TRptObject& o) {
        if (o.kind == TRptObjectKind::Memo && o.text.isEmpty()) o.text = o.name;
        // An expression would bring in sample values with letters and spaces, which types such as
        // EAN cannot encode. Fixed digits are used instead, while a literal text is kept.
        if (o.kind == TRptObjectKind::Barcode && (o.text.isEmpty() || o.text.contains(QLatin1Char('['))))
            o.text = QStringLiteral("12345678");
    };
    QString fault;
    const bool ok = engine.Prepare(report, false, &fault);
    // The data sets belong to this method and are freed whether Prepare succeeded or not. They
    // must live until it returns, because the engine reads its rows from them.
    qDeleteAll(sets);
    if (!ok) Fail("MsgPreviewFailed", fault, error);
    return ok;
}

// ---- View -------------------------------------------------------------------

void TReportDesigner::SetZoom(double zoom)
{
    // The scale stays between a quarter and eight times. The views are refreshed even at a limit.
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    UpdateViews();
}

void TReportDesigner::SetGridMM(double mm)
{
    // A step of zero or less, or above 50 mm, is ignored and the old one kept. The lower limit
    // matters because Snap divides by this value.
    if (mm > 0 && mm <= 50) m_gridMM = mm;
    UpdateViews();
}

double TReportDesigner::Snap(double mm) const
{
    // Rounds to the nearest grid line: with a 5 mm grid 7.3 becomes 5 and 7.6 becomes 10. With
    // snapping off the value passes unchanged.
    if (!m_snap || m_gridMM <= 0) return mm;
    return std::round(mm / m_gridMM) * m_gridMM;
}

bool TReportDesigner::HandleKey(QKeyEvent* event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    // Arrow keys count as handled even without a selection. Other keys return false above, so that
    // the caller can treat them in its usual way.
    if (m_selection.isEmpty()) return true;
    // Ctrl moves by a tenth of a millimetre, otherwise by a grid step.
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : m_gridMM;
    BeginChange();
    for (TRptObject* o : SelectedObjects()) {
        // Shift resizes instead of moving, and the size stops at zero. With a 5 mm grid, Shift and
        // Right turn a width of 40 into 45; with Ctrl held as well it becomes 40.1. Each key press
        // is one undo step.
        if (event->modifiers() & Qt::ShiftModifier) {
            o->rect.setWidth(std::max(0.0, o->rect.width() + dx * step));
            o->rect.setHeight(std::max(0.0, o->rect.height() + dy * step));
        } else o->rect.translate(dx * step, dy * step);
    }
    EndChange();
    return true;
}

void TReportDesigner::UpdateViews()
{
    if (Canvas) {
        // The canvas is laid out first, because the rulers take their length from its new size.
        Canvas->Relayout();
        RulerTop->setFixedWidth(Canvas->width());
        RulerLeft->setFixedHeight(Canvas->height());
        RulerTop->update();
        RulerLeft->update();
    }
    FillInspector();
    FillTrees();
    UpdateActions();
}

void TReportDesigner::UpdateActions()
{
    // Enables commands by what they need at the moment. Names are looked up in m_actions and
    // missing ones skipped. A command that depends on the selection or the report's content must
    // be listed here, or it keeps the state it was created with.
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = m_actions.value(QString::fromLatin1(name))) a->setEnabled(on);
    };
    const bool any = !m_selection.isEmpty();
    enable("UndoCmd", CanUndo());
    enable("RedoCmd", CanRedo());
    for (const char* n : {"CutCmd", "CopyCmd", "DeleteCmd", "BringToFrontCmd", "SendToBackCmd", "BoldCmd", "ItalicCmd",
                          "UnderlineCmd", "FrameAllCmd", "FrameNoneCmd", "UngroupCmd"})
        enable(n, any);
    for (const char* n : {"GroupCmd", "AlignLeftCmd", "AlignRightCmd", "AlignTopCmd", "AlignBottomCmd", "SameWidthCmd", "SameHeightCmd"})
        enable(n, m_selection.size() > 1);
    enable("EditCmd", m_selection.size() == 1);
    enable("PasteCmd", !m_clipboard.isEmpty());
    enable("DeletePageCmd", m_report.pages.size() > 1);
    enable("DeleteBandCmd", m_report.FindBand(m_band) != nullptr);
    const bool bands = Page() && !Page()->bands.isEmpty();
    for (const char* n : {"InsertMemoCmd", "InsertPictureCmd", "InsertBarcodeCmd", "InsertLineCmd", "InsertRectCmd",
                          "InsertEllipseCmd", "InsertRichCmd"})
        enable(n, bands);
}

void TReportDesigner::FillInspector()
{
    if (!Inspector) return;
    // Filling the table emits cellChanged just as typing does. The flag makes InspectorEdited
    // ignore these signals; without it, each refresh would come back as a series of edits.
    m_filling = true;
    Inspector->setRowCount(0);
    // The left column holds the very property names that SetProperty compares, so a new editable
    // row needs a branch there. Rows appear for a single object or, with nothing selected, for the
    // active band; several selected objects give an empty table.
    QList<QPair<QString, QString>> rows;
    bool editable = true;
    QString owner;
    if (m_selection.size() == 1) {
        const TRptObject* o = m_report.FindObject(m_selection.first());
        owner = o->name;
        rows << qMakePair(QStringLiteral("Name"), o->name) << qMakePair(QStringLiteral("Kind"), TReportTemplate::ObjectKindName(o->kind))
             << qMakePair(QStringLiteral("Left"), Num(o->rect.left())) << qMakePair(QStringLiteral("Top"), Num(o->rect.top()))
             << qMakePair(QStringLiteral("Width"), Num(o->rect.width())) << qMakePair(QStringLiteral("Height"), Num(o->rect.height()))
             << qMakePair(QStringLiteral("Visible"), QString::number(o->visible));
        switch (o->kind) {
        case TRptObjectKind::Memo:
        case TRptObjectKind::RichText:
            rows << qMakePair(QStringLiteral("Text"), o->text) << qMakePair(QStringLiteral("Font"), o->font.family)
                 << qMakePair(QStringLiteral("FontSize"), Num(o->font.size)) << qMakePair(QStringLiteral("Bold"), QString::number(o->font.bold))
                 << qMakePair(QStringLiteral("Italic"), QString::number(o->font.italic))
                 << qMakePair(QStringLiteral("Underline"), QString::number(o->font.underline))
                 << qMakePair(QStringLiteral("Align"), AlignName(o->align)) << qMakePair(QStringLiteral("Frame"), QString::number(o->frame))
                 << qMakePair(QStringLiteral("Fill"), o->fill.isValid() ? o->fill.name() : QString())
                 << qMakePair(QStringLiteral("Format"), o->format) << qMakePair(QStringLiteral("WordWrap"), QString::number(o->wordWrap))
                 << qMakePair(QStringLiteral("Stretch"), QString::number(o->stretch))
                 << qMakePair(QStringLiteral("Expressions"), QString::number(o->allowExpressions));
            break;
        case TRptObjectKind::Barcode:
            rows << qMakePair(QStringLiteral("Text"), o->text) << qMakePair(QStringLiteral("BarType"), o->barType)
                 << qMakePair(QStringLiteral("ShowText"), QString::number(o->showText));
            break;
        case TRptObjectKind::Picture:
            rows << qMakePair(QStringLiteral("DataField"), o->dataField) << qMakePair(QStringLiteral("Frame"), QString::number(o->frame));
            break;
        case TRptObjectKind::Shape:
            // A shape shows frameWidth and a line lineWidth under the same row name. SetProperty
            // writes both fields for LineWidth, so one branch serves the two kinds.
            rows << qMakePair(QStringLiteral("Shape"), o->shape) << qMakePair(QStringLiteral("LineWidth"), Num(o->frameWidth))
                 << qMakePair(QStringLiteral("Fill"), o->fill.isValid() ? o->fill.name() : QString());
            break;
        case TRptObjectKind::Line: rows << qMakePair(QStringLiteral("LineWidth"), Num(o->lineWidth)); break;
        }
    } else if (m_selection.isEmpty() && m_report.FindBand(m_band)) {
        const TRptBand* b = m_report.FindBand(m_band);
        owner = b->name;
        rows << qMakePair(QStringLiteral("Name"), b->name) << qMakePair(QStringLiteral("Kind"), TReportTemplate::BandKindName(b->kind))
             << qMakePair(QStringLiteral("Height"), Num(b->height)) << qMakePair(QStringLiteral("DataSet"), b->dataSet)
             << qMakePair(QStringLiteral("StartNewPage"), QString::number(b->startNewPage));
    } else editable = false;
    // The name is kept on the table itself, so an edit goes to the object or band these rows
    // describe instead of being worked out from the selection.
    Inspector->setProperty("owner", owner);
    Inspector->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        auto* key = new QTableWidgetItem(rows[i].first);
        key->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(i, 0, key);
        auto* val = new QTableWidgetItem(rows[i].second);
        // An object's kind is what it is; a band's kind can change.
        if (!editable || (rows[i].first == QLatin1String("Kind") && m_selection.size() == 1)) val->setFlags(Qt::ItemIsEnabled);
        Inspector->setItem(i, 1, val);
    }
    m_filling = false;
}

void TReportDesigner::InspectorEdited(int row, int column)
{
    if (m_filling || column != 1) return;
    // Owner, property and value are copied now, as the queued call runs later and a successful
    // edit refills the table, which deletes these items.
    const QString owner = Inspector->property("owner").toString();
    const QString property = Inspector->item(row, 0)->text();
    const QString value = Inspector->item(row, 1)->text();
    // Edits run after the table finished its own signal.
    QMetaObject::invokeMethod(this, [this, owner, property, value] {
        QString fault;
        if (!SetProperty(owner, property, value, &fault)) {
            if (!fault.isEmpty()) ShowErrorMessage(this, fault);
            // A refused edit causes no refresh of its own, so the table still shows the typed
            // text. Refilling puts the stored value back.
            FillInspector();
        }
    }, Qt::QueuedConnection);
}

void TReportDesigner::FillTrees()
{
    if (!ReportTree) return;
    // The tree is rebuilt from scratch on each refresh, so item pointers do not outlive a call of
    // UpdateViews, and items the user collapsed are open again. Qt::UserRole holds the page index
    // that the click handler uses.
    ReportTree->clear();
    auto* root = new QTreeWidgetItem(ReportTree, {m_report.name.isEmpty() ? QStringLiteral("Report") : m_report.name});
    root->setData(0, Qt::UserRole, -1);
    for (int p = 0; p < m_report.pages.size(); ++p) {
        const TRptPage& page = m_report.pages[p];
        auto* pi = new QTreeWidgetItem(root, {page.name});
        pi->setData(0, Qt::UserRole, p);
        for (const TRptBand& b : page.bands) {
            auto* bi = new QTreeWidgetItem(pi, {b.name});
            bi->setData(0, Qt::UserRole, p);
            bi->setData(0, kNameRole, b.name);
            for (const TRptObject& o : b.objects) {
                auto* oi = new QTreeWidgetItem(bi, {o.name});
                oi->setData(0, Qt::UserRole, p);
                oi->setData(0, kNameRole, o.name);
                if (m_selection.contains(o.name)) oi->setSelected(true);
            }
        }
    }
    ReportTree->expandAll();

    DataTree->clear();
    auto* sets = new QTreeWidgetItem(DataTree, {Text("DataSets")});
    for (const QString& ds : m_report.dataSets) {
        auto* si = new QTreeWidgetItem(sets, {ds});
        for (const QString& f : FieldsOf(ds)) {
            auto* fi = new QTreeWidgetItem(si, {f});
            // For the field City of Orders this gives [Orders."City"], a form that FieldsOf
            // recognizes. A field dropped into a memo therefore keeps its place in this tree.
            fi->setData(0, kExprRole, QStringLiteral("[%1.\"%2\"]").arg(ds, f));
        }
    }
    auto* vars = new QTreeWidgetItem(DataTree, {Text("Variables")});
    for (const TRptVariable& v : m_report.variables) {
        auto* vi = new QTreeWidgetItem(vars, {v.name});
        vi->setData(0, kExprRole, QStringLiteral("[%1]").arg(v.name));
    }
    auto* sys = new QTreeWidgetItem(DataTree, {Text("SystemVariables")});
    for (const char* s : {"Page#", "TotalPages#", "Line#", "Date", "Time"}) {
        auto* si = new QTreeWidgetItem(sys, {QString::fromLatin1(s)});
        si->setData(0, kExprRole, QStringLiteral("[%1]").arg(QString::fromLatin1(s)));
    }
    DataTree->expandAll();
}

// ---- Dialogs ----------------------------------------------------------------

void TReportDesigner::PageSettingsClick()
{
    TRptPage* page = Page();
    if (!page) return;
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("PageSettingsDialog"));
    dlg.setWindowTitle(Text("PageSettingsCmd").remove(QStringLiteral("...")));
    auto* form = new QFormLayout(&dlg);
    // Adds a labelled number box with one decimal. The box limits its value to 0 and max, so
    // neither the stored size nor a typed one can be negative.
    auto spin = [&](const char* label, double value, double max) {
        auto* s = new QDoubleSpinBox(&dlg);
        s->setRange(0, max);
        s->setDecimals(1);
        s->setValue(value);
        form->addRow(Text(label), s);
        return s;
    };
    QDoubleSpinBox* w = spin("PaperWidth", page->paperWidth, 2000);
    QDoubleSpinBox* h = spin("PaperHeight", page->paperHeight, 2000);
    auto* land = new QCheckBox(Text("Landscape"), &dlg);
    land->setChecked(page->landscape);
    form->addRow(land);
    // Connected after the box got its initial state, so opening the dialog does not swap anything.
    // Ticking it with 210 by 297 gives 297 by 210. If the sides already suit the orientation, they
    // stay.
    connect(land, &QCheckBox::toggled, &dlg, [w, h](bool on) {
        // Turning the page swaps its sides.
        const double a = w->value(), b = h->value();
        if ((on && a < b) || (!on && a > b)) {
            w->setValue(b);
            h->setValue(a);
        }
    });
    QDoubleSpinBox* l = spin("LeftMargin", page->leftMargin, 200);
    QDoubleSpinBox* t = spin("TopMargin", page->topMargin, 200);
    QDoubleSpinBox* r = spin("RightMargin", page->rightMargin, 200);
    QDoubleSpinBox* b = spin("BottomMargin", page->bottomMargin, 200);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog's boxes hold the only values SetPageSettings reads, so a fresh page carries them.
    // The report is first touched there, which means Cancel leaves it unchanged.
    TRptPage s;
    s.paperWidth = w->value();
    s.paperHeight = h->value();
    s.landscape = land->isChecked();
    s.leftMargin = l->value();
    s.topMargin = t->value();
    s.rightMargin = r->value();
    s.bottomMargin = b->value();
    SetPageSettings(s);
}

namespace {
// A dialog with one text box, one entry per line.
bool AskLines(QWidget* parent, const QString& label, QString* text)
{
    // The string is both the starting content and the result. It is written only when OK is
    // pressed, so after a cancel the caller still has its own text.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Formwright"));
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(label, &dlg));
    auto* edit = new QPlainTextEdit(*text, &dlg);
    lay->addWidget(edit);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    lay->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return false;
    *text = edit->toPlainText();
    return true;
}
}

void TReportDesigner::ReportDataClick()
{
    QString text = m_report.dataSets.join(QLatin1Char('\n'));
    // Blank lines and repeated names may come out of the box; SetDataSets sorts them out.
    if (AskLines(this, Text("DataSetsOnePerLine"), &text)) SetDataSets(text.split(QLatin1Char('\n')));
}

void TReportDesigner::VariablesClick()
{
    QStringList lines;
    for (const TRptVariable& v : m_report.variables) lines << v.name + QLatin1Char('=') + v.value;
    QString text = lines.join(QLatin1Char('\n'));
    if (!AskLines(this, Text("VariablesOnePerLine"), &text)) return;
    QList<TRptVariable> vars;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The first equals sign divides name and value: "Rate=a=b" gives Rate and "a=b". The name
        // is trimmed but the value keeps its spaces. A line without a sign is a variable with an
        // empty value, and a line without a name is dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        TRptVariable v;
        v.name = (eq < 0 ? line : line.left(eq)).trimmed();
        v.value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!v.name.isEmpty()) vars << v;
    }
    SetVariables(vars);
}

void TReportDesigner::ReportOptionsClick()
{
    const QString name = AskText(this, Text("ReportName"), m_report.name);
    // A cancelled dialog and a cleared box both arrive as empty text, so an empty answer leaves
    // the name as it is.
    if (!name.isEmpty() && name != m_report.name) SetReportName(name);
}

void TReportDesigner::OptionsClick()
{
    const QString v = AskText(this, Text("GridSize"), Num(m_gridMM));
    if (v.isEmpty()) return;
    bool ok = false;
    const double mm = v.toDouble(&ok);
    // The limits repeat those of SetGridMM, which ignores a bad value without a word. Testing them
    // here lets the user see a message, so the two places must change together.
    if (!ok || mm <= 0 || mm > 50) ShowErrorMessage(this, Text("MsgBadNumber").arg(v));
    else SetGridMM(mm);
}

void TReportDesigner::FindClick()
{
    const QString text = AskText(this, Text("FindWhat"), m_find);
    if (text.isEmpty()) return;
    if (!FindNext(text)) ShowErrorMessage(this, Text("MsgNotFound").arg(text));
}

void TReportDesigner::ReplaceClick()
{
    const QString text = AskText(this, Text("FindWhat"), m_find);
    if (text.isEmpty()) return;
    // The replacement may be empty, which deletes the text found. AskText returns only a string
    // and could not tell that from a cancel, so the dialog is called directly with its ok flag.
    bool ok = false;
    const QString with = QInputDialog::getText(this, QStringLiteral("Formwright"), Text("ReplaceWith"), QLineEdit::Normal, QString(), &ok);
    if (!ok) return;
    m_find = text;
    const int n = ReplaceAll(text, with);
    if (n == 0) ShowErrorMessage(this, Text("MsgNotFound").arg(text));
    else QMessageBox::information(this, QStringLiteral("Formwright"), Text("MsgReplaced").arg(n));
}

void TReportDesigner::InsertPictureClick()
{
    TRptPage* page = Page();
    if (!page || page->bands.isEmpty()) return;
    const QString path = AskOpenFile(this, Text("PictureFilter"), m_folder);
    if (path.isEmpty()) return;
    QFile f(path);
    QByteArray bytes;
    // The size is tested before anything is read. A file that is too large or cannot be opened
    // leaves the bytes empty and ends in the same message as one that is not an image.
    if (f.size() <= TReportTemplate::MaxFileBytes && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        ShowErrorMessage(this, Text("MsgPictureFailed").arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QString band = m_report.FindBand(m_band) ? m_band : page->bands.first().name;
    BeginChange();
    const double w = 40;
    // The picture is 40 mm wide, and its height follows the proportions: 800 by 600 pixels give 30
    // mm. A very tall image of 100 by 1000 would need 400 mm and is held at 100.
    const double h = image.width() > 0 ? std::min(100.0, w * image.height() / image.width()) : 30;
    const QString name = InsertObject(TRptObjectKind::Picture, band, QRectF(0, 0, w, h));
    // The file's own bytes are stored, not the decoded image, which served to test the file and
    // find its proportions. The outer change joins this with the insertion into one undo step.
    if (TRptObject* o = m_report.FindObject(name)) o->picture = bytes;
    EndChange();
}

void TReportDesigner::InsertBandClick()
{
    QStringList kinds;
    // Offers the kinds from 0 up to ReportSummary, so the enum must have no gaps and ReportSummary
    // must stay its last member for all kinds to be listed. The chosen name is turned back into a
    // kind below.
    for (int k = 0; k <= int(TRptBandKind::ReportSummary); ++k) kinds << TReportTemplate::BandKindName(TRptBandKind(k));
    bool ok = false;
    const QString kind = QInputDialog::getItem(this, QStringLiteral("Formwright"), Text("BandKind"), kinds, 3, false, &ok);
    if (!ok) return;
    TRptBandKind k;
    if (!TReportTemplate::BandKindFromName(kind, &k)) return;
    QString ds;
    if (k == TRptBandKind::MasterData && !m_report.dataSets.isEmpty())
        ds = QInputDialog::getItem(this, QStringLiteral("Formwright"), Text("DataSet"), m_report.dataSets, 0, true, &ok);
    InsertBand(k, ds);
}

void TReportDesigner::EditClick()
{
    if (m_selection.size() != 1) return;
    TRptObject* o = m_report.FindObject(m_selection.first());
    // Only these three kinds have a text to edit; for the others the command does nothing.
    if (!o || (o->kind != TRptObjectKind::Memo && o->kind != TRptObjectKind::RichText && o->kind != TRptObjectKind::Barcode)) return;
    bool ok = false;
    const QString text =
        QInputDialog::getMultiLineText(this, QStringLiteral("Formwright"), Text("MemoText"), o->text, &ok);
    // Text that was confirmed without a change is not written, so it leaves no undo step.
    if (ok && text != o->text) SetProperty(o->name, QStringLiteral("Text"), text);
}

// ---- Dialog of its own ---------------------------------------------------------

TReportDesignerDialog::TReportDesignerDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDesignerDialog"));
    setWindowTitle(QStringLiteral("Formwright"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Designer = new TReportDesigner(this);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    Designer->AddMenus(bar);
    lay->setMenuBar(bar);
    lay->addWidget(Designer, 1);
    // The designer creates this action without a handler, and the dialog supplies the preview
    // window. The sample report lives only as long as this call. On failure PrepareSample has
    // already told the user why, so nothing more is shown.
    connect(Designer->ActionNamed(QStringLiteral("PreviewCmd")), &QAction::triggered, this, [this] {
        TPreparedReport report;
        if (!Designer->PrepareSample(&report)) return;
        TReportPreviewDialog preview(this);
        preview.Preview->SetReport(report);
        preview.exec();
    });
    auto* box = new QDialogButtonBox(this);
    QPushButton* close = box->addButton(Text("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("BtnClose"));
    lay->addWidget(box);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto caption = [this](const QString& file) {
        setWindowTitle(file.isEmpty() ? QStringLiteral("Formwright") : QStringLiteral("Formwright - ") + QDir::toNativeSeparators(file));
    };
    // The designer reported its first empty name while it was being constructed, before this
    // connection existed, which is why the title is also set at the top. Later an empty name, as
    // NewReport sends it, brings back the plain title.
    connect(Designer, &TReportDesigner::FileNameChanged, this, caption);
    resize(1000, 700);
}

// Closing by the close box, the Close button or Escape all come here, so
// unsaved changes are asked about on every way out.
void TReportDesignerDialog::reject()
{
    // When the base method is not called the dialog stays visible, and QDialog then ignores the
    // close event, so a cancel in the question keeps the window open.
    if (Designer->ConfirmClose()) QDialog::reject();
}
