#pragma once

#include <QString>

// The texts of the report designer and of Formwright in the four languages
// (English, Korean, Chinese, Japanese). Formwright keeps them here because it
// cannot read Tov_Rix's language files.
namespace TDesignerTexts {
enum class TLang { English, Korean, Chinese, Japanese };
// The language chosen from a code ("en", "ko", "zh", "ja"; a locale name
// such as "ko_KR" works too); false for an unknown code.
bool SetLanguage(const QString& code);
void SetLanguage(TLang lang);
TLang Language();
// The text of a key in the chosen language; the key itself when unknown.
QString Text(const char* key);
// Every key has all four texts (tests use it).
bool Complete(QString* missingKey);
}
