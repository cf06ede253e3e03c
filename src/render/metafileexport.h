#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

class CDiagram;
class COutputStream;
class CPage;

// Writes the page as a complete enhanced metafile: header, the document font, a white page,
// the rendering and the end record. Returns the 8 bytes that belong at the header's totals
// offset (CMetafileDrawer::headerTotalsOffset), which the caller puts in place once every byte
// has reached the file.
std::array<char, 8> WriteMetafile(const CPage& page, COutputStream& out);
// The same with the document's font given (its size as the document holds it), for a page
// whose diagram does not hold the document's attributes yet.
std::array<char, 8> WriteMetafile(const CPage& page, int fontSize, const std::string& fontName,
                                  COutputStream& out);

// "Export metafile": the page into path, written beside it and renamed into place only when
// complete. Failures are shown with the path and the reason ("Unable to create the file %s: %s",
// "Unable to write %s: %s", running out of memory included).
bool ExportMetafile(const CPage& page, const std::string& path);

// The file name a page exports to: its name with spaces, slashes and backslashes made
// underscores, or "Page_<number>" (counted from 1) when it has none.
std::string MetafileName(const CPage& page, int number);

// The file names of every page in order: MetafileName, and for a name met before the first of
// "<name>_2", "<name>_3" ... that no other page takes, so that every page gets its own file.
std::vector<std::string> MetafileNames(const CDiagram& diagram);
// The same for the MetafileName of each page, in page order.
std::vector<std::string> UniqueMetafileNames(const std::vector<std::string>& natural);

// "Export all metafile": every page into folder, each as its MetafileNames entry + ".emf". Stops at
// the first page that cannot be written, with "Error , cannot open %s: %s" (the path and the
// reason) when its file cannot be created; earlier pages stay written.
bool ExportMetafiles(const CDiagram& diagram, const std::string& folder);

// ExportMetafiles of a document not yet read: the diagram is read from documentPath
// page-parallel, each page's metafile written into a temporary file of the folder on the
// thread that read it (the page then let go), and once every page is known the files get their
// names and are put in place in page order, with the messages and the stop at the first failure
// of ExportMetafiles. Nothing, with nothing shown and no target touched, when the document
// cannot be read or exported this way (a target linked into another folder, too many pages
// waiting for their names): the caller then loads and exports it as usual. Else whether every
// page was exported.
std::optional<bool> ExportMetafilesWhileReading(CDiagram& diagram, const std::string& documentPath,
                                                const std::string& folder);
