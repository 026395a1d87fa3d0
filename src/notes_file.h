// Reading the teacher's notes file of --notes: only a regular file, read
// whole at the start (never a FIFO or a device, which could block the run),
// its notes checked before the lesson begins.
#ifndef NOTES_FILE_H_
#define NOTES_FILE_H_

#include <cstddef>
#include <string>

#include "lesson_notes.h"

// The largest notes file read.
constexpr size_t kMaxNotesBytes = size_t{1} << 20;

// Reads the notes in the file `path` into `*notes`; returns "", or what is
// wrong, as one line: "the notes 'n.txt', line 4: not a note: ...".
std::string read_notes_file(const std::string& path, LessonNotes* notes);

#endif  // NOTES_FILE_H_
