#pragma once

#include "model/messages.h"

#include <string>

class CDiagram;

// While orv-cli reads a file the user named, every message about it names the file: a message
// that does not already hold the path is shown as "<path>: <message>". The sink in place before
// comes back at the end of the scope.
class FileMessageScope : public MessageSink {
  public:
    explicit FileMessageScope(std::string filePath);
    ~FileMessageScope() override;
    FileMessageScope(const FileMessageScope&) = delete;
    FileMessageScope& operator=(const FileMessageScope&) = delete;

    void ShowMessage(const std::string& text) override;

  private:
    std::string path;
    MessageSink* previous;
};

// Loads the document at path for a command, its messages naming the file. A folder is refused
// as one before anything is read. False when nothing was loaded (the messages shown).
bool LoadCliDocument(CDiagram& diagram, const std::string& path);
