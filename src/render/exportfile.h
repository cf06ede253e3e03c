#pragma once

#include "persist/safefile.h"

#include <string>

// Exports write through a safe file: the target is replaced only once the export is complete.
using CExportFile = CSafeFile;

// The file name an export proposes for a document titled title: the title cut before its first
// space, '#', '%', ';', '/' or backslash, then before its last '.', with extension (".pdf",
// ".emf") appended. "my file.xml" proposes "my.pdf".
std::string ProposeExportName(const std::string& title, const std::string& extension);
