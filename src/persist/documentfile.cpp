#include "persist/documentfile.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

bool ReportSaveFailure(const std::string& path, const std::string& reason) {
    ShowMessage(FormatText("Unable to save %s: %s", path.c_str(), reason.c_str()));
    return false;
}

} // namespace

namespace {

bool ReadDocumentFile(CDiagram& diagram, const std::string& path) {
    std::string reason;
    int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        ShowMessage(FormatText("Unable to open %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    CFileInputStream in(fd);
    return ReadDocument(diagram, in);
}

bool WriteDocumentFile(CDiagram& diagram, const std::string& path) {
    CSafeFile file(path);
    if (!file.Create()) {
        return ReportSaveFailure(path, file.Reason());
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string problem;
    if (!WriteDocument(diagram, out, &problem)) {
        return ReportSaveFailure(path, out.Failed() ? std::strerror(out.LastError()) : problem);
    }
    if (!file.Commit(out)) {
        return ReportSaveFailure(path, file.Reason());
    }
    return true;
}

} // namespace

bool LoadDocumentFile(CDiagram& diagram, const std::string& path) {
    diagram.ClearModified();
    diagram.RemoveAllPages();
    bool ok = false;
    try {
        ok = ReadDocumentFile(diagram, path);
    } catch (const std::bad_alloc&) {
        // What was read so far goes, which gives its memory back before the message.
        diagram.RemoveAllPages();
        ShowMessage(FormatText("Unable to open %s: %s", path.c_str(), std::strerror(ENOMEM)));
    }
    diagram.ClearModified();
    return ok;
}

bool SaveDocumentFile(CDiagram& diagram, const std::string& path) {
    try {
        if (!WriteDocumentFile(diagram, path)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // The temporary went with the unwinding; the old file is as it was.
        return ReportSaveFailure(path, std::strerror(ENOMEM));
    }
    diagram.ClearModified();
    return true;
}
