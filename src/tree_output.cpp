/*
 * Connects traverse() to the console: the public overloads only choose an order and an observer,
 * and write_values() builds the sink through which the traversal delivers its blocks of values.
 */
#include "tree_output.h"

#include "console.h"

namespace {

// `context` must be the Console pointer that write_values() put in the sink; the cast cannot check
// it.
void write_block(const int32_t* values, size_t count, void* context) {
  static_cast<Console*>(context)->write_values(values, count);
}

void write_values(const node* n, TraversalOrder order, const TreeObserver* observer) {
  traverse(n, order, ValueSink{write_block, &console()}, observer);
}

}  // namespace

void inorder(const node* n) { write_values(n, TraversalOrder::in, nullptr); }
void preorder(const node* n) { write_values(n, TraversalOrder::pre, nullptr); }
void postorder(const node* n) { write_values(n, TraversalOrder::post, nullptr); }
void inorder(const node* n, const TreeObserver* observer) {
  write_values(n, TraversalOrder::in, observer);
}
void preorder(const node* n, const TreeObserver* observer) {
  write_values(n, TraversalOrder::pre, observer);
}
void postorder(const node* n, const TreeObserver* observer) {
  write_values(n, TraversalOrder::post, observer);
}
