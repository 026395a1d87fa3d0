// The numbered-menu dialogue that drives the tree from the console.
#ifndef MENU_LOOP_H_
#define MENU_LOOP_H_

#include <cstdint>

#include "avl_tree.h"

// What one pass of the menu read, told to an observer after the pass's action.
struct MenuPass {
  bool choice_read;  // false: the choice was not a 32-bit number
  int32_t choice;
  bool value_read;  // true only for choices 1 to 3 with a readable value
  int32_t value;
};

// Called after every pass's action; tests and the fuzzer check the tree here.
using MenuObserver = void (*)(const MenuPass& pass, const node* root, void* context);

// Runs the dialogue on console() over `root` and returns the exit status: 1
// after the exit choice, 0 when the user declines to continue or the input
// ends, 2 when the console failed. `root` holds the tree as the dialogue
// left it.
int menu_loop(node*& root, MenuObserver observer = nullptr, void* context = nullptr);

#endif  // MENU_LOOP_H_
