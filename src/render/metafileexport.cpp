#include "render/metafileexport.h"

#include "model/diagram.h"
#include "model/jobthread.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/documentfile.h"
#include "persist/documentloader.h"
#include "persist/parallelload.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafiledrawer.h"
#include "render/pagefilesexport.h"
#include "render/pagerenderer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

constexpr double millimetresPerUnit = 0.27;
constexpr uint32_t TRANSPARENT = 1;

// Writes the page's metafile into out, which goes to file, and puts the header's totals in place.
// On failure says why in reason.
bool WriteMetafileInto(const std::array<char, 8>& totals, CExportFile& file, CFileOutputStream& out,
                       std::string& reason) {
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
        return false;
    }
    if (!file.WriteAt(CMetafileDrawer::headerTotalsOffset, totals.data(), totals.size())) {
        reason = file.Reason();
        return false;
    }
    return true;
}

bool ExportOneMetafile(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage(
            FormatText("Unable to create the file %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string reason;
    if (!WriteMetafileInto(WriteMetafile(page, out), file, out, reason) || !file.Commit(out)) {
        if (reason.empty()) {
            reason = file.Reason();
        }
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

} // namespace

std::array<char, 8> WriteMetafile(const CPage& page, COutputStream& out) {
    const CDiagram* diagram = page.diagram;
    return WriteMetafile(page, diagram != nullptr ? diagram->fontsize : 0,
                         diagram != nullptr ? diagram->fontname : std::string(), out);
}

std::array<char, 8> WriteMetafile(const CPage& page, int fontSize, const std::string& fontName,
                                  COutputStream& out) {
    CMetafileDrawer drawer;
    drawer.textHeight = ExportFontSize(fontSize);
    drawer.fontName = fontName;
    drawer.out = &out;
    CRect box = page.GetPageRect();
    drawer.WriteHeader(box.left, box.top, box.right, box.bottom, millimetresPerUnit);
    drawer.WriteFont();
    drawer.WriteSelectObject(CMetafileDrawer::fontHandle);
    drawer.WriteSetBkMode(TRANSPARENT);
    drawer.WriteSelectObject(CMetafileDrawer::whiteBrush);
    // Readers differ in the pen they start with: the page outline and every line after it are
    // drawn with the black pen chosen here.
    drawer.WriteSelectObject(CMetafileDrawer::blackPen);
    drawer.WriteRectangle(0, 0, box.Width(), box.Height());
    RenderPage(page, drawer);
    drawer.WriteEof();
    return drawer.HeaderTotals();
}

bool ExportMetafile(const CPage& page, const std::string& path) {
    try {
        return ExportOneMetafile(page, path);
    } catch (const std::bad_alloc&) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), std::strerror(ENOMEM)));
        return false;
    }
}

namespace {

std::string CannotOpen(const std::string& path, const std::string& reason) {
    return FormatText("Error , cannot open %s: %s", path.c_str(), reason.c_str());
}

// No more temporary files than this wait open for their names; later pages are written once
// every page is known.
constexpr size_t kMostWaitingFiles = 256;

// A page's metafile in a temporary file of the folder, waiting for its name.
struct PageFile {
    CExportFile file{std::string()};
    CFileOutputStream out;
    bool written = false; // in a file of its own, waiting for its name
    bool created = false;
    std::string reason; // why creating or writing failed
};

// Puts the header's totals in place once the disk has taken the file's last bytes.
void FinishPageFile(PageFile& page, const std::array<char, 8>& totals) {
    try {
        if (!WriteMetafileInto(totals, page.file, page.out, page.reason) && page.reason.empty()) {
            page.reason = std::strerror(EIO);
        }
    } catch (const std::bad_alloc&) {
        page.reason = std::strerror(ENOMEM);
    }
}

// No more page files than this wait to be finished, which bounds the memory of the blocks they
// still hold.
constexpr size_t kMostFinishing = 2;

// Each page's metafile written into a temporary file of the folder on the thread that read it;
// the files wait, in page order, for the names that only the whole document gives.
class CMetafilesWhileReading : public CPageWork {
  public:
    struct PageResult : Result {
        std::shared_ptr<PageFile> file = std::make_shared<PageFile>();
    };

    explicit CMetafilesWhileReading(std::string exportFolder) : folder(std::move(exportFolder)) {}

    std::unique_ptr<Result> Read(CPage& page, const DocumentAttributes& document) override {
        auto made = std::make_unique<PageResult>();
        PageFile& pageFile = *made->file;
        if (waiting.fetch_add(1) >= kMostWaitingFiles) {
            return made;
        }
        pageFile.written = true;
        pageFile.created = pageFile.file.CreateWithoutTarget(folder + "page.emf");
        if (!pageFile.created) {
            pageFile.reason = pageFile.file.Reason();
            return made;
        }
        pageFile.out.SetHandle(pageFile.file.Handle());
        pageFile.out.WriteBehind();
        try {
            std::array<char, 8> totals =
                WriteMetafile(page, document.fontsize, document.fontname, pageFile.out);
            // The file is finished on the finisher's thread while this one reads on.
            finisher.HandOver([file = made->file, totals] { FinishPageFile(*file, totals); });
        } catch (const std::bad_alloc&) {
            pageFile.reason = std::strerror(ENOMEM);
        }
        return made;
    }
    bool Begin(const DocumentAttributes&) override { return true; }
    bool Join(CPage& page, std::unique_ptr<Result> result) override {
        auto* made = static_cast<PageResult*>(result.get());
        files.push_back(made != nullptr ? made->file : nullptr);
        names.push_back(MetafileName(page, static_cast<int>(files.size())));
        return files.back() != nullptr;
    }
    // A page is not needed once its file is written: only its name is kept.
    bool KeepsPages() const override { return false; }
    bool ResultsAreSmall() const override { return true; }

