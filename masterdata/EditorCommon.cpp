#include "masterdata/EditorCommon.h"

#include "core/Messages.h"
#include "core/UnitMy.h"
#include "platform/ToolPrograms.h"

#include <QDesktopServices>
#include <QUrl>

QString EditorFailText(TEditorFail fail)
{
    if (!My) return QString();
    switch (fail) {
    case TEditorFail::BlankCode:
        return My->msgs[TSharedMsg::InRequiredItem];
    case TEditorFail::DuplicateCode:
        return My->msgs[TSharedMsg::DuplicateCode];
    case TEditorFail::NotStored:
        return My->msgs[TSharedMsg::NeedSave];
    case TEditorFail::None:
    case TEditorFail::Database:
        break;
    }
    return QString();
}

void ShowEditorFail(TEditorFail fail, const QString& error, QWidget* parent)
{
    const QString text = EditorFailText(fail);
    if (!text.isEmpty()) {
        TMessages::Show(text, TMsgKind::Warning, parent);
        return;
    }
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, parent);
}

namespace {
bool IsMailLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
           && !url.path().trimmed().isEmpty();
}
}

bool IsOpenableRecordLink(const QString& link)
{
    return IsMailLink(link) || TMyPicture::IsOpenableLink(link.trimmed());
}

bool OpenRecordLink(const QString& link)
{
    const QString t = link.trimmed();
    if (IsMailLink(t)) return QDesktopServices::openUrl(QUrl(t, QUrl::StrictMode));
    return TMyPicture::OpenPictureLink(t);
}

QString CharMapProgram()
{
    return TToolPrograms::Program(TToolPrograms::TTool::CharacterMap);
}

bool StartCharMap()
{
    return TToolPrograms::Start(TToolPrograms::TTool::CharacterMap);
}
