#pragma once

#include <atomic>
#include <cstddef>

class CDiagram;

// How far a load has come, for a progress display on another thread.
struct LoadProgress {
    std::atomic<long long> bytesRead{0};
    std::atomic<long long> totalBytes{0};
};

// Reads a document from a regular file on the worker pool. The file is cut into stretches of
// about equal size, each starting where a page starts; each stretch is read by its own XML
// reader on its own thread into pages of its own, and every stretch proves where the next one
// begins, so the pages join the diagram in file order exactly as a reading in one pass would
// give them. True when the diagram holds the document. False, with the diagram untouched and
// nothing shown, when the file cannot be read this way (too small, one thread, a form the
// stretches cannot be proven in, or any problem at all): the caller then reads it in one pass,
// which reports the first problem in file order in its usual words.
bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long size,
                            LoadProgress* progress = nullptr);
// The same for a document that fills the bytes [begin, end) of the file, as inside a PDF.
bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long begin, long long end,
                            LoadProgress* progress = nullptr);

// The smallest stretch worth a thread of its own (tests make it small to cut small files).
void SetParallelLoadMinimumStretch(long long bytes);
