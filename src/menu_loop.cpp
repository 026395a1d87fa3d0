#include "menu_loop.h"

#include <string_view>

#include "console.h"
#include "path_warmer.h"

namespace {

// Written at the start of every pass, as one block.
constexpr std::string_view kMenu =
    "\n\n------- AVL TREE --------\n"
    "\n1. Insert"
    "\n2. Delete"
    "\n3. Search"
    "\n4. Inorder"
    "\n5. Preorder"
    "\n6. Postorder"
    "\n7. EXIT"
    "\n\nEnter Your Choice: ";
constexpr std::string_view kValuePrompt = "\nEnter data: ";
constexpr std::string_view kContinuePrompt = "\n\nDo you want to continue? ";
// The continue prompt, the menu and the value prompt, as a pass that the
// lookahead has already read writes them one after the other.
template <size_t N>
struct Joined {
  char text[N];
  constexpr std::string_view view() const { return {text, N}; }
};
constexpr Joined<kContinuePrompt.size() + kMenu.size() + kValuePrompt.size()> join_prompts() {
  Joined<kContinuePrompt.size() + kMenu.size() + kValuePrompt.size()> joined{};
  size_t at = 0;
  for (std::string_view part : {kContinuePrompt, kMenu, kValuePrompt}) {
    for (char c : part) joined.text[at++] = c;
  }
  return joined;
}
constexpr auto kReadAheadPrompts = join_prompts();

constexpr std::string_view kFound = "\n Node found";
constexpr std::string_view kNotFound = "\nNode not found!";
constexpr std::string_view kInvalidChoice = "\n\tInvalid Choice\n";
constexpr std::string_view kTerminated = "\n\tProgram Terminated\n";

// Returns true when `read` leaves nothing more to read.
bool stops(Console::Read read) {
  return read == Console::Read::end_of_input || read == Console::Read::failed;
}

int stop_status(Console::Read read) {
  return read == Console::Read::failed ? kStatusTrouble : kStatusDeclined;
}

}  // namespace

int menu_loop(node*& root, const MenuHooks& hooks, bool lookahead) {
  Console& io = console();
  PathWarmer warmer;
  char answer = 'y';
  // A pass the lookahead already read: its answers are taken from it.
  const UpcomingPass* read_ahead = nullptr;
  // Whether the menu and the value prompt of this pass are already written,
  // with the continue prompt before them.
  bool prompted = false;
  while (answer == 'y' || answer == 'Y') {
    if (!prompted) io.write(kMenu);
    MenuPass pass{};
    MenuChoice choice = MenuChoice::none;
    if (read_ahead != nullptr) {
      pass = {true, read_ahead->choice, true, read_ahead->value, false, false};
      choice = menu_choice(pass.choice);
      if (!prompted) io.write(kValuePrompt);
    } else {
      Console::Read read = io.read_int(&pass.choice);
      if (stops(read)) return stop_status(read);
      pass.choice_read = read == Console::Read::ok;
      pass.choice_out_of_range = io.last_number_out_of_range();
      choice = pass.chosen();
      if (takes_value(choice)) {
        io.write(kValuePrompt);
        read = io.read_int(&pass.value);
        if (stops(read)) return stop_status(read);
        // An unreadable value carries out nothing; its text stays for the
        // continue prompt to meet.
        pass.value_read = read == Console::Read::ok;
        pass.value_out_of_range = io.last_number_out_of_range();
      }
      if (lookahead && pass.value_read)
        warmer.before_operation(root, choice, pass.value, io.waiting());
    }

    if (hooks.before_action != nullptr) hooks.before_action(pass, root, hooks.context);
    switch (choice) {
      case MenuChoice::insert:
        if (pass.value_read) {
          // The way the lookahead's walk found, when nobody watches the descent.
          const WarmPath way = hooks.tree == nullptr ? warmer.current_way() : WarmPath{};
          root = way.ways != nullptr ? insert_along(root, pass.value, way, warmer.changes())
                                     : insert(root, pass.value, hooks.tree);
        }
        break;
      case MenuChoice::remove:
        if (pass.value_read) {
          const WarmPath way = hooks.tree == nullptr ? warmer.current_way() : WarmPath{};
          root = way.ways != nullptr ? delete_along(root, pass.value, way, warmer.changes())
                                     : deleteNode(root, pass.value, hooks.tree);
        }
        break;
      case MenuChoice::search:
        if (pass.value_read) {
          // A search the lookahead's walk already answered on this very tree,
          // unless someone watches the way it goes.
          const bool found = hooks.tree == nullptr && read_ahead != nullptr && read_ahead->answered
                                 ? read_ahead->found
                                 : search(root, pass.value, hooks.tree) != nullptr;
          io.write(found ? kFound : kNotFound);
        }
        break;
      case MenuChoice::inorder:
        inorder(root, hooks.tree);
        break;
      case MenuChoice::preorder:
        preorder(root, hooks.tree);
        break;
      case MenuChoice::postorder:
        postorder(root, hooks.tree);
        break;
      case MenuChoice::exit:
        io.write(kTerminated);
        break;
      case MenuChoice::none:
        io.write(kInvalidChoice);
        break;
    }
    if (hooks.after_action != nullptr) hooks.after_action(pass, root, hooks.context);
    if (choice == MenuChoice::exit) return kStatusExitChosen;

    // A pass read ahead gets its three prompts in one write, where they fit
    // without sending anything: the same bytes, sent at the same moments.
    prompted = !io.failed() && warmer.has_pass() && io.write_if_room(kReadAheadPrompts.view());
    if (!prompted) io.write(kContinuePrompt);
    // Once a stream has failed, the reads below say so and end the dialogue.
    read_ahead = io.failed() ? nullptr : warmer.take_pass();
    if (read_ahead != nullptr) {
      io.take_waiting(read_ahead->end);
      answer = 'y';  // or 'Y': either goes on
    } else {
      const Console::Read read = io.read_char(&answer);
      if (stops(read)) return stop_status(read);
    }
  }
  return kStatusDeclined;
}
