// The program's texts as its users see them, written out independently of
// the program's own copies so that a changed byte there fails the tests.
#ifndef DIALOGUE_TEXTS_H_
#define DIALOGUE_TEXTS_H_

#include <string>

namespace texts {

const std::string kMenu =
    "\n\n------- AVL TREE --------\n"
    "\n1. Insert\n2. Delete\n3. Search\n4. Inorder\n5. Preorder\n6. Postorder\n7. EXIT"
    "\n\nEnter Your Choice: ";
const std::string kValue = "\nEnter data: ";
const std::string kAgain = "\n\nDo you want to continue? ";
const std::string kFound = "\n Node found";
const std::string kNotFound = "\nNode not found!";
const std::string kInvalid = "\n\tInvalid Choice\n";
const std::string kTerminated = "\n\tProgram Terminated\n";
const std::string kNoMemory = "\nMemory can't be allocated\n";

// The trace's first block: its legend and a blank line.
const std::string kTraceLegend =
    "legend: each node is drawn as value[bf]; its balance factor is bf = height(left\n"
    "  subtree) - height(right subtree), a height counting levels (0 when empty): +\n"
    "  leans left, - leans right; +2 or -2 calls for a rotation.\n"
    "  Marks: *5[0] the new leaf (or the node that took its successor's\n"
    "    value), !5[+2] the node out of balance, ^5[0] a node a rotation moved, =5[0]\n"
    "    the node holding the value sought, >5[0] another node on the operation's\n"
    "    path; in a traversal, 3:5[0] is the third node visited.\n"
    "\n";

}  // namespace texts

#endif  // DIALOGUE_TEXTS_H_
