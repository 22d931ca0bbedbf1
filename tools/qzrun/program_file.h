// Reading a program's files, and the folder its relative file names start at.
#ifndef QZ_QZRUN_PROGRAM_FILE_H
#define QZ_QZRUN_PROGRAM_FILE_H

#include <string>

namespace qz::qzrun {

// The whole file; on failure the reason (a folder fails here too: reading
// it gives EISDIR).
bool ReadFile(const char* path, std::string& text, std::string& why);

// The folder of a program's path, where its relative file names start, so
// that it finds its pictures wherever qzrun is started.
std::string FolderOf(const std::string& path);

}  // namespace qz::qzrun

#endif
