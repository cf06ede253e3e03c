#pragma once

#include <QString>

#include <string>

// Texts in the model are Windows-1252 bytes, as in the files. These two functions are the only
// place where they meet Qt's strings. A character that Windows-1252 cannot carry becomes '?'.
QString ToQString(const std::string& bytes);
std::string FromQString(const QString& text);
