#pragma once

#include <QString>
#include <string_view>

class QCoreApplication;
class QWidget;

namespace vantaro::shell {

// The program's texts are its Chinese captions and messages; they are the source texts of Qt's
// translation system, and the English catalogue is loaded when the interface is not Chinese.
// The list's data (statuses in cells) and what is written to files keep the source texts: only
// what is shown is translated.

enum class InterfaceLanguage { Chinese, English };

// The user's interface language, from the environment.
InterfaceLanguage PreferredInterfaceLanguage();

// Loads the catalogue for `language` (nothing for Chinese) and, for English, keeps every
// widget's caption, placeholder, tooltip and menu item shown in English as it appears or
// changes; for Chinese, Qt's own texts are loaded in Chinese. A later call replaces what an
// earlier one installed. Call after the application object exists.
void InstallInterfaceLanguage(QCoreApplication& application, InterfaceLanguage language);

// A source text as shown in the current interface language.
QString Shown(const QString& source);
QString Shown(std::string_view source);

// A source text with %n in it, as shown in the current interface language with `count` in its
// place, in the form the count calls for ("1 second", "2 seconds").
QString ShownCount(const QString& source, int count);

// A message the program puts together from its own pieces and data (a path, figures): the
// catalogued pieces are shown in the interface language, the data as it is.
QString ShownMessage(const QString& source);

// Whether Qt's own texts were loaded in Chinese (the interface is Chinese and Qt's catalogue is
// installed on this machine).
bool QtTextsInChinese();

// Shows every text of `root` and its children in the current interface language.
void ShowTreeInInterfaceLanguage(QWidget* root);

}  // namespace vantaro::shell
