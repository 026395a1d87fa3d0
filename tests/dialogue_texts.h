// The program's texts as its users see them, written out independently of
// the program's own copies so that a changed byte there fails the tests.
#ifndef DIALOGUE_TEXTS_H_
#define DIALOGUE_TEXTS_H_

#include <string>

namespace texts {

// The adjacent literals join into one string with nothing added between them, so each line break
// has to be written out. The heading ends in one newline and the next literal opens with another,
// which makes the blank line above "1. Insert". The text stops after "Choice: " with a space and
// no newline, so an exact comparison needs that trailing space. The number 7 for EXIT also appears
// in the exit status lines of kHelp, so renumbering the menu means changing both.
const std::string kMenu =
    "\n\n------- AVL TREE --------\n"
    "\n1. Insert\n2. Delete\n3. Search\n4. Inorder\n5. Preorder\n6. Postorder\n7. EXIT"
    "\n\nEnter Your Choice: ";
// Being const at namespace scope, these strings have internal linkage: several test sources can
// include the header without clashing at link time, each getting its own copy. This prompt ends in
// a space without a newline; when input is piped, nothing echoes the typed number or its Enter, so
// whatever is printed next follows that space directly.
const std::string kValue = "\nEnter data: ";
// Two leading newlines: after a text that ends without one, such as kFound, the first closes that
// line and the second leaves a blank line before the question.
const std::string kAgain = "\n\nDo you want to continue? ";
// The space after the newline is part of the text, and kNotFound has none there. Neither string
// contains the other, so a substring search for one can't match the other by mistake.
const std::string kFound = "\n Node found";
const std::string kNotFound = "\nNode not found!";
// Unlike the search results, this ends its own line. Followed directly by kMenu, it gives three
// newlines in a row, which show as two blank lines above the heading.
const std::string kInvalid = "\n\tInvalid Choice\n";
// Same frame as kInvalid: a newline, a tab, the words and a closing newline.
const std::string kTerminated = "\n\tProgram Terminated\n";
// Framed by newlines like kTerminated, but with no tab before the words.
const std::string kNoMemory = "\nMemory can't be allocated\n";

// What --help prints, written out apart from the program's copy.
const std::string kHelp =
    "Usage: avl [--trace[=text|dot|json]] [--color[=WHEN]] [--step] [--quiz[=all]]\n"
    "           [--trace-dir=DIR] [--html=FILE] [--notes=FILE] [--drill=N[:SEED]]\n"
    "           [--show=height]\n"
    "Keep 32-bit integers in an AVL tree through a numbered menu, read from\n"
    "standard input and written to standard output.\n"
    "\n"
    "  -t, --trace         narrate every step and draw the tree on standard error:\n"
    "                      each rebalancing out of balance, after each rotation and\n"
    "                      after the repair; nodes as value[bf], where\n"
    "                      bf = height(left) - height(right) (+ leans left)\n"
    "      --trace=dot     the same, with every drawing as a Graphviz digraph\n"
    "      --trace=json    the same steps as JSON records, one a line, each with\n"
    "                      its narration, its facts and the whole tree (see avl(1))\n"
    "      --color[=WHEN]  colour the marks of the drawings: auto (the default: when\n"
    "                      standard error is a terminal, TERM is not dumb and\n"
    "                      NO_COLOR is unset), always or never\n"
    "      --step          with --trace, pause on the terminal after every picture:\n"
    "                      Enter, Space or the right arrow on, b or the left arrow\n"
    "                      back, p to play on its own, h to show heights or not,\n"
    "                      q to run to the end; the dialogue's own input is never\n"
    "                      read for it\n"
    "      --quiz[=all]    a traced lesson that asks first, on the terminal: which\n"
    "                      node is out of balance, which case, which successor,\n"
    "                      which traversal (q stops the questions); then the score;\n"
    "                      never two \"none\" answers in a row, but with =all\n"
    "      --trace-dir=DIR also write every picture as DIR/NNNN-what.dot, in step\n"
    "                      order, for `dot -Tsvg -O DIR/*.dot` (with --trace=json,\n"
    "                      its record beside it as DIR/NNNN-what.json)\n"
    "      --html=FILE     also write the lesson as one web page: every picture a\n"
    "                      slide, with a player (arrow keys, #N for slide N), for\n"
    "                      any browser, offline\n"
    "      --notes=FILE    show the teacher's notes of FILE in every view, each with\n"
    "                      its step: lines 'title: TEXT', 'operation N: TEXT' (the\n"
    "                      Nth menu pass) and 'step N: TEXT' (see avl(1))\n"
    "      --show=height   draw each node's height (levels) beside its factor:\n"
    "                      value[bf,hN], in the trace, the player and the pictures\n"
    "      --drill=N[:SEED]  run a drill of N operations made from SEED (a new one\n"
    "                      when none is given, said on standard error) as if piped\n"
    "                      in; from 20 operations on, it holds all four rotation\n"
    "                      cases, a successor, an equal value and a traversal\n"
    "      --help          print this help and exit\n"
    "      --version       print the version and exit\n"
    "\n"
    "Exit status: 0 when you decline to continue or the input ends, 1 after\n"
    "choice 7 (EXIT), 2 on a wrong command line or a failing stream.\n";

// The trace's first block: its legend and a blank line.
const std::string kTraceLegend =
    "legend: each node is drawn as value[bf]; its balance factor is bf = height(left\n"
    "  subtree) - height(right subtree), a height counting levels (0 when empty): +\n"
    "  leans left, - leans right; +2 or -2 calls for a rotation.\n"
    "  Marks: *5[0] the new leaf (or the node that took its successor's\n"
    "    value), !5[+2] the node out of balance, ^5[0] a node whose parent a rotation\n"
    "    changed, =5[0] the node holding the value sought, >5[0] another node on the\n"
    "    operation's path; in a traversal, 3:5[0] is the third node visited.\n"
    "\n";

}  // namespace texts

#endif  // DIALOGUE_TEXTS_H_
