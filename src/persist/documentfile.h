#pragma once

#include <string>

class CDiagram;
class CPageWork;
struct LoadProgress;

// Opening and saving document files. Both report their failures to the user themselves.

// Empties the diagram and reads the file into it; the modified state is cleared. On failure the
// message names the problem and the diagram is left without pages. A large regular file is read
// page-parallel on the worker pool (see parallelload.h) with the same result; progress, when
// given, follows the bytes read.
bool LoadDocumentFile(CDiagram& diagram, const std::string& path, LoadProgress* progress = nullptr);

// Empties the diagram and reads the file page-parallel with work done on each page as it is
// read (see parallelload.h). False, with nothing shown, when the file cannot be read so (too
// small, one thread, a PDF, any problem at all): the caller then undoes what the work did and
// loads the file as usual, which reports any problem in its usual words.
bool ReadDocumentFileWithWork(CDiagram& diagram, const std::string& path, CPageWork& work);

// Writes the diagram into a temporary file beside path, flushes it to the disk and renames it
// over path, so a failed save leaves the old file as it was. On failure "Unable to save %s: %s"
// is shown with the path and the reason, and the diagram stays modified.
bool SaveDocumentFile(CDiagram& diagram, const std::string& path);
