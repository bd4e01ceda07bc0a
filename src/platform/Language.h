#pragma once
// The language of the program's texts. The editor shows every text in the current language,
// Korean unless the command line or the settings choose English; the command-line tool speaks
// English.

enum class TextLanguage { korean, english };

TextLanguage textLanguage();
void setTextLanguage(TextLanguage language);
