#pragma once

#include "render/exportfile.h"

#include <cstddef>
#include <functional>
#include <string>

class CFileOutputStream;

// Writes a page's bytes into out, which goes to file; may put bytes in place with file.WriteAt
// once out is flushed. False, with reason set, when the bytes cannot be written.
using PageFileWrite = std::function<bool(size_t page, CExportFile& file, CFileOutputStream& out,
                                         std::string& reason)>;

// Exports count pages, page i into the file at pathOf(i). Each page is created and written on
// the worker pool straight into its own temporary file, a few pages ahead, and the files are
// committed (renamed into place) in page order on the calling thread: so no page waits in
// memory, and the first failure stops the export with the earlier files in place and no later
// one touched, exactly as writing one page after another. A file that cannot be created shows
// cannotOpen(path, reason); one that cannot be written "Unable to write PATH: REASON" (running
// out of memory included). False after the first failure.
bool ExportPageFiles(size_t count, const std::function<std::string(size_t page)>& pathOf,
                     const PageFileWrite& write,
                     const std::function<std::string(const std::string& path,
                                                     const std::string& reason)>& cannotOpen);
