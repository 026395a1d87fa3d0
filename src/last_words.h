// Words a run owes the terminal at its end however it ends, such as the
// quiz's score: said by their owner at a normal end, and by a handler when a
// signal that can be caught ends the program, which then ends as the signal
// would have ended it.
#ifndef LAST_WORDS_H_
#define LAST_WORDS_H_

#include <string>

// Sets the words said on `fd` if a signal ends the program (the first call
// catches the ending signals that are not ignored). Never throws: without
// memory for them, the words set before stay.
void set_last_words(int fd, const std::string& words) noexcept;

// Says nothing more on a signal, and puts back the handlers from before.
void drop_last_words() noexcept;

#endif  // LAST_WORDS_H_
