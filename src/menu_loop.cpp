#include "menu_loop.h"

#include <string_view>

#include "console.h"
#include "lookahead.h"
#include "tree_output.h"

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
// A search's two answers, the miss at index 0 and the hit at 1, each in 16
// bytes: picked by that index and written by one copy of 16
// (Console::write_padded()), with no branch on a hit or a miss, a coin toss
// in a script's searches.
struct SearchAnswer {
  char text[Console::kPaddedSize];
  size_t size;
};
constexpr SearchAnswer padded(std::string_view answer) {
  SearchAnswer padded{};
  for (size_t i = 0; i < answer.size(); ++i) padded.text[i] = answer[i];
  padded.size = answer.size();
  return padded;
}
static_assert(kFound.size() <= Console::kPaddedSize && kNotFound.size() <= Console::kPaddedSize,
              "each answer fits one padded copy");
constexpr SearchAnswer kSearchAnswers[2] = {padded(kNotFound), padded(kFound)};

void write_search_answer(Console& io, bool found) {
  const SearchAnswer& answer = kSearchAnswers[found ? 1 : 0];
  io.write_padded(answer.text, answer.size);
}

constexpr std::string_view kInvalidChoice = "\n\tInvalid Choice\n";
constexpr std::string_view kTerminated = "\n\tProgram Terminated\n";
constexpr std::string_view kNoMemory = "\nMemory can't be allocated\n";

// Returns true when `read` leaves nothing more to read.
bool stops(Console::Read read) {
  return read == Console::Read::end_of_input || read == Console::Read::failed;
}

int stop_status(Console::Read read) {
  return read == Console::Read::failed ? kStatusTrouble : kStatusDeclined;
}

// The one source of the dialogue's passes: each pass's answers come from
// what the lookahead read ahead where it did, else from the console, and
// either way the prompts are the same bytes, written at the same moments.
class Passes {
 public:
  Passes(Console& io, Lookahead& ahead) : io_(io), ahead_(ahead) {}

  // Writes the menu (and for a choice that takes a value, the value prompt)
  // and reads the pass's answers into `*pass`. A pass read from the console
  // that carries out an operation starts a batch of the lookahead.
  Console::Read next(const node* root, MenuPass* pass) {
    *pass = MenuPass{};
    if (!prompted_) io_.write(kMenu);
    if (read_ahead_ != nullptr) {
      *pass = {true, read_ahead_->choice, true, read_ahead_->value, false, false};
      if (!prompted_) io_.write(kValuePrompt);
      return Console::Read::ok;
    }
    Console::Read read = io_.read_int(&pass->choice);
    if (stops(read)) return read;
    pass->choice_read = read == Console::Read::ok;
    pass->choice_out_of_range = io_.last_number_out_of_range();
    const MenuChoice choice = pass->chosen();
    if (takes_value(choice)) {
      io_.write(kValuePrompt);
      read = io_.read_int(&pass->value);
      if (stops(read)) return read;
      // An unreadable value carries out nothing; its text stays for the
      // continue prompt to meet.
      pass->value_read = read == Console::Read::ok;
      pass->value_out_of_range = io_.last_number_out_of_range();
      if (pass->value_read) ahead_.before_operation(root, choice, pass->value, io_.waiting());
    }
    return Console::Read::ok;
  }

  // Returns true when the next pass is one the lookahead read ahead.
  bool read_ahead() const { return read_ahead_ != nullptr; }

  // Runs the passes the lookahead read ahead, one after another, as the
  // dialogue's loop would with nobody watching (no hooks): each pass's
  // prompts, its operation, and the continue prompt, whose answer it reads
  // into `*answer`. Returns that read's result once an answer comes from the
  // console, not from the lookahead. (The passes a script sends go this way:
  // it skips the loop's work for watchers and for answers read from the
  // console.) REQUIRES: read_ahead().
  Console::Read run_read_ahead(node*& root, char* answer) {
    do {
      if (!prompted_) {
        io_.write(kMenu);
        io_.write(kValuePrompt);
      }
      const int32_t value = read_ahead_->value;
      switch (menu_choice(read_ahead_->choice)) {
        case MenuChoice::insert: {
          bool refused = false;
          root = ahead_.insert(root, value, nullptr, &refused);
          if (refused) io_.write(kNoMemory);
          break;
        }
        case MenuChoice::remove:
          root = ahead_.remove(root, value, nullptr);
          break;
        default:  // search: the lookahead reads no other choice ahead
          write_search_answer(io_, ahead_.search(root, value, nullptr));
          break;
      }
      const Console::Read more = ask_to_continue(answer);
      if (read_ahead_ == nullptr || stops(more)) return more;
    } while (true);
  }

  // Writes the continue prompt and reads its answer into `*answer`.
  Console::Read ask_to_continue(char* answer) {
    // A pass read ahead gets its three prompts in one write, where they fit
    // without sending anything: the same bytes, sent at the same moments.
    prompted_ = !io_.failed() && ahead_.has_pass() && io_.write_if_room(kReadAheadPrompts.view());
    if (!prompted_) io_.write(kContinuePrompt);
    // Once a stream has failed, the reads below say so and end the dialogue.
    read_ahead_ = io_.failed() ? nullptr : ahead_.take_pass();
    if (read_ahead_ != nullptr) {
      io_.take_waiting(read_ahead_->length);
      *answer = 'y';  // or 'Y': either goes on
      return Console::Read::ok;
    }
    return io_.read_char(answer);
  }

 private:
  Console& io_;
  Lookahead& ahead_;
  // The pass the lookahead read ahead, to be taken next; nullptr for one to
  // read from the console.
  const UpcomingPass* read_ahead_ = nullptr;
  // Whether the menu and the value prompt of the next pass are already
  // written, with the continue prompt before them.
  bool prompted_ = false;
};

}  // namespace

int menu_loop(node*& root, const MenuHooks& hooks, bool lookahead) {
  Console& io = console();
  Lookahead ahead(lookahead);
  Passes passes(io, ahead);
  const bool watched =
      hooks.before_action != nullptr || hooks.after_action != nullptr || hooks.tree != nullptr;
  for (char answer = 'y'; answer == 'y' || answer == 'Y';) {
    if (!watched && passes.read_ahead()) {
      const Console::Read more = passes.run_read_ahead(root, &answer);
      if (stops(more)) return stop_status(more);
      continue;
    }
    MenuPass pass;
    const Console::Read read = passes.next(root, &pass);
    if (stops(read)) return stop_status(read);
    const MenuChoice choice = pass.chosen();
    if (hooks.before_action != nullptr) hooks.before_action(pass, root, hooks.context);
    switch (choice) {
      case MenuChoice::insert:
        if (pass.value_read) {
          bool refused = false;
          root = ahead.insert(root, pass.value, hooks.tree, &refused);
          if (refused) io.write(kNoMemory);
        }
        break;
      case MenuChoice::remove:
        if (pass.value_read) root = ahead.remove(root, pass.value, hooks.tree);
        break;
      case MenuChoice::search:
        if (pass.value_read) {
          write_search_answer(io, ahead.search(root, pass.value, hooks.tree));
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
    const Console::Read more = passes.ask_to_continue(&answer);
    if (stops(more)) return stop_status(more);
  }
  return kStatusDeclined;
}
