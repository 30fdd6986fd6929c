/*
 * Looks up the designer's interface texts by key in a fixed table with one column per language.
 * The current language is a single file-wide variable, set from the system locale at program start
 * and changed by the two SetLanguage functions. Text finds the table row through a hash that is
 * built on the first lookup, then uses the language's numeric value to pick the column. The
 * returned string is a copy, so a language change shows up in later Text calls and does not alter
 * strings already handed out. Complete walks the table itself and needs neither the hash nor the
 * current language.
 */
#include "platform/ReportDesignerTexts.h"

#include <QHash>
#include <QLocale>

#include <cstring>

namespace TDesignerTexts {
namespace {

// One row of the table. It holds bare pointers to string literals, which live as long as the
// program, so nothing here is allocated or freed.
struct TEntry
{
    // Compared by content and with case: "SaveCmd" and "savecmd" are different keys. Text decodes
    // an unknown key as Latin-1, so plain ASCII keys come back unchanged.
    const char* key;
    // The order must match the enumerators of TLang, because Text uses the enumerator's value as
    // the index: English 0, Korean 1, Chinese 2, Japanese 3. A further language needs a larger
    // array, an enumerator at the same position and a text in each row. A row that is given too
    // few texts still compiles; the remaining pointers are null, which Complete detects.
    const char* text[4]; // English, Korean, Chinese, Japanese
};

// Each key should stand here once, since the hash keeps a single row per key. The literals must
// reach the program as UTF-8, because Text decodes them that way. Where a text has the marker %1,
// all four translations carry it, so a value can be put in whatever the language. The & in the
// menu titles marks the access key, and each title uses the same letter in all four languages, for
// example F in "&File" and "파일(&F)". File filters keep the same patterns in parentheses; translate
// just the words before them.
const TEntry kTexts[] = {
    {"File", {"&File", "파일(&F)", "文件(&F)", "ファイル(&F)"}},
    {"Edit", {"&Edit", "편집(&E)", "编辑(&E)", "編集(&E)"}},
    {"Insert", {"&Insert", "삽입(&I)", "插入(&I)", "挿入(&I)"}},
    {"Report", {"&Report", "보고서(&R)", "报表(&R)", "レポート(&R)"}},
    {"View", {"&View", "보기(&V)", "视图(&V)", "表示(&V)"}},
    {"Help", {"&Help", "도움말(&H)", "帮助(&H)", "ヘルプ(&H)"}},
    {"Toolbars", {"Toolbars", "도구 모음", "工具栏", "ツールバー"}},
    {"Designer", {"Designer", "디자이너", "设计器", "デザイナー"}},
    {"Preview", {"Preview", "미리보기", "预览", "プレビュー"}},
    {"NewItemCmd", {"New...", "새로 만들기...", "新建...", "新規..."}},
    {"NewReportCmd", {"New Report", "새 보고서", "新建报表", "新規レポート"}},
    {"NewPageCmd", {"New Page", "새 페이지", "新建页", "新規ページ"}},
    {"NewDialogCmd", {"New Dialog (not supported)", "새 대화상자 (지원 안 함)", "新建对话框（不支持）", "新規ダイアログ（非対応）"}},
    {"OpenCmd", {"Open...", "열기...", "打开...", "開く..."}},
    {"SaveCmd", {"Save", "저장", "保存", "保存"}},
    {"SaveAsCmd", {"Save as...", "다른 이름으로 저장...", "另存为...", "名前を付けて保存..."}},
    {"ReDrawFileName", {"ReDrawFileName", "파일 이름 다시 표시", "刷新文件名", "ファイル名を再表示"}},
    {"PreviewCmd", {"Preview", "미리보기", "预览", "プレビュー"}},
    {"PageSettingsCmd", {"Page settings...", "페이지 설정...", "页面设置...", "ページ設定..."}},
    {"Exit", {"Exit", "끝내기", "退出", "終了"}},
    {"UndoCmd", {"Undo", "실행 취소", "撤销", "元に戻す"}},
    {"RedoCmd", {"Redo", "다시 실행", "重做", "やり直し"}},
    {"CutCmd", {"Cut", "잘라내기", "剪切", "切り取り"}},
    {"CopyCmd", {"Copy", "복사", "复制", "コピー"}},
    {"PasteCmd", {"Paste", "붙여넣기", "粘贴", "貼り付け"}},
    {"DeleteCmd", {"Delete", "삭제", "删除", "削除"}},
    {"DeletePageCmd", {"Delete Page", "페이지 삭제", "删除页", "ページ削除"}},
    {"SelectAllCmd", {"Select All", "모두 선택", "全选", "すべて選択"}},
    {"GroupCmd", {"Group", "그룹", "组合", "グループ化"}},
    {"UngroupCmd", {"Ungroup", "그룹 해제", "取消组合", "グループ解除"}},
    {"EditCmd", {"Edit", "편집", "编辑", "編集"}},
    {"FindCmd", {"Find", "찾기", "查找", "検索"}},
    {"ReplaceCmd", {"Replace", "바꾸기", "替换", "置換"}},
    {"FindNextCmd", {"Find Next", "다음 찾기", "查找下一个", "次を検索"}},
    {"BringToFrontCmd", {"Bring to Front", "맨 앞으로", "置于顶层", "最前面へ移動"}},
    {"SendToBackCmd", {"Send to Back", "맨 뒤로", "置于底层", "最背面へ移動"}},
    {"BoldCmd", {"Bold", "굵게", "粗体", "太字"}},
    {"ItalicCmd", {"Italic", "기울임꼴", "斜体", "斜体"}},
    {"UnderlineCmd", {"Underline", "밑줄", "下划线", "下線"}},
    {"FrameAllCmd", {"All Frame Lines", "테두리 모두", "全部边框", "すべての枠線"}},
    {"FrameNoneCmd", {"No Frame", "테두리 없음", "无边框", "枠線なし"}},
    {"AlignLeftCmd", {"Align Left", "왼쪽 맞춤", "左对齐", "左揃え"}},
    {"AlignRightCmd", {"Align Right", "오른쪽 맞춤", "右对齐", "右揃え"}},
    {"AlignTopCmd", {"Align Top", "위쪽 맞춤", "顶端对齐", "上揃え"}},
    {"AlignBottomCmd", {"Align Bottom", "아래쪽 맞춤", "底端对齐", "下揃え"}},
    {"SameWidthCmd", {"Same Width", "같은 너비", "相同宽度", "幅を揃える"}},
    {"SameHeightCmd", {"Same Height", "같은 높이", "相同高度", "高さを揃える"}},
    {"InsertMemoCmd", {"Memo", "메모", "文本", "メモ"}},
    {"InsertPictureCmd", {"Picture...", "그림...", "图片...", "画像..."}},
    {"InsertBarcodeCmd", {"Barcode", "바코드", "条码", "バーコード"}},
    {"InsertLineCmd", {"Line", "선", "直线", "線"}},
    {"InsertRectCmd", {"Rectangle", "사각형", "矩形", "四角形"}},
    {"InsertEllipseCmd", {"Ellipse", "타원", "椭圆", "楕円"}},
    {"InsertRichCmd", {"Rich Text", "서식 있는 텍스트", "富文本", "リッチテキスト"}},
    {"InsertBandCmd", {"Band...", "밴드...", "区域...", "バンド..."}},
    {"DeleteBandCmd", {"Delete Band", "밴드 삭제", "删除区域", "バンド削除"}},
    {"InsertOleCmd", {"OLE Object (not supported)", "OLE 개체 (지원 안 함)", "OLE 对象（不支持）", "OLE オブジェクト（非対応）"}},
    {"InsertCrossCmd", {"Cross-tab (not supported)", "크로스탭 (지원 안 함)", "交叉表（不支持）", "クロス集計（非対応）"}},
    {"InsertChartCmd", {"Chart (not supported)", "차트 (지원 안 함)", "图表（不支持）", "グラフ（非対応）"}},
    {"DatabaseCmd", {"Database components (not supported)", "데이터베이스 구성 요소 (지원 안 함)", "数据库组件（不支持）", "データベース部品（非対応）"}},
    {"DotMatrixCmd", {"Dot-matrix export (not supported)", "도트 프린터 내보내기 (지원 안 함)", "针式打印机导出（不支持）", "ドットプリンタ出力（非対応）"}},
    {"EncryptCmd", {"Encrypted file (not supported)", "암호화 파일 (지원 안 함)", "加密文件（不支持）", "暗号化ファイル（非対応）"}},
    {"NotSupported", {"The report format does not support this.", "이 보고서 형식은 이 기능을 지원하지 않습니다.", "此报表格式不支持该功能。", "このレポート形式では使用できません。"}},
    {"ReportDataCmd", {"Data...", "데이터...", "数据...", "データ..."}},
    {"VariablesCmd", {"Variables...", "변수...", "变量...", "変数..."}},
    {"ReportStylesCmd", {"Styles (not supported)", "스타일 (지원 안 함)", "样式（不支持）", "スタイル（非対応）"}},
    {"ReportOptionsCmd", {"Options...", "옵션...", "选项...", "オプション..."}},
    {"ToolbarsCmd", {"Toolbars", "도구 모음", "工具栏", "ツールバー"}},
    {"StandardTBCmd", {"Standard", "표준", "标准", "標準"}},
    {"TextTBCmd", {"Text", "텍스트", "文本", "テキスト"}},
    {"FrameTBCmd", {"Frame", "테두리", "边框", "枠"}},
    {"AlignTBCmd", {"Alignment Palette", "맞춤 팔레트", "对齐面板", "整列パレット"}},
    {"InspectorTBCmd", {"Object Inspector", "개체 속성", "对象查看器", "オブジェクトインスペクタ"}},
    {"DataTreeTBCmd", {"Data Tree", "데이터 트리", "数据树", "データツリー"}},
    {"ReportTreeTBCmd", {"Report Tree", "보고서 트리", "报表树", "レポートツリー"}},
    {"ShowRulersCmd", {"Rulers", "눈금자", "标尺", "ルーラー"}},
    {"ShowGuidesCmd", {"Guides", "안내선", "参考线", "ガイド"}},
    {"DeleteGuidesCmd", {"Delete Guides", "안내선 삭제", "删除参考线", "ガイド削除"}},
    {"SnapGridCmd", {"Snap to Grid", "격자에 맞춤", "对齐网格", "グリッドに吸着"}},
    {"ZoomInCmd", {"Zoom In", "확대", "放大", "拡大"}},
    {"ZoomOutCmd", {"Zoom Out", "축소", "缩小", "縮小"}},
    {"OptionsCmd", {"Options...", "옵션...", "选项...", "オプション..."}},
    {"HelpContentsCmd", {"Help Contents...", "도움말 목차...", "帮助目录...", "ヘルプ目次..."}},
    {"AboutCmd", {"About Formwright...", "Formwright 정보...", "关于 Formwright...", "Formwright について..."}},
    {"AboutText", {"Formwright: the report designer of Tov_Rix.", "Formwright: Tov_Rix의 보고서 디자이너입니다.", "Formwright：Tov_Rix 的报表设计器。", "Formwright：Tov_Rix のレポートデザイナーです。"}},
    {"HelpText", {"Insert objects from the Insert menu, drag fields from the data tree onto a band, move and size objects with the mouse or the arrow keys, and change their properties in the object inspector.",
                  "삽입 메뉴에서 개체를 넣고, 데이터 트리의 필드를 밴드로 끌어 놓고, 마우스나 화살표 키로 개체를 옮기고 크기를 바꾸며, 개체 속성 창에서 속성을 바꿉니다.",
                  "从插入菜单插入对象，把数据树中的字段拖到区域上，用鼠标或方向键移动和调整对象，在对象查看器中修改属性。",
                  "挿入メニューからオブジェクトを挿入し、データツリーのフィールドをバンドへドラッグし、マウスや矢印キーで移動・サイズ変更し、オブジェクトインスペクタでプロパティを変更します。"}},
    {"Property", {"Property", "속성", "属性", "プロパティ"}},
    {"Value", {"Value", "값", "值", "値"}},
    {"DataSets", {"Data sets", "데이터 세트", "数据集", "データセット"}},
    {"Variables", {"Variables", "변수", "变量", "変数"}},
    {"SystemVariables", {"System variables", "시스템 변수", "系统变量", "システム変数"}},
    {"MsgDuplicateName", {"The name \"%1\" is already used in this report.", "\"%1\" 이름은 이 보고서에서 이미 사용 중입니다.", "名称“%1”已在此报表中使用。", "名前「%1」はこのレポートで既に使われています。"}},
    {"MsgEmptyName", {"A name must not be empty.", "이름을 비워 둘 수 없습니다.", "名称不能为空。", "名前を空にはできません。"}},
    {"MsgBadNumber", {"\"%1\" is not a valid number.", "\"%1\"은(는) 올바른 숫자가 아닙니다.", "“%1”不是有效的数字。", "「%1」は正しい数値ではありません。"}},
    {"MsgOpenFailed", {"The template could not be opened.\n%1", "양식 파일을 열 수 없습니다.\n%1", "无法打开模板。\n%1", "テンプレートを開けません。\n%1"}},
    {"MsgSaveFailed", {"The template could not be saved.\n%1", "양식 파일을 저장할 수 없습니다.\n%1", "无法保存模板。\n%1", "テンプレートを保存できません。\n%1"}},
    {"MsgPreviewFailed", {"The report could not be prepared.\n%1", "보고서를 만들 수 없습니다.\n%1", "无法生成报表。\n%1", "レポートを作成できません。\n%1"}},
    {"MsgPictureFailed", {"The picture could not be read.\n%1", "그림을 읽을 수 없습니다.\n%1", "无法读取图片。\n%1", "画像を読み込めません。\n%1"}},
    {"MsgNotFound", {"\"%1\" was not found.", "\"%1\"을(를) 찾지 못했습니다.", "未找到“%1”。", "「%1」が見つかりません。"}},
    {"MsgReplaced", {"%1 replaced.", "%1개를 바꿨습니다.", "已替换 %1 处。", "%1 件置換しました。"}},
    {"MsgSaveChanges", {"The template has changed. Save it?", "양식이 바뀌었습니다. 저장하시겠습니까?", "模板已更改。是否保存？", "テンプレートが変更されました。保存しますか？"}},
    {"MsgLastPage", {"A report keeps at least one page.", "보고서에는 페이지가 하나 이상 있어야 합니다.", "报表至少保留一页。", "レポートには少なくとも1ページが必要です。"}},
    {"FindWhat", {"Find what:", "찾을 내용:", "查找内容：", "検索する文字列："}},
    {"ReplaceWith", {"Replace with:", "바꿀 내용:", "替换为：", "置換後の文字列："}},
    {"TemplateFilter", {"Report templates (*.fr3)", "보고서 양식 (*.fr3)", "报表模板 (*.fr3)", "レポートテンプレート (*.fr3)"}},
    {"PictureFilter", {"Pictures (*.png *.jpg *.jpeg *.bmp)", "그림 (*.png *.jpg *.jpeg *.bmp)", "图片 (*.png *.jpg *.jpeg *.bmp)", "画像 (*.png *.jpg *.jpeg *.bmp)"}},
    {"PaperWidth", {"Paper width (mm)", "용지 너비(mm)", "纸张宽度(mm)", "用紙の幅(mm)"}},
    {"PaperHeight", {"Paper height (mm)", "용지 높이(mm)", "纸张高度(mm)", "用紙の高さ(mm)"}},
    {"Landscape", {"Landscape", "가로", "横向", "横向き"}},
    {"LeftMargin", {"Left margin (mm)", "왼쪽 여백(mm)", "左边距(mm)", "左余白(mm)"}},
    {"TopMargin", {"Top margin (mm)", "위쪽 여백(mm)", "上边距(mm)", "上余白(mm)"}},
    {"RightMargin", {"Right margin (mm)", "오른쪽 여백(mm)", "右边距(mm)", "右余白(mm)"}},
    {"BottomMargin", {"Bottom margin (mm)", "아래쪽 여백(mm)", "下边距(mm)", "下余白(mm)"}},
    {"ReportName", {"Report name", "보고서 이름", "报表名称", "レポート名"}},
    {"GridSize", {"Grid size (mm)", "격자 크기(mm)", "网格大小(mm)", "グリッド間隔(mm)"}},
    {"DataSetsOnePerLine", {"Data sets (one name per line)", "데이터 세트 (한 줄에 이름 하나)", "数据集（每行一个名称）", "データセット（1行に1つ）"}},
    {"VariablesOnePerLine", {"Variables (name=value, one per line)", "변수 (이름=값, 한 줄에 하나)", "变量（名称=值，每行一个）", "変数（名前=値、1行に1つ）"}},
    {"BandKind", {"Band kind", "밴드 종류", "区域类型", "バンドの種類"}},
    {"DataSet", {"Data set", "데이터 세트", "数据集", "データセット"}},
    {"MemoText", {"Memo text", "메모 내용", "文本内容", "メモの内容"}},
    {"Close", {"Close", "닫기", "关闭", "閉じる"}},
};

// The lambda runs once, during static initialisation, so a language is in force before main
// starts. The variable has no lock: change the language on the thread that reads the texts.
TLang g_lang = [] {
    // QLocale gives a language code followed by a territory, such as "ko_KR". Comparing the
    // beginning is enough, so "zh_CN" and "zh_TW" both lead to Chinese. A locale with no match,
    // such as "de_DE", falls through to English.
    const QString name = QLocale::system().name();
    if (name.startsWith(QLatin1String("ko"))) return TLang::Korean;
    if (name.startsWith(QLatin1String("zh"))) return TLang::Chinese;
    if (name.startsWith(QLatin1String("ja"))) return TLang::Japanese;
    return TLang::English;
}();

// Gives Text a lookup by key without scanning the table. The values point into kTexts, which is
// constant and never moves, so they stay valid for the whole run.
const QHash<QByteArray, const TEntry*>& Index()
{
    // A function-local static is built on the first call, and the language guarantees that this
    // happens once even if several threads arrive together. Later calls just return the reference.
    static const QHash<QByteArray, const TEntry*> index = [] {
        QHash<QByteArray, const TEntry*> h;
        // The loop must take each row by reference: the address of a copy would dangle after the
        // pass. Wrapping the key in a QByteArray makes the hash compare letters and not pointer
        // values. A second row with the same key would replace the first one, so the later row
        // would win.
        for (const TEntry& e : kTexts) h.insert(QByteArray(e.key), &e);
        return h;
    }();
    return index;
}

}

// Tests the beginning of the code after tidying it, and leaves the current language as it was when
// nothing matches. An empty code matches nothing and gives false.
bool SetLanguage(const QString& code)
{
    // Blanks around the code and its letter case do not matter: " KO_kr " becomes "ko_kr" and
    // selects Korean.
    const QString c = code.trimmed().toLower();
    if (c.startsWith(QLatin1String("en"))) g_lang = TLang::English;
    else if (c.startsWith(QLatin1String("ko"))) g_lang = TLang::Korean;
    else if (c.startsWith(QLatin1String("zh"))) g_lang = TLang::Chinese;
    else if (c.startsWith(QLatin1String("ja"))) g_lang = TLang::Japanese;
    else return false;
    return true;
}

// Takes the enumerator without a check. It must be one of the four named values, because Text uses
// it directly as an array index.
void SetLanguage(TLang lang) { g_lang = lang; }
TLang Language() { return g_lang; }

// Joins the two halves of the lookup: the key selects the row, the current language the column.
// The language is read anew on each call.
QString Text(const char* key)
{
    // For a key that is not in the hash, value() returns a default-constructed pointer, which is
    // null; that is what the next test relies on.
    const TEntry* e = Index().value(QByteArray(key));
    // A misspelt or forgotten key thus appears on screen as itself instead of as an empty label,
    // which makes it easy to spot.
    if (!e) return QString::fromLatin1(key);
    // With Japanese in force the index is 3, so "SaveCmd" gives "保存".
    return QString::fromUtf8(e->text[static_cast<int>(g_lang)]);
}

// Checks that texts are present, not what they say: a lost %1 or a doubled key does not make it
// fail. The pointer may be null if the caller needs just the result.
bool Complete(QString* missingKey)
{
    // Goes through the table in its written order and stops at the first gap, so one call reports
    // one key. The null test comes before the character test, since a short row has null pointers
    // that must not be read.
    for (const TEntry& e : kTexts)
        for (const char* t : e.text)
            if (!t || !*t) {
                if (missingKey) *missingKey = QString::fromLatin1(e.key);
                return false;
            }
    // Reached when no gap was found; missingKey is then left untouched, so callers should look at
    // the result first.
    return true;
}
}
