#pragma once

#include <string>

class CDiagram;
struct LoadProgress;

// Opening and saving document files. Both report their failures to the user themselves.

// Empties the diagram and reads the file into it; the modified state is cleared. On failure the
// message names the problem and the diagram is left without pages. A large regular file is read
// page-parallel on the worker pool (see parallelload.h) with the same result; progress, when
// given, follows the bytes read.
bool LoadDocumentFile(CDiagram& diagram, const std::string& path, LoadProgress* progress = nullptr);

// Writes the diagram into a temporary file beside path, flushes it to the disk and renames it
// over path, so a failed save leaves the old file as it was. On failure "Unable to save %s: %s"
// is shown with the path and the reason, and the diagram stays modified.
bool SaveDocumentFile(CDiagram& diagram, const std::string& path);
