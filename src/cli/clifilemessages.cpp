/*
 * Routes messages about a file the user named through a scope that puts the path in front of them,
 * and loads a command's document inside such a scope. The scope makes itself the message sink when
 * built and puts back the sink it replaced when destroyed, so nested scopes unwind in stack order.
 */
#include "cli/clifilemessages.h"

#include "persist/documentfile.h"

#include <sys/stat.h>
#include <utility>

FileMessageScope::FileMessageScope(std::string filePath)
    : path(std::move(filePath)), previous(SetMessageSink(this)) {}

FileMessageScope::~FileMessageScope() {
    SetMessageSink(previous);
}

void FileMessageScope::ShowMessage(const std::string& text) {
    // A message that already holds the path, such as "Unable to open a.orv: ..." for the path
    // a.orv, passes on unchanged, so the path is never shown twice.
    if (text.find(path) != std::string::npos) {
        previous->ShowMessage(text);
    } else {
        previous->ShowMessage(path + ": " + text);
    }
}

bool LoadCliDocument(CDiagram& diagram, const std::string& path) {
    FileMessageScope naming(path);
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        // Reading a folder would fail with a read error that says nothing of the cause.
        ::ShowMessage(
            FormatText("Unable to open %s: it is a folder, not a document", path.c_str()));
        return false;
    }
    return LoadDocumentFile(diagram, path);
}