    // Waits until every page file written is complete on the disk's side.
    void WaitForFiles() { finisher.WaitUntilDone(); }

    std::vector<std::shared_ptr<PageFile>> files; // in page order
    std::vector<std::string> names;               // MetafileName of each page

  private:
    std::string folder;
    std::atomic<size_t> waiting{0};
    CJobThread finisher{kMostFinishing}; // goes first, while the files it finishes are there
};

// Puts the files of the pages in place in page order, as ExportPageFiles commits them. Nothing,
// with every file discarded and no target touched, when a page could not be written ahead or
// its target lies in another folder: the document is then exported as usual.
std::optional<bool> CommitWaitingFiles(CMetafilesWhileReading& work, const std::string& folder) {
    work.WaitForFiles();
    std::vector<std::string> names = UniqueMetafileNames(work.names);
    std::vector<std::string> paths;
    std::vector<CExportFile::Target> targets;
    for (size_t i = 0; i < names.size(); ++i) {
        PageFile& page = *work.files[i];
        paths.push_back(FormatText("%s%s.emf", folder.c_str(), names[i].c_str()));
        targets.push_back(page.created ? page.file.SetTarget(paths[i])
                                       : CExportFile::Target::REFUSED);
        if (!page.written || targets[i] == CExportFile::Target::ELSEWHERE) {
            return std::nullopt;
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        PageFile& page = *work.files[i];
        const std::string& path = paths[i];
        if (targets[i] == CExportFile::Target::REFUSED) {
            ShowMessage(CannotOpen(path, page.created ? page.file.Reason() : page.reason));
            return false;
        }
        if (page.reason.empty() && !page.file.Commit(page.out)) {
            page.reason = page.file.Reason();
        }
        if (!page.reason.empty()) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), page.reason.c_str()));
            return false;
        }
        work.files[i].reset(); // its descriptor is closed now
    }
    return true;
}

} // namespace

bool ExportMetafiles(const CDiagram& diagram, const std::string& folder) try {
    // A page that runs out of memory is named by its file; the names themselves by the folder.
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    std::vector<std::string> names = MetafileNames(diagram);
    return ExportPageFiles(
        pages.size(),
        [&](size_t i) { return FormatText("%s%s.emf", folder.c_str(), names[i].c_str()); },
        [&](size_t i, CExportFile& file, CFileOutputStream& out, std::string& reason) {
            return WriteMetafileInto(WriteMetafile(*pages[i], out), file, out, reason);
        },
        CannotOpen);
} catch (const std::bad_alloc&) {
    ShowMessage(FormatText("Unable to write %s: %s", folder.c_str(), std::strerror(ENOMEM)));
    return false;
}

std::optional<bool> ExportMetafilesWhileReading(CDiagram& diagram, const std::string& documentPath,
                                                const std::string& folder) {
    try {
        CMetafilesWhileReading work(folder);
        if (!ReadDocumentFileWithWork(diagram, documentPath, work)) {
            return std::nullopt;
        }
        return CommitWaitingFiles(work, folder);
    } catch (const std::bad_alloc&) {
        return std::nullopt; // the usual way reports it
    }
}

std::string MetafileName(const CPage& page, int number) {
    if (page.name.empty()) {
        return FormatText("Page_%d", number);
    }
    std::string name = page.name;
    for (char& c : name) {
        if (c == ' ' || c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

std::vector<std::string> MetafileNames(const CDiagram& diagram) {
    std::vector<std::string> natural;
    int number = 0;
    for (const CPage* page : diagram.pages) {
        natural.push_back(MetafileName(*page, ++number));
    }
    return UniqueMetafileNames(natural);
}

std::vector<std::string> UniqueMetafileNames(const std::vector<std::string>& natural) {
    // A name met again takes the first free suffix that no page would take by its own name, so
    // that no page's file replaces another's.
    std::unordered_set<std::string> reserved(natural.begin(), natural.end());
    std::unordered_set<std::string> used;
    std::vector<std::string> names;
    for (const std::string& name : natural) {
        std::string unique = name;
        for (int suffix = 2; used.count(unique) != 0; ++suffix) {
            unique = FormatText("%s_%d", name.c_str(), suffix);
            if (reserved.count(unique) != 0) {
                unique = name; // taken by a page of that name: try the next suffix
            }
        }
        used.insert(unique);
        names.push_back(unique);
    }
    return names;
}
