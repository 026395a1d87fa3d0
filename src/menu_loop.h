// The numbered-menu dialogue that drives the tree from the console.
#ifndef MENU_LOOP_H_
#define MENU_LOOP_H_

#include <cstdint>

#include "avl_tree.h"
#include "menu_choice.h"

// What one pass of the menu read, told to an observer after the pass's action.
struct MenuPass {
  bool choice_read;  // false: the choice was not a 32-bit number
  int32_t choice;
  bool value_read;  // true only for choices 1 to 3 with a readable value
  int32_t value;
  bool choice_out_of_range;  // the unread choice had digits past the 32-bit range
  bool value_out_of_range;   // the same for the value

  // Returns what the pass chose: none for an unreadable number, or one not
  // on the menu.
  MenuChoice chosen() const { return choice_read ? menu_choice(choice) : MenuChoice::none; }
};

using MenuHook = void (*)(const MenuPass& pass, const node* root, void* context);

// Who watches the dialogue, pass by pass (the trace, tests, the fuzzer).
struct MenuHooks {
  MenuHook before_action = nullptr;    // the pass's answers are read, the tree untouched
  MenuHook after_action = nullptr;     // the pass's action is done
  void* context = nullptr;             // handed to both
  const TreeObserver* tree = nullptr;  // told of the tree's changes during the actions
};

// The program's exit statuses.
constexpr int kStatusDeclined = 0;    // the user declined to continue, or the input ended
constexpr int kStatusExitChosen = 1;  // choice 7
constexpr int kStatusTrouble = 2;     // a stream failed, or the command line is wrong

// Runs the dialogue on console() over `root` and returns the exit status:
// kStatusExitChosen, kStatusDeclined, or kStatusTrouble when the console
// failed. `root` holds the tree as the dialogue left it. With `lookahead`,
// the paths of operations whose answers are already waiting are warmed ahead
// of them (see lookahead.h); it changes nothing but the speed.
int menu_loop(node*& root, const MenuHooks& hooks = MenuHooks{}, bool lookahead = true);

#endif  // MENU_LOOP_H_
