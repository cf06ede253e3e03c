#pragma once

#include <QString>

#include <string>

class CDiagram;
class QStatusBar;

// Opens a document file into diagram through the same (page-parallel) loader as the command-line
// tool, on a thread of its own, while the window keeps painting. A load that takes longer than
// half a second shows "Loading NAME... N%" on the status bar until it ends. The loader's messages
// are shown afterwards, on the calling thread, in the order they were given.
bool LoadDocumentShowingProgress(CDiagram& diagram, const std::string& path, const QString& name,
                                 QStatusBar* statusBar);
